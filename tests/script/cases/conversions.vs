// Stores convert to the slot's type: float to int truncates toward zero.

int store_pos() { int i; i = 2.9; return i; }
// call: store_pos() expect: 2

int store_neg() { int i; i = -2.9; return i; }
// call: store_neg() expect: -2

float store_int_in_float() { float f; f = 3; return f; }
// call: store_int_in_float() expect: 3.0

float param_float(float x) { return x; }
int pass_int() { float r; r = param_float(3); return r == 3.0; }
// call: pass_int() expect: 1

int int_param(int x) { return x; }
int pass_float() { return int_param(7.9); }
// call: pass_float() expect: 7

int return_converts() { return 4.75; }
// call: return_converts() expect: 4

float return_float_converts() { return 4; }
// call: return_float_converts() expect: 4.0

// Out-of-range and NaN floats saturate instead of reaching an undefined conversion.
int huge() { int i; i = 1.0e20; return i; }
// call: huge() expect: 2147483647
int huge_neg() { int i; i = -1.0e20; return i; }
// call: huge_neg() expect: -2147483648
int nan_to_int() { float z = 0.0; int i; i = z / z; return i; }
// call: nan_to_int() expect: 0

float float_global = 1.5;
int int_global = 4;
int global_store() { float_global = 2; int_global = 7.5; return int_global; }
// call: global_store() expect: 7
float read_float_global() { return float_global; }
// call: read_float_global() expect: 2.0
