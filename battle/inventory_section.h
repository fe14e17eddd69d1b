// The parts of a unit's inventory, as the inventory screen and the
// remembered loadouts number them.
#pragma once

#include <cstdint>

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
