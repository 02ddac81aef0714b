// Declares a global and a function: compiling it twice would redefine both.
int shared = 3;
int from_once() { return shared * 2; }
