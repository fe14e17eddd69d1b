#include "bases/research.h"

// The topics come with the research screen; until then every item counts as
// researched.
bool IsItemResearched(uint16_t) { return true; }
