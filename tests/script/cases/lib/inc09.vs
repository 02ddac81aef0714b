// A helper for the include cases.
int f09() { return 9; }
