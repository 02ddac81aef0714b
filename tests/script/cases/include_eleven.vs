// The main script and eleven included files fit.
#include "lib/inc01.vs"
#include "lib/inc02.vs"
#include "lib/inc03.vs"
#include "lib/inc04.vs"
#include "lib/inc05.vs"
#include "lib/inc06.vs"
#include "lib/inc07.vs"
#include "lib/inc08.vs"
#include "lib/inc09.vs"
#include "lib/inc10.vs"
#include "lib/inc11.vs"
int main() { return f01() + f02() + f03() + f04() + f05() + f06() + f07() + f08() + f09() + f10() + f11(); }
// call: main() expect: 66
