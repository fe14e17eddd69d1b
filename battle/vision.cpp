#include "battle/vision.h"

// The sight rules come with their own code; until then the battle start
// calls these and nothing is seen or lit.
void BuildRayTables() {}
void ComputeLighting(GameObject&) {}
void UpdatePlayerVision(GameObject&) {}
void UpdateVision(Unit&) {}
