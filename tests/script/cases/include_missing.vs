#include "lib/not_there.vs" // expect error: error : include file 'lib/not_there.vs' not found
