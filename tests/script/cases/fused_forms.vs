// Loops and tests in every form the machine runs as one fused step: each comparison, with
// a constant or a local on the right, and for loops stepping by a constant or by a local.
// The case runner checks each against the plain operations as well.

int data[8];

int for_eq_cc() { int i; int c = 0; int d = 1; for (i = 0; i == 0; i = i + 1) c = c + 1; return c * 100 + i; }
// call: for_eq_cc() expect: 101
int for_eq_cl() { int i; int c = 0; int k = 0; int d = 1; for (i = 0; i == k; i = i + 1) { if (c < 3) { k = k + 1; } c = c + 1; } return c * 100 + i; }
// call: for_eq_cl() expect: 404
int for_eq_lc() { int i; int c = 0; int d = 1; for (i = 0; i == 0; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_eq_lc() expect: 101
int for_eq_ll() { int i; int c = 0; int k = 0; int d = 1; for (i = 0; i == k; i = i + d) { if (c < 3) { k = k + 1; } c = c + 1; } return c * 100 + i; }
// call: for_eq_ll() expect: 404

int for_ne_cc() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i != 5; i = i + 1) c = c + 1; return c * 100 + i; }
// call: for_ne_cc() expect: 505
int for_ne_cl() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i != n; i = i + 1) c = c + 1; return c * 100 + i; }
// call: for_ne_cl() expect: 505
int for_ne_lc() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i != 5; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_ne_lc() expect: 505
int for_ne_ll() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i != n; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_ne_ll() expect: 505

int for_lt_cc() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i < 5; i = i + 1) c = c + 1; return c * 100 + i; }
// call: for_lt_cc() expect: 505
int for_lt_cl() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i < n; i = i + 1) c = c + 1; return c * 100 + i; }
// call: for_lt_cl() expect: 505
int for_lt_lc() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i < 5; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_lt_lc() expect: 505
int for_lt_ll() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i < n; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_lt_ll() expect: 505

