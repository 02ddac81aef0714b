// A helper for the include cases.
int f11() { return 11; }
