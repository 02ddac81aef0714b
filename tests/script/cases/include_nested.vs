#include "lib/nested_a.vs"
#include "lib/nested_b.vs"
int main() { return from_a(); }
// call: main() expect: 41
