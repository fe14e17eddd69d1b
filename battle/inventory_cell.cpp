/*
 * Turns screen points into inventory slots and reads, tests, fills and empties those slots on a
 * unit. A hand is a single pointer and is handled apart; pockets, belt and backpack all go through
 * a CellGrid view made by GridOf. WriteIntoCells stores the item in its anchor cell and
 * gCellFillerItem in the others, together with the anchor's position, which AnchoredItem follows
 * back and ClearCells matches. WriteIntoCells does not look at what a cell already holds, so ask
 * SectionAccepts first or write to cells just cleared.
 */
#include "battle/inventory_cell.h"

#include <algorithm>

#include "battle/battle_item.h"
#include "battle/item_type.h"
#include "battle/unit.h"

namespace {

// One grid section of a unit: its slots and the anchors of covered slots.
struct CellGrid {
    // These point into the unit's own arrays and own nothing, so a grid must not outlive its Unit.
    BattleItem** items = nullptr;
    uint8_t* anchorColumns = nullptr;
    uint8_t* anchorRows = nullptr;   // null for the one-row pockets
    int32_t columns = 0;
    int32_t rows = 0;

    bool Holds(int32_t c, int32_t r) const { return items && c >= 0 && r >= 0 && c < columns && r < rows; }
    size_t Index(int32_t c, int32_t r) const { return static_cast<size_t>(c + columns * r); }
};

// A pocket's section number is used unchanged as the index into u.pockets, so renumbering those
// sections would pick the wrong pocket. Hands and unknown sections get an empty grid, for which
// Holds is false everywhere.
CellGrid GridOf(Unit& u, int32_t section) {
    if (section >= kUpperLeft && section <= kLowerRight) {
        UnitPocket& p = u.pockets[static_cast<size_t>(section)];
        return {p.items.data(), p.originColumns.data(), nullptr, kPocketCells, 1};
    }
    if (section == kBelt) return {u.beltItems.data(), u.beltOriginColumns.data(), u.beltOriginRows.data(), kBeltColumns, 2};
    if (section == kBackpack) {
        return {u.backpackItems.data(), u.backpackOriginColumns.data(), u.backpackOriginRows.data(), kBackpackColumns, 3};
    }
    return {};
}

// Lets readers share the lookup above. The grid it returns is still writable, so callers holding a
// const Unit must only read through it.
CellGrid GridOf(const Unit& u, int32_t section) { return GridOf(const_cast<Unit&>(u), section); }

bool IsHand(int32_t section) { return section == kHandA || section == kHandB; }

BattleItem* const* HandOf(const Unit& u, int32_t section) { return section == kHandA ? &u.handA : &u.handB; }

// The belt has no screen cells at (1, 1) and (2, 1); they always hold the
// filler and nothing clears them.
bool IsMissingBeltCell(int32_t section, int32_t c, int32_t r) { return section == kBelt && r == 1 && (c == 1 || c == 2); }

// Every slot an item anchored at (column, row) covers, clipped to the
// section and skipping the belt's missing cells.
template <typename Visit>
void ForEachCoveredCell(Unit& u, int32_t section, int32_t column, int32_t row, const BattleItem* item, Visit visit) {
    const CellGrid grid = GridOf(u, section);
    // A null item or an anchor outside the grid visits nothing, so writing null through
    // WriteIntoCells empties a hand but leaves grid cells as they were.
    if (!grid.Holds(column, row) || !item) return;
    const int32_t w = ItemCellWidth(*item);
    const int32_t h = ItemCellHeight(*item);
    // Clipping example: an item 2 wide and 3 high at belt (0, 0) stops after row 1 and skips (1,
    // 1), so it visits (0, 0), (1, 0) and (0, 1).
    for (int32_t r = row; r < std::min(row + h, grid.rows); ++r) {
        for (int32_t c = column; c < std::min(column + w, grid.columns); ++c) {
            if (IsMissingBeltCell(section, c, r)) continue;
            const size_t i = grid.Index(c, r);
            visit(grid, c, r, i);
        }
    }
}

}  // namespace

int32_t InventoryCellAt(int32_t x, int32_t y) {
    // Neighbouring rectangles share an edge and the earlier table entry wins: (41, 30) lies in
    // both upper left cells and gives 0.
    for (int32_t i = 0; i < kInventoryCellCount; ++i)
        if (gInventoryCells[static_cast<size_t>(i)].Contains(x, y)) return i;
    return -1;
}

int32_t InventoryCellOf(int32_t section, int32_t column, int32_t row) {
    for (int32_t i = 0; i < kInventoryCellCount; ++i) {
        const InventoryCell& c = gInventoryCells[static_cast<size_t>(i)];
        if (c.section == section && c.column == column && c.row == row) return i;
    }
    return -1;
}

int32_t ItemCellWidth(const BattleItem& item) { return std::max<int32_t>(1, item.Type().width); }

