int big[1000];
int rest[23];

int fill() {
    int i; int s = 0;
    for (i = 0; i < 1000; i = i + 1) big[i] = i;
    for (i = 0; i < 23; i = i + 1) rest[i] = 1;
    for (i = 0; i < 1000; i = i + 1) s = s + big[i];
    for (i = 0; i < 23; i = i + 1) s = s + rest[i];
    return s;
}
// call: fill() expect: 499523

int int_elements() { big[0] = 2.75; return big[0]; }
// call: int_elements() expect: 2

int index_expr() { big[3 * 3] = 42; return big[10 - 1]; }
// call: index_expr() expect: 42
