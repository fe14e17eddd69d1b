// Explosions: what a shot, a grenade, a mine or a crash does on arrival,
// and the fire and smoke that stay on the tiles afterwards. The operations
// themselves are members of the game object (battle/game_object.h) and of
// the turn controller (fuses); this header holds their constants.
#pragma once

#include <cstdint>

// Column (20, 20) of the blast field is the explosion's centre; column c is
// tile centre - 20 + c. The scratch of one spread is centred on (15, 15).
constexpr int32_t kBlastCentre = 20;
constexpr int32_t kScratchCentre = 15;
constexpr uint16_t kBlastPowerCap = 255;

enum BlastMode : int32_t {
    kBlastExplosive = 1,   // loses 8 per tile
    kBlastFire = 2,        // fire and chain explosions: 20 per tile
};

// Fire and smoke stages of a tile.
constexpr int32_t kStageBurning = 4;
constexpr int32_t kStageThickSmoke = 3;

// Tile marks left by blasts and mine rays where they cross a wall.
constexpr uint8_t kNorthWallCrossed = 1;
constexpr uint8_t kWestWallCrossed = 2;

constexpr int32_t kChainBlastSound = 2;
constexpr int32_t kMineWindowBefore = 4;   // a mine's window is x - 4 .. x + 3
constexpr int32_t kMineWindowAfter = 3;
constexpr float kMineReach = 2.0f;         // tiles
constexpr int32_t kFlareTurns = 7;
constexpr int32_t kFireDamage = 20;        // a burning tile's heat, as from item type 42
constexpr int32_t kFireBodyItemType = 42;
constexpr int32_t kDiscBlastItemType = 17;

// True while an impact runs; an impact never starts inside another, since
// there is one blast field.
bool ImpactRunning();