int32_t ItemCellHeight(const BattleItem& item) { return std::max<int32_t>(1, item.Type().height); }

bool IsTwoHandedItem(const BattleItem* item) { return item && item->Type().twoHanded == 1; }

BattleItem* SlotItem(const Unit& u, int32_t section, int32_t column, int32_t row) {
    if (IsHand(section)) return column == 0 && row == 0 ? *HandOf(u, section) : nullptr;
    const CellGrid grid = GridOf(u, section);
    if (!grid.Holds(column, row)) return nullptr;
    return grid.items[grid.Index(column, row)];
}

// column and row are read as the slot asked about, then overwritten with the anchor. With a
// two-wide item at backpack (1, 0), asking for (2, 0) meets the filler and returns the item with
// column set to 1.
BattleItem* AnchoredItem(const Unit& u, int32_t section, int32_t* column, int32_t* row) {
    if (IsHand(section)) {
        *column = 0;
        *row = 0;
        return *HandOf(u, section);
    }
    const CellGrid grid = GridOf(u, section);
    if (!grid.Holds(*column, *row)) return nullptr;
    const size_t i = grid.Index(*column, *row);
    BattleItem* item = grid.items[i];
    if (item != &gCellFillerItem) return item;
    const int32_t c = grid.anchorColumns[i];
    const int32_t r = grid.anchorRows ? grid.anchorRows[i] : 0;
    // The stored anchor is checked against the grid before it is used as an index, since
    // ClearCells leaves old anchor bytes behind.
    if (!grid.Holds(c, r)) return nullptr;
    BattleItem* anchor = grid.items[grid.Index(c, r)];
    // A filler that leads to another filler (or nowhere) shows nothing.
    if (!anchor || anchor == &gCellFillerItem) return nullptr;
    *column = c;
    *row = r;
    return anchor;
}

bool SectionAccepts(const Unit& u, int32_t section, int32_t column, int32_t row, const BattleItem& item) {
    if (IsHand(section)) {
        if (*HandOf(u, section)) return false;
        const BattleItem* other = *HandOf(u, section == kHandA ? kHandB : kHandA);
        if (!other) return true;
        // A two-handed item may share the hands with a grenade, whichever of the two was there
        // first.
        const bool carriedBlocks = IsTwoHandedItem(&item) && !other->Type().IsGrenade();
        const bool otherBlocks = IsTwoHandedItem(other) && !item.Type().IsGrenade();
        return !carriedBlocks && !otherBlocks;
    }
    const CellGrid grid = GridOf(u, section);
    if (!grid.items) return false;
    const int32_t w = ItemCellWidth(item);
    const int32_t h = ItemCellHeight(item);
    // Nothing is clipped here, unlike in ForEachCoveredCell: an item that sticks out is refused.
    if (column < 0 || row < 0 || column + w > grid.columns || row + h > grid.rows) return false;
    // A filler counts as occupied, which also keeps items off the belt's missing cells. The item's
    // own old cells would block it too, so it has to be lifted before this is asked.
    for (int32_t r = row; r < row + h; ++r)
        for (int32_t c = column; c < column + w; ++c)
            if (grid.items[grid.Index(c, r)]) return false;
    return true;
}

void WriteIntoCells(Unit& u, int32_t section, int32_t column, int32_t row, BattleItem* item) {
    if (IsHand(section)) {
        (section == kHandA ? u.handA : u.handB) = item;
        return;
    }
    ForEachCoveredCell(u, section, column, row, item, [&](const CellGrid& grid, int32_t c, int32_t r, size_t i) {
        grid.items[i] = (c == column && r == row) ? item : &gCellFillerItem;
        grid.anchorColumns[i] = static_cast<uint8_t>(column);
        if (grid.anchorRows) grid.anchorRows[i] = static_cast<uint8_t>(row);
    });
}

void ClearCells(Unit& u, int32_t section, int32_t column, int32_t row, const BattleItem* item) {
    if (IsHand(section)) {
        BattleItem*& hand = section == kHandA ? u.handA : u.handB;
        if (hand == item) hand = nullptr;
        return;
    }
    ForEachCoveredCell(u, section, column, row, item, [&](const CellGrid& grid, int32_t, int32_t, size_t i) {
        // Matching the anchor keeps the fillers of a neighbouring item from being wiped. Pockets
        // store no anchor row, so there the column alone decides.
        const bool anchoredHere = grid.anchorColumns[i] == column && (!grid.anchorRows || grid.anchorRows[i] == row);
        if (grid.items[i] == item || (grid.items[i] == &gCellFillerItem && anchoredHere)) grid.items[i] = nullptr;
    });
}

int32_t SectionMoveCost(int32_t section) {
    switch (section) {
        case kUpperLeft:
        case kUpperRight: return 4;
        case kLowerLeft:
        case kLowerRight: return 5;
        case kHandA:
        case kHandB: return 6;
        case kBelt: return 7;
        case kBackpack: return 8;
        default: return 0;
    }
}
