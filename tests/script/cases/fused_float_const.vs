// Float constants in arithmetic run as one fused step: each operation, on a float and on an
// int operand (converted first), and a division by zero, which gives infinity, not a fault.
// The case runner checks each against the plain operations as well.

float add(float x) { return x + 0.5; }
// call: add(1.25) expect: 1.75
float sub(float x) { return x - 0.0625; }
// call: sub(1.0) expect: 0.9375
float mul(float x) { return x * 0.125; }
// call: mul(8.0) expect: 1.0
float div(float x) { return x / 0.5; }
// call: div(3.0) expect: 6.0
float int_operand(int x) { return x * 0.5; }
// call: int_operand(3) expect: 1.5
int int_local(int x) { int s; s = x * 0.5; return s; }
// call: int_local(7) expect: 3
float by_zero(float x) { return x / 0.0; }
// call: by_zero(1.0) expect bits: 0x7F800000
