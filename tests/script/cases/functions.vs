int twice(int a) { return a * 2; }
// call: twice(21) expect: 42
// call: thrice expect missing

int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
// call: fib(20) expect: 6765

int no_return_int() { int x = 1; }
// call: no_return_int() expect: 0
float no_return_float() { }
// call: no_return_float() expect: 0.0

float mix(int a, float b, int c) { return a + b * c; }
// call: mix(1, 0.5, 4) expect: 3.0
// Arguments are converted to the parameter types: 2.9 becomes 2, 3 becomes 3.0.
// call: mix(2.9, 3, 1) expect: 5.0

int calls_in_args() { return twice(twice(3)) + twice(1); }
// call: calls_in_args() expect: 14

int counter = 0;
int bump() { counter = counter + 1; return counter; }
int drop_result() { bump(); bump(); return counter; }
// Globals keep their values between calls.
// call: drop_result() expect: 2
// call: drop_result() expect: 4

float sin_deg_90() { return sin_deg(90); }
// call: sin_deg_90() expect: ~1.0
float sin_rad_zero() { return sin_rad(0); }
// call: sin_rad_zero() expect: 0.0
float sin_rad_half_pi() { return sin_rad(1.5707963); }
// call: sin_rad_half_pi() expect: ~1.0

string fmt = "%d-%d %s %.2f%%\n";
string word = "ok";
int print_it() { printf(fmt, 4, twice(3), word, 1.5); return 0; }
// call: print_it() expect output: 4-6 ok 1.50%\n

int rand_is_int() { int r; r = rand(); return r >= 0; }
// call: rand_is_int() expect: 1

int clock_runs() { return clock() >= 0; }
// call: clock_runs() expect: 1

int deep(int n) { if (n == 0) return 0; return 1 + deep(n - 1); }
// call: deep(300) expect: 300
