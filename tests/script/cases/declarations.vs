int a = 1, b, c = 3;
float x = 1.5, y;
int f() { int p = 4, q, r = 6; return a + b + c + p + q + r; }
// call: f() expect: 14
float g() { float m = 0.25, n; return x + y + m + n; }
// call: g() expect: 1.75
