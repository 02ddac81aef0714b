// A '-' after an operand subtracts; elsewhere it signs a following number or negates.

int g = 5;

int paren_constant() { return (-1); }
// call: paren_constant() expect: -1

int subtract(int x) { return x-1; }
// call: subtract(5) expect: 4

int minus_minus(int x) { return x - -1; }
// call: minus_minus(5) expect: 6

int assign_neg(int y) { int x; x = -y; return x; }
// call: assign_neg(9) expect: -9

int neg_group() { return -(2 + 3); }
// call: neg_group() expect: -5

int neg_of_signed() { return - -5; }
// call: neg_of_signed() expect: 5

int neg_neg_constant() { return --5; }
// call: neg_neg_constant() expect: 5

int after_bracket() { return (g)-1; }
// call: after_bracket() expect: 4

int global_minus() { return g-2; }
// call: global_minus() expect: 3

int plus_dropped(int x) { return +x + +3; }
// call: plus_dropped(4) expect: 7

float neg_float() { return -2.5; }
// call: neg_float() expect: -2.5

// Negating float zero gives -0.0, whose word is not 0, so a test on it is true.
int neg_zero_is_true() { float z = 0.0; if (-z) { return 1; } return 0; }
// call: neg_zero_is_true() expect: 1

float neg_zero() { float z = 0.0; return -z; }
// call: neg_zero() expect bits: 0x80000000

float signed_zero_constant() { return -0.0; }
// call: signed_zero_constant() expect bits: 0x80000000

int min_int() { return -2147483648; }
// call: min_int() expect: -2147483648

int neg_min_wraps() { int m; m = -2147483648; return -m; }
// call: neg_min_wraps() expect: -2147483648
