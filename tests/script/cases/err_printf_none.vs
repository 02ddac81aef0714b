int f() { printf(); return 0; } // expect error: error parameter at 'printf' function
