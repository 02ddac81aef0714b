int f(int 5) { return 0; } // expect error: error : declare function parameter!