int for_le_cc() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i <= 5; i = i + 1) c = c + 1; return c * 100 + i; }
// call: for_le_cc() expect: 606
int for_le_cl() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i <= n; i = i + 1) c = c + 1; return c * 100 + i; }
// call: for_le_cl() expect: 606
int for_le_lc() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i <= 5; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_le_lc() expect: 606
int for_le_ll() { int i; int c = 0; int n = 5; int d = 1; for (i = 0; i <= n; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_le_ll() expect: 606

int for_gt_cc() { int i; int c = 0; int n = 0; int d = -1; for (i = 5; i > 0; i = i + -1) c = c + 1; return c * 100 + i; }
// call: for_gt_cc() expect: 500
int for_gt_cl() { int i; int c = 0; int n = 0; int d = -1; for (i = 5; i > n; i = i + -1) c = c + 1; return c * 100 + i; }
// call: for_gt_cl() expect: 500
int for_gt_lc() { int i; int c = 0; int n = 0; int d = -1; for (i = 5; i > 0; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_gt_lc() expect: 500
int for_gt_ll() { int i; int c = 0; int n = 0; int d = -1; for (i = 5; i > n; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_gt_ll() expect: 500

int for_ge_cc() { int i; int c = 0; int n = 0; int d = -1; for (i = 5; i >= 0; i = i + -1) c = c + 1; return c * 100 + i; }
// call: for_ge_cc() expect: 599
int for_ge_cl() { int i; int c = 0; int n = 0; int d = -1; for (i = 5; i >= n; i = i + -1) c = c + 1; return c * 100 + i; }
// call: for_ge_cl() expect: 599
int for_ge_lc() { int i; int c = 0; int n = 0; int d = -1; for (i = 5; i >= 0; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_ge_lc() expect: 599
int for_ge_ll() { int i; int c = 0; int n = 0; int d = -1; for (i = 5; i >= n; i = i + d) c = c + 1; return c * 100 + i; }
// call: for_ge_ll() expect: 599

int while_eq_c() { int i = 0; int n = 0; int c = 0; while (i == 0) { i = i + 1; c = c + 1; } return c * 100 + i; }
// call: while_eq_c() expect: 101
int while_eq_l() { int i = 0; int n = 0; int c = 0; while (i == n) { i = i + 1; c = c + 1; } return c * 100 + i; }
// call: while_eq_l() expect: 101
int while_ne_c() { int i = 0; int n = 5; int c = 0; while (i != 5) { i = i + 1; c = c + 1; } return c * 100 + i; }
// call: while_ne_c() expect: 505
int while_ne_l() { int i = 0; int n = 5; int c = 0; while (i != n) { i = i + 1; c = c + 1; } return c * 100 + i; }
// call: while_ne_l() expect: 505
int while_lt_c() { int i = 0; int n = 5; int c = 0; while (i < 5) { i = i + 1; c = c + 1; } return c * 100 + i; }
// call: while_lt_c() expect: 505
int while_lt_l() { int i = 0; int n = 5; int c = 0; while (i < n) { i = i + 1; c = c + 1; } return c * 100 + i; }
// call: while_lt_l() expect: 505
int while_le_c() { int i = 0; int n = 5; int c = 0; while (i <= 5) { i = i + 1; c = c + 1; } return c * 100 + i; }
// call: while_le_c() expect: 606
int while_le_l() { int i = 0; int n = 5; int c = 0; while (i <= n) { i = i + 1; c = c + 1; } return c * 100 + i; }
// call: while_le_l() expect: 606
int while_gt_c() { int i = 5; int n = 0; int c = 0; while (i > 0) { i = i - 1; c = c + 1; } return c * 100 + i; }
// call: while_gt_c() expect: 500
int while_gt_l() { int i = 5; int n = 0; int c = 0; while (i > n) { i = i - 1; c = c + 1; } return c * 100 + i; }
// call: while_gt_l() expect: 500
int while_ge_c() { int i = 5; int n = 0; int c = 0; while (i >= 0) { i = i - 1; c = c + 1; } return c * 100 + i; }
// call: while_ge_c() expect: 599
int while_ge_l() { int i = 5; int n = 0; int c = 0; while (i >= n) { i = i - 1; c = c + 1; } return c * 100 + i; }
// call: while_ge_l() expect: 599

// Mixed types take the plain path inside a fused step; the results must not change.
float float_counter() { float f = 0.0; int c = 0; while (f < 2.5) { f = f + 0.5; c = c + 1; } return f + c; }
// call: float_counter() expect: 7.5
int float_bound() { int i; int c = 0; float n = 3.5; for (i = 0; i < n; i = i + 1) c = c + 1; return c; }
// call: float_bound() expect: 4

// Stores of an operation with a constant.
int div_store(int x) { x = x / 2; return x; }
// call: div_store(9) expect: 4
// call: div_store(-9) expect: -4
int mod_store(int x) { x = x mod 7; return x; }
// call: mod_store(23) expect: 2
float float_div_store() { float f = 9.0; f = f / 2; return f; }
// call: float_div_store() expect: 4.5
int float_into_int_store() { float f = 7.5; int i; i = f * 1; i = f / 2; return i; }
// call: float_into_int_store() expect: 3
int div_store_by_zero(int x) { x = x / 0; return x; }
// call: div_store_by_zero(5) expect fault: integer division by zero
int mod_store_by_zero(int x) { x = x mod 0; return x; }
// call: mod_store_by_zero(5) expect fault: integer modulo by zero
int arith_store(int a, int b) { int x; x = a * b; x = x - a; return x; }
// call: arith_store(6, 7) expect: 36
int madd(int a, int b, int c) { return a + b * c; }
// call: madd(1, 6, 7) expect: 43
// call: madd(1, 65536, 65536) expect: 1
float madd_float(int a, float b, int c) { return a + b * c; }
// call: madd_float(1, 0.5, 3) expect: 2.5
int sum_elements() { int i; int s = 0; for (i = 0; i < 5; i = i + 1) { data[i] = i * 10; } for (i = 0; i < 5; i = i + 1) s = s + data[i]; return s; }
// call: sum_elements() expect: 100
