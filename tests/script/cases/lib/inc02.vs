// A helper for the include cases.
int f02() { return 2; }
