int f() { ; } // expect error: syntax error at (Statement)
