// A helper for the include cases.
int f03() { return 3; }
