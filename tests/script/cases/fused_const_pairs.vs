// Two constant operations in a row run as one fused step: every pair the machine fuses,
// stored into a local or left for the next operation, with the cases the fast path hands
// back to the plain operations (a float operand, a divisor of 0 or -1) and int wrap-around.
// The case runner checks each against the plain operations as well.

int add_add(int x) { return (x + 3) + 7; }
// call: add_add(9) expect: 19
// call: add_add(-9) expect: 1
// call: add_add(2147483000) expect: 2147483010
int add_add_store(int x) { int s; s = (x + 3) + 7; return s; }
// call: add_add_store(9) expect: 19
// call: add_add_store(-9) expect: 1
// call: add_add_store(-2147483000) expect: -2147482990
int add_sub(int x) { return (x + 3) - 11; }
// call: add_sub(9) expect: 1
// call: add_sub(-9) expect: -17
// call: add_sub(2147483000) expect: 2147482992
int add_sub_store(int x) { int s; s = (x + 3) - 11; return s; }
// call: add_sub_store(9) expect: 1
// call: add_sub_store(-9) expect: -17
// call: add_sub_store(-2147483000) expect: -2147483008
int add_mul(int x) { return (x + 3) * -3; }
// call: add_mul(9) expect: -36
// call: add_mul(-9) expect: 18
// call: add_mul(2147483000) expect: -2147481713
int add_mul_store(int x) { int s; s = (x + 3) * -3; return s; }
// call: add_mul_store(9) expect: -36
// call: add_mul_store(-9) expect: 18
// call: add_mul_store(-2147483000) expect: 2147481695
int add_div(int x) { return (x + 3) / 4; }
// call: add_div(9) expect: 3
// call: add_div(-9) expect: -1
// call: add_div(2147483000) expect: 536870750
int add_div_store(int x) { int s; s = (x + 3) / 4; return s; }
// call: add_div_store(9) expect: 3
// call: add_div_store(-9) expect: -1
// call: add_div_store(-2147483000) expect: -536870749
int add_mod(int x) { return (x + 3) mod 1000003; }
// call: add_mod(9) expect: 12
// call: add_mod(-9) expect: -6
// call: add_mod(2147483000) expect: 476562
int add_mod_store(int x) { int s; s = (x + 3) mod 1000003; return s; }
// call: add_mod_store(9) expect: 12
// call: add_mod_store(-9) expect: -6
// call: add_mod_store(-2147483000) expect: -476556
int sub_add(int x) { return (x - 5) + 7; }
// call: sub_add(9) expect: 11
// call: sub_add(-9) expect: -7
// call: sub_add(2147483000) expect: 2147483002
int sub_add_store(int x) { int s; s = (x - 5) + 7; return s; }
// call: sub_add_store(9) expect: 11
// call: sub_add_store(-9) expect: -7
// call: sub_add_store(-2147483000) expect: -2147482998
int sub_sub(int x) { return (x - 5) - 11; }
// call: sub_sub(9) expect: -7
// call: sub_sub(-9) expect: -25
// call: sub_sub(2147483000) expect: 2147482984
int sub_sub_store(int x) { int s; s = (x - 5) - 11; return s; }
// call: sub_sub_store(9) expect: -7
// call: sub_sub_store(-9) expect: -25
// call: sub_sub_store(-2147483000) expect: -2147483016
int sub_mul(int x) { return (x - 5) * -3; }
// call: sub_mul(9) expect: -12
// call: sub_mul(-9) expect: 42
// call: sub_mul(2147483000) expect: -2147481689
int sub_mul_store(int x) { int s; s = (x - 5) * -3; return s; }
// call: sub_mul_store(9) expect: -12
// call: sub_mul_store(-9) expect: 42
// call: sub_mul_store(-2147483000) expect: 2147481719
int sub_div(int x) { return (x - 5) / 4; }
// call: sub_div(9) expect: 1
// call: sub_div(-9) expect: -3
// call: sub_div(2147483000) expect: 536870748
int sub_div_store(int x) { int s; s = (x - 5) / 4; return s; }
// call: sub_div_store(9) expect: 1
// call: sub_div_store(-9) expect: -3
// call: sub_div_store(-2147483000) expect: -536870751
int sub_mod(int x) { return (x - 5) mod 1000003; }
// call: sub_mod(9) expect: 4
// call: sub_mod(-9) expect: -14
// call: sub_mod(2147483000) expect: 476554
int sub_mod_store(int x) { int s; s = (x - 5) mod 1000003; return s; }
// call: sub_mod_store(9) expect: 4
// call: sub_mod_store(-9) expect: -14
// call: sub_mod_store(-2147483000) expect: -476564
int mul_add(int x) { return (x * 31) + 7; }
// call: mul_add(9) expect: 286
// call: mul_add(-9) expect: -272
// call: mul_add(2147483000) expect: 2147463567
int mul_add_store(int x) { int s; s = (x * 31) + 7; return s; }
// call: mul_add_store(9) expect: 286
// call: mul_add_store(-9) expect: -272
// call: mul_add_store(-2147483000) expect: -2147463553
int mul_sub(int x) { return (x * 31) - 11; }
// call: mul_sub(9) expect: 268
// call: mul_sub(-9) expect: -290
// call: mul_sub(2147483000) expect: 2147463549
int mul_sub_store(int x) { int s; s = (x * 31) - 11; return s; }
// call: mul_sub_store(9) expect: 268
// call: mul_sub_store(-9) expect: -290
// call: mul_sub_store(-2147483000) expect: -2147463571
int mul_mul(int x) { return (x * 31) * -3; }
// call: mul_mul(9) expect: -837
// call: mul_mul(-9) expect: 837
// call: mul_mul(2147483000) expect: -2147423384
int mul_mul_store(int x) { int s; s = (x * 31) * -3; return s; }
// call: mul_mul_store(9) expect: -837
// call: mul_mul_store(-9) expect: 837
// call: mul_mul_store(-2147483000) expect: 2147423384
int mul_div(int x) { return (x * 31) / 4; }
// call: mul_div(9) expect: 69
// call: mul_div(-9) expect: -69
// call: mul_div(2147483000) expect: 536865890
int mul_div_store(int x) { int s; s = (x * 31) / 4; return s; }
// call: mul_div_store(9) expect: 69
// call: mul_div_store(-9) expect: -69
// call: mul_div_store(-2147483000) expect: -536865890
int mul_mod(int x) { return (x * 31) mod 1000003; }
// call: mul_mod(9) expect: 279
// call: mul_mod(-9) expect: -279
// call: mul_mod(2147483000) expect: 457119
int mul_mod_store(int x) { int s; s = (x * 31) mod 1000003; return s; }
// call: mul_mod_store(9) expect: 279
// call: mul_mod_store(-9) expect: -279
// call: mul_mod_store(-2147483000) expect: -457119

// Into a float local the int result is converted.
float to_float(int x) { float s; s = (x + 1) * 2; return s; }
// call: to_float(3) expect: 8.0
// A float operand goes to the plain operations: float arithmetic, mod on the word.
float float_chain(float x) { return x * 2 + 1; }
// call: float_chain(1.5) expect: 4.0
int float_mod(float x) { int s; s = (x + 1) mod 2; return s; }
// call: float_mod(1.0) expect: 0
// Divisors the fast path leaves to the plain operations.
int by_minus_one(int x) { int s; s = (x + 0) / -1; return s; }
// call: by_minus_one(5) expect: -5
int mod_minus_one(int x) { return (x + 1) mod -1; }
// call: mod_minus_one(5) expect: 0
int by_zero(int x) { int s; s = (x + 1) / 0; return s; }
// call: by_zero(5) expect fault: integer division by zero
int mod_zero(int x) { return (x * 2) mod 0; }
// call: mod_zero(5) expect fault: integer modulo by zero
