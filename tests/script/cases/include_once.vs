#include "lib/once.vs"
#include "lib/once.vs"
# include "lib/once.vs"
int main() { return from_once() + shared; }
// call: main() expect: 9
