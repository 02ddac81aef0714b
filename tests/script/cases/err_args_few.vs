int g(int a, int b) { return a; }
int f() { return g(1); } // expect error: error parameter at 'g' function
