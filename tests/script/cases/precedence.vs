// Operators bind from loosest to tightest: logical, bitwise, comparison, additive,
// multiplicative, unary; every two-operand level groups from the left.

int bit_below_compare() { return 2 & 3 == 3; }
// call: bit_below_compare() expect: 0

int mul_before_add() { return 1 + 2 * 3; }
// call: mul_before_add() expect: 7

int and_or_one_level(int a, int b, int c) { return a and b or c; }
// (a and b) or c, not a and (b or c):
// call: and_or_one_level(0, 1, 1) expect: 1
// call: and_or_one_level(1, 0, 0) expect: 0

int or_and_left(int a, int b, int c) { return a || b && c; }
// (a || b) && c, where C would give a || (b && c):
// call: or_and_left(1, 0, 0) expect: 0

int sub_left() { return 10 - 4 - 3; }
// call: sub_left() expect: 3

int div_left() { return 100 / 10 / 5; }
// call: div_left() expect: 2

int compare_left() { return 3 > 2 > 1; }
// (3 > 2) > 1 is 1 > 1:
// call: compare_left() expect: 0

int bitwise_one_level() { return 2 | 1 ^ 3 & 1; }
// ((2 | 1) ^ 3) & 1:
// call: bitwise_one_level() expect: 0

int unary_tightest() { return -2 * 3 + !0 + ~0; }
// call: unary_tightest() expect: -6

int mod_forms() { return 7 mod 3 + 7 % 4; }
// call: mod_forms() expect: 4

int parens() { return (1 + 2) * (3 + 4); }
// call: parens() expect: 21

int words_and_or() { return 1 and 2 or 0; }
// call: words_and_or() expect: 1

int not_repeats() { return !!5 + ~~7 + - - 3; }
// call: not_repeats() expect: 11
