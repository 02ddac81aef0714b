// A helper for the include cases.
int f08() { return 8; }
