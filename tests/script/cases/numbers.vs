int hex() { return 0x1F + 0X10; }
// call: hex() expect: 47

int hex_full() { return 0xFFFFFFFF; }
// call: hex_full() expect: -1

float exponent() { return 1.5e2; }
// call: exponent() expect: 150.0

float trailing_dot() { return 3.; }
// call: trailing_dot() expect: 3.0

float negative_exponent() { return 2.5e-3; }
// call: negative_exponent() expect: 0.0025

// true and false do not end an operand, so a sign after them needs parentheses.
int truth() { return (true) + (true) + false; }
// call: truth() expect: 2

// Digits without a '.' are an int; "1e5" would be the int 1 and the name e5.
int plain() { return 100000; }
// call: plain() expect: 100000
