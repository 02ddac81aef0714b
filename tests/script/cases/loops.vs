// break leaves the innermost loop; continue goes back to the loop's start: the condition of
// "while" and "for" (so a "for" skips its step), the body of "do" (without testing).

int while_break() { int i = 0; while (1) { i = i + 1; if (i == 6) break; } return i; }
// call: while_break() expect: 6

int while_continue() {
    int i = 0; int n = 0;
    while (i < 10) { i = i + 1; if (i mod 2 == 0) continue; n = n + i; }
    return n;
}
// call: while_continue() expect: 25

int do_break() { int i = 0; do { i = i + 1; if (i == 4) break; } while (1); return i; }
// call: do_break() expect: 4

int do_continue_skips_test() { int n = 0; do { n = n + 1; if (n < 5) continue; } while (0); return n; }
// call: do_continue_skips_test() expect: 5

int do_runs_once() { int n = 0; do n = n + 1; while (0); return n; }
// call: do_runs_once() expect: 1

int for_break() { int i; for (i = 0; i < 100; i = i + 1) { if (i == 7) break; } return i; }
// call: for_break() expect: 7

// The pass that continues does not step, so the loop runs one pass more than the count.
int for_continue_keeps_counter() {
    int i; int n = 0;
    for (i = 0; i < 5; i = i + 1) { n = n + 1; if (n == 2) continue; }
    return n;
}
// call: for_continue_keeps_counter() expect: 6

int for_sum(int count) { int i; int s = 0; for (i = 1; i <= count; i = i + 1) s = s + i; return s; }
// call: for_sum(100) expect: 5050
// call: for_sum(0) expect: 0

int for_lists() { int i; int j; int s = 0; for (i = 0, j = 10; i < j; i = i + 1, j = j - 1) s = s + 1; return s; }
// call: for_lists() expect: 5

int nested_break() {
    int i; int j; int n = 0;
    for (i = 0; i < 3; i = i + 1) {
        j = 0;
        while (1) { j = j + 1; if (j > 2) break; n = n + 1; }
    }
    return n;
}
// call: nested_break() expect: 6

int nested_continue() {
    int i = 0; int j; int n = 0;
    while (i < 3) {
        i = i + 1;
        for (j = 0; j < 4; j = j + 1) { if (j == 1) { j = j + 1; continue; } n = n + 1; }
    }
    return n;
}
// Per outer pass: j = 0 counts, j = 1 jumps to 2 and continues without stepping, 2 counts,
// 3 counts: three a pass.
// call: nested_continue() expect: 9

int break_after_inner_loop() {
    int i = 0; int k = 0;
    while (1) {
        i = i + 1;
        do { k = k + 1; } while (k < i);
        if (i == 3) break;
    }
    return i * 10 + k;
}
// call: break_after_inner_loop() expect: 33

int if_else_chain(int x) {
    if (x < 0) return -1;
    else if (x == 0) return 0;
    else return 1;
}
// call: if_else_chain(-5) expect: -1
// call: if_else_chain(0) expect: 0
// call: if_else_chain(3) expect: 1
