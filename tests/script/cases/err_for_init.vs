int f() { int i; for (i = 0) { } return 0; } // expect error: error at init-statement of 'for'
