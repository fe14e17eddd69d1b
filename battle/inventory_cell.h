// The cells of a unit's inventory as the inventory screen lays them out, and
// how an item sits in them: its own pointer in its top-left cell (the
// anchor), the cell filler in every other cell it covers, each of which
// remembers the anchor's column and row.
#pragma once

#include <array>
#include <cstdint>

#include "battle/inventory_section.h"

struct BattleItem;
struct Unit;

// One screen cell: its rectangle (bounds inclusive) and the slot it shows.
struct InventoryCell {
    int16_t x0 = 0;
    int16_t y0 = 0;
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t section = 0;   // InventorySection
    int16_t column = 0;
    int16_t row = 0;

    constexpr bool Contains(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

constexpr int kInventoryCellCount = 25;

// In this order a soldier's layout is also remembered between battles.
inline constexpr std::array<InventoryCell, kInventoryCellCount> gInventoryCells = {{
    {22, 22, 41, 41, kUpperLeft, 0, 0},
    {41, 22, 61, 41, kUpperLeft, 1, 0},
    {103, 22, 122, 41, kUpperRight, 0, 0},
    {122, 22, 141, 41, kUpperRight, 1, 0},
    {21, 160, 40, 179, kLowerLeft, 0, 0},
    {40, 160, 60, 179, kLowerLeft, 1, 0},
    {103, 160, 122, 179, kLowerRight, 0, 0},
    {122, 160, 141, 179, kLowerRight, 1, 0},
    {3, 61, 42, 119, kHandA, 0, 0},
    {122, 61, 161, 119, kHandB, 0, 0},
    {160, 160, 179, 179, kBelt, 0, 0},
    {179, 160, 198, 179, kBelt, 1, 0},
    {198, 160, 217, 179, kBelt, 2, 0},
    {217, 160, 236, 179, kBelt, 3, 0},
    {160, 179, 179, 198, kBelt, 0, 1},
    {217, 179, 236, 198, kBelt, 3, 1},
    {170, 22, 189, 41, kBackpack, 0, 0},
    {189, 22, 208, 41, kBackpack, 1, 0},
    {208, 22, 227, 41, kBackpack, 2, 0},
    {170, 41, 189, 60, kBackpack, 0, 1},
    {189, 41, 208, 60, kBackpack, 1, 1},
    {208, 41, 227, 60, kBackpack, 2, 1},
    {170, 60, 189, 79, kBackpack, 0, 2},
    {189, 60, 208, 79, kBackpack, 1, 2},
    {208, 60, 227, 79, kBackpack, 2, 2},
}};

// The first cell holding the point, or -1.
int32_t InventoryCellAt(int32_t x, int32_t y);
// The cell of a slot, or -1 when the screen shows no such cell.
int32_t InventoryCellOf(int32_t section, int32_t column, int32_t row);

// An item's size in cells; a size of 0 counts as 1, so an item always
// covers its own cell.
int32_t ItemCellWidth(const BattleItem& item);
int32_t ItemCellHeight(const BattleItem& item);

// Held in both hands as the drop rule sees it: the item type's byte.
bool IsTwoHandedItem(const BattleItem* item);

// What a slot holds: an item, the filler of a covered cell, or null. Slots
// outside the section read as null.
BattleItem* SlotItem(const Unit& u, int32_t section, int32_t column, int32_t row);
// The item a slot shows: its own, or its anchor's for a covered slot; the
// anchor's column and row go to *column and *row. Null for an empty slot.
BattleItem* AnchoredItem(const Unit& u, int32_t section, int32_t* column, int32_t* row);

// Whether the section takes the item with its top-left cell at (column,
// row): a pocket only one row high, inside its two cells; the belt and the
// backpack inside their grids; every cell it would cover empty. A hand
// takes it when empty, unless the other hand holds something and one of the
// two is held two-handed while the other is not a grenade.
bool SectionAccepts(const Unit& u, int32_t section, int32_t column, int32_t row, const BattleItem& item);
// Writes the item there: the hand, or its cells with the filler and the
// anchors. Cells past the grid are left alone.
void WriteIntoCells(Unit& u, int32_t section, int32_t column, int32_t row, BattleItem* item);
// Empties what the item anchored at (column, row) covers: the hand, or the
// cells that hold it or a filler anchored there.
void ClearCells(Unit& u, int32_t section, int32_t column, int32_t row, const BattleItem* item);

// Time units a move into the section costs.
int32_t SectionMoveCost(int32_t section);
