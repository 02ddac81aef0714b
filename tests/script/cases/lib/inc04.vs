// A helper for the include cases.
int f04() { return 4; }
