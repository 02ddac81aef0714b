/* a block comment
   over lines */ int f() { return 1 /* inside */ + 2; } // trailing
// call: f() expect: 3
int g() { return 8 / 2; } /* division is not a comment */
// call: g() expect: 4
