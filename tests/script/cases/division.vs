// Int division truncates toward zero; a float on either side makes it a float division.

int seven_halves() { return 7 / 2; }
// call: seven_halves() expect: 3

int minus_seven_halves() { return -7 / 2; }
// call: minus_seven_halves() expect: -3

float float_divisor() { return 7 / 2.0; }
// call: float_divisor() expect: 3.5

float half(int a) { return a / 2.0; }
// call: half(7) expect: 3.5
// call: half(7) expect bits: 0x40600000

int q(int a) { return a / 2; }
// call: q(7) expect: 3
// call: q(-7) expect: -3

int seven_mod_two() { return 7 mod 2; }
// call: seven_mod_two() expect: 1

int minus_mod() { return -7 % 2; }
// call: minus_mod() expect: -1

// mod works on the words as ints whatever their types: 7.5 is the word 0x40F00000.
int mod_of_float_word() { return 7.5 mod 2; }
// call: mod_of_float_word() expect: 0
int mod_of_one_float() { return 1.0 mod 3; }
// call: mod_of_one_float() expect: 2

int compare_mixed() { return 1 < 2.5; }
// call: compare_mixed() expect: 1

int compare_equal_mixed() { return 3 == 3.0; }
// call: compare_equal_mixed() expect: 1

float mixed_add() { return 1 + 0.5; }
// call: mixed_add() expect: 1.5

int min_by_minus_one(int a) { return a / -1; }
// The one quotient that does not fit wraps.
// call: min_by_minus_one(-2147483648) expect: -2147483648
int min_mod_minus_one(int a) { return a mod -1; }
// call: min_mod_minus_one(-2147483648) expect: 0

float float_by_zero() { return 1.0 / 0; }
// call: float_by_zero() expect bits: 0x7F800000
