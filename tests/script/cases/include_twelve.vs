// A twelfth included file finds no slot.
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
#include "lib/inc12.vs" // expect error: error : include too many files
