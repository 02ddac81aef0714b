// Includes resolve against the main script's folder, whoever includes them.
#include "lib/nested_b.vs"
int from_a() { return from_b() + 1; }
