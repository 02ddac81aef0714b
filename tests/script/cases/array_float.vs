float f[3];

// Elements keep their array's type: an int stored in a float array reads back as a float.
float float_elements() { f[0] = 3; f[1] = 0.5; f[2] = f[0] + f[1]; return f[2]; }
// call: float_elements() expect: 3.5

int truncated_on_read() { int i; i = f[1] * 5; return i; }
// call: truncated_on_read() expect: 2
