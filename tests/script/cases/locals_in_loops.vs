// A local declared in a loop body gets a new slot on every pass while its name keeps the slot
// of the first pass: its initial value applies on the first pass only.

extern int depth();

int first_pass_only() {
    int i; int s = 0;
    for (i = 0; i < 3; i = i + 1) { int t = 10; s = s + t; t = 0; }
    return s;
}
// call: first_pass_only() expect: 10

int grows_per_pass(int passes) {
    int i; int before;
    before = depth();
    for (i = 0; i < passes; i = i + 1) { int t = 7; }
    return depth() - before;
}
// call: grows_per_pass(5) expect: 5
// call: grows_per_pass(0) expect: 0

// Enough passes run the data stack out; the machine stops and the host gets its stack back.
int runs_out() { int i = 0; while (i < 5000) { int t; i = i + 1; } return i; }
// call: runs_out() expect fault: data stack overflow

// A local whose declaration did not run has no slot; using it stops the machine instead of
// reading whatever lies there.
int skipped_declaration(int c) {
    if (c) { int t = 1; }
    int r = 2;
    return r;
}
// call: skipped_declaration(1) expect: 2
// call: skipped_declaration(0) expect fault: local slot not on the stack
