// A helper for the include cases.
int f12() { return 12; }
