// Moving items in the selected soldier's inventory: picking one up at a
// point, lifting it off its source, dropping it into a cell, onto the
// ground or onto the unload area, with the time units each move costs.
// The same drop rule arms the squad at the start of a battle.
#pragma once

#include <cstdint>

struct BattleItem;
struct GameObject;
struct InventoryCell;
struct Tile;
struct Unit;

// Where a carried item came from: the ground, or a section + 1.
constexpr int32_t kSourceGround = 0;

// The ground strip (four 38-pixel columns) and the unload area.
constexpr int32_t kGroundStripX0 = 23;
constexpr int32_t kGroundStripX1 = 173;
constexpr int32_t kGroundStripY0 = 264;
constexpr int32_t kGroundStripY1 = 313;
constexpr int32_t kGroundColumnWidth = 38;
constexpr int32_t kGroundColumnsShown = 4;
constexpr int32_t kUnloadX0 = 185;
constexpr int32_t kUnloadX1 = 221;
constexpr int32_t kUnloadY0 = 99;
constexpr int32_t kUnloadY1 = 140;
constexpr int32_t kUnloadCost = 6;
constexpr int32_t kGroundDropCost = 5;

// The inventory's refusals.
constexpr int32_t kTextNotEnoughTime = 31;
constexpr int32_t kTextOtherHandBusy = 43;
constexpr int32_t kTextStillLoaded = 45;

// Sounds of the inventory.
constexpr int32_t kSoundClipLoaded = 6;
constexpr int32_t kSoundItemPlaced = 17;

enum class DropOutcome : uint8_t {
    kRefused,   // the cell does not take it (a dialog may say why)
    kPlaced,
    kLoaded,    // a clip went into the weapon in that hand and is gone
};

// The tile an item dropped from (x, y, level) lands on: going down while the
// tile has no floor, to level 0 at the lowest.
Tile* GroundTileBelow(const GameObject& game, int32_t x, int32_t y, int32_t level);

// Whether the item is of the item type with that number.
bool IsItemOfType(const BattleItem* item, int32_t typeNumber);

// The drop rule of one cell for the unit: acceptance, loading a clip into a
// weapon in a hand, the time units (nothing is spent, or looked at, during
// the equipment phase or for a move within the source's section).
DropOutcome DropIntoCell(GameObject& game, Unit& u, BattleItem* item, const InventoryCell& cell, int32_t sourceKind);

// Finds the item under the point and records it as carried (not yet removed).
bool PickInventoryItemAt(int32_t x, int32_t y);
// Removes the carried item from where it came from.
void LiftInventoryItem();
// Places the carried item at the pen point (the drag offset is added), or
// returns it to where it came from.
void DropCarriedItemAt(int32_t penX, int32_t penY);

// The end of the equipment phase: every soldier's layout is remembered, cell
// by cell, for its next battle.
void StoreSquadLayouts(GameObject& game);
// A two-handed weapon in one hand takes a clip of its own from the other.
void PairHands(GameObject& game, Unit& u);
