// A helper for the include cases.
int f01() { return 1; }
