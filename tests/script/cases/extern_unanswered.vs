// An extern the host does not answer stops the machine rather than leaving its arguments
// where the result belongs.
extern int nobody(int a);
int f() { return nobody(1) + 1; }
// call: f() expect fault: API function not answered (5)
