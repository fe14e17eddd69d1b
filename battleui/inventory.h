// The inventory screen: a soldier's hands, pockets, belt and backpack, and
// the items on the ground beneath it.
#pragma once

#include <cstdint>

// The parts of a unit's inventory, as the screen and the remembered
// loadouts number them.
enum InventorySection : uint8_t {
    kUpperLeft = 0,
    kUpperRight = 1,
    kLowerLeft = 2,
    kLowerRight = 3,
    kHandA = 4,
    kHandB = 5,
    kBelt = 6,
    kBackpack = 7,
};

// Opens the screen on the selected soldier; the battle start opens it for
// the equipment phase.
void OpenInventory();
