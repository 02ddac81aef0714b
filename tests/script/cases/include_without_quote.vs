// Without a double quote after "include" the statement does nothing.
#include
int main() { return 1; }
// call: main() expect: 1
