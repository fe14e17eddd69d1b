#include "battleui/inventory.h"

// The screen comes with the battle screens; until then the equipment phase
// stays on the map view.
void OpenInventory() {}
