// A helper for the include cases.
int f05() { return 5; }
