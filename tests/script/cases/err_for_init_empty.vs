int f() { int i; for (; i < 3; i = i + 1) { } return 0; } // expect error: error : simple statement
