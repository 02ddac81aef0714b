// An include is a statement: inside a function its text becomes part of the body.
int total = 0;
int main() {
#include "lib/body.vs"
    return total;
}
// call: main() expect: 5
