// Externs come before any script function and are answered by the host, numbered from 5.
extern int add3(int a, int b, int c);
extern float scale(float x);

int sum() { return add3(1, 2, 3) * 10 + add3(4, 5, 6); }
// call: sum() expect: 75

// Arguments take the extern's declared types: the int 2 reaches scale as 2.0.
float scaled() { return scale(2); }
// call: scaled() expect: 5.0

// The host calls an extern by name like any function.
// call: add3(7, 8, 9) expect: 24
