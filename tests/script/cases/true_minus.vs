// "true" does not end an operand: the sign starts a constant and the statement is broken.
int f() { return true -1; } // expect error: error syntax : (match)
