int a[3];
int f() { a = 1; return 0; } // expect error: error '=' : left operand must be l-value
