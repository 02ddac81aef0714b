// Runaway recursion stops the machine when the call stack is full.
int forever(int n) { return forever(n + 1); }
// call: forever(0) expect fault: call stack overflow

int ok() { return 5; }
// The machine runs normally after a fault.
// call: ok() expect: 5
