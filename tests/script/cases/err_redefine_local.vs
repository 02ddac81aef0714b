int f(int x) { int x; return 0; } // expect error: error : redefine identifier 'x'
