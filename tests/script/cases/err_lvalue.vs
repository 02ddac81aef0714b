int f() { int x; x = 1 = 2; return x; } // expect error: error '=' : left operand must be l-value
