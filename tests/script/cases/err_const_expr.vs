int f() { int x = 1 + 2; return x; } // expect error: error statement : declare variable
