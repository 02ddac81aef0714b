int f() { int x; x = 1 x = 2; return x; } // expect error: error : simple statement (identifier variable assignment)!
