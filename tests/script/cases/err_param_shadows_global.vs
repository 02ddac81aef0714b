int n;
int f(int n) { return n; } // expect error: error : redefine identifier 'n'
