// A helper for the include cases.
int f06() { return 6; }
