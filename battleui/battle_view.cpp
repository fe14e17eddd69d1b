#include "battleui/battle_view.h"

// The view comes with the battle screens; until then a battle start leaves
// it as it is.
void SetViewMode(GameObject&, uint8_t) {}
void CentreOnSelectedUnit() {}
