string s = "abc;
int f() { return 0; }
// expect error: error : string constant without its closing
