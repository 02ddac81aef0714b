// A helper for the include cases.
int f07() { return 7; }
