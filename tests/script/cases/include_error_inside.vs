// An error in an included file is reported with that file's name and line.
#include "lib/broken.vs"
// expect error: lib/broken.vs(1): --- error syntax : (match)
