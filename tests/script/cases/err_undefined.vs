int f() { return y; } // expect error: error : undefine identifier 'y'
