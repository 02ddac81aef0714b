int f() { return 1; }
int g() { /* never closed
// expect error: error syntax : missing '}'
