int f() { int i; for (i = 0; i < 3; i = i + 1;) { } return 0; } // expect error: error at over-statement of 'for'
