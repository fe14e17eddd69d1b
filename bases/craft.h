// The player's craft: the record of each one in the game object's craft
// list, and the removal of craft and soldiers from the campaign.
#pragma once

#include <array>
#include <cstdint>

struct GameObject;

// Tank ammunition aboard, by tank kind: item types 31, 32, 34 and 35 (33
// needs none).
constexpr int kTankAmmoKinds = 4;

struct Craft {
    uint8_t craftId = 0;
    uint8_t homeSlot = 0;               // base slot; 255 in transit
    uint8_t docked = 0;                 // 1 while at its base
    int32_t listIndex = 0;              // also its column of every item type's cargo
    std::array<int32_t, kTankAmmoKinds> tankAmmo{};
    uint8_t hasTarget = 0;
    int32_t targetIndex = 0;            // the map object it follows
};

// The tankAmmo index of a tank item type; -1 for a kind without ammunition
// or an item type that is no tank.
constexpr int32_t TankAmmoKind(int32_t itemType) {
    switch (itemType) {
        case 31: return 0;
        case 32: return 1;
        case 34: return 2;
        case 35: return 3;
        default: return -1;
    }
}

// Frees the unit with that id and closes the gap in the all-units table;
// an id that no unit has changes nothing.
void RemoveSoldier(GameObject& game, int32_t unitId);
// The craft with that id is lost with its crew.
void DestroyCraft(GameObject& game, int32_t craftId);
