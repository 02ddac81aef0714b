int g(int a) { return a; }
int f() { return g(1, 2); } // expect error: error parameter at 'g' function
