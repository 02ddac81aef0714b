int a[10];
float fa[4];

int div_zero(int d) { return 10 / d; }
// call: div_zero(0) expect fault: integer division by zero
// call: div_zero(3) expect: 3

int mod_zero(int d) { return 10 mod d; }
// call: mod_zero(0) expect fault: integer modulo by zero

int index_past_end() { return a[10]; }
// call: index_past_end() expect fault: array index out of range (10)

int index_negative(int i) { return a[i]; }
// call: index_negative(-1) expect fault: array index out of range (-1)
// call: index_negative(9) expect: 0

int store_past_end() { a[10] = 1; return 0; }
// call: store_past_end() expect fault: array index out of range

int float_index() { return a[1.5]; }
// call: float_index() expect fault: float used as an array index

int float_index_store() { a[2.0] = 1; return 0; }
// call: float_index_store() expect fault: float used as an array index

// The neighbour of a small array is another array; it is still out of range.
int into_neighbour() { return fa[4]; }
// call: into_neighbour() expect fault: array index out of range (4)
