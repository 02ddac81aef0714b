int f() { int a[3]; return 0; } // expect error: error statement : declare variable
