// A helper for the include cases.
int f10() { return 10; }
