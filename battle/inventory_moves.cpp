/*
 * Carries out the drag of an item through the selected unit's inventory, and keeps the squad's
 * stored layouts and paired hands. PickInventoryItemAt records the item and its source in gGame,
 * LiftInventoryItem takes it out of that place, and DropCarriedItemAt puts it into a cell, onto
 * the ground or through the unload step, or back where it came from. The lift has to come between
 * the other two, because a drop does not clear the old place. Time is checked before anything
 * changes, and a refused drop costs nothing. sourceKind holds the section number plus one, or
 * kSourceGround.
 */
#include "battle/inventory_moves.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/inventory_cell.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "platform/sound.h"

namespace {

constexpr int32_t kDialogWidthShort = 160;
constexpr int32_t kDialogWidthWide = 200;
constexpr const char* kOkCaption = "OK";

bool InGroundStrip(int32_t x, int32_t y) {
    return x >= kGroundStripX0 && x <= kGroundStripX1 && y >= kGroundStripY0 && y <= kGroundStripY1;
}

bool InUnloadArea(int32_t x, int32_t y) { return x >= kUnloadX0 && x <= kUnloadX1 && y >= kUnloadY0 && y <= kUnloadY1; }

void ShowRefusal(GameObject& g, int32_t width, int32_t textId, int32_t lines) {
    g.OpenMessageDialog(width, textId, lines, kOkCaption, DismissMessageDialog, nullptr, nullptr);
}

// Whether the unit can pay for the move; short, the dialog says so. The
// equipment phase pays nothing and looks at nothing.
bool Affords(GameObject& g, const Unit& u, int32_t cost) {
    if (g.equipmentPhase || cost <= 0) return true;
    if (u.timeUnits >= cost) return true;
    ShowRefusal(g, kDialogWidthShort, kTextNotEnoughTime, 1);
    return false;
}

// Call Affords first: the subtraction is not checked, and 3 units less a cost of 4 would wrap to
// 65535.
void Spend(const GameObject& g, Unit& u, int32_t cost) {
    if (g.equipmentPhase || cost <= 0) return;
    u.timeUnits = static_cast<uint16_t>(u.timeUnits - cost);
}

// The accepted clip slot of the weapon that the clip's type fills, or -1.
int32_t AcceptedClipSlot(const BattleItem& weapon, const BattleItem& clip) {
    const auto& accepted = weapon.Type().acceptedClips;
    // Zero entries are passed over as unused. The index is returned rather than the type so that
    // LoadClip can read the clip's type number from the same list.
    for (size_t k = 0; k < accepted.size(); ++k)
        if (accepted[k] != 0 && IsItemOfType(&clip, accepted[k])) return static_cast<int32_t>(k);
    return -1;
}

// The clip is used up: out of the battle's list (the last entry moves into
// its place) and freed.
void LoadClip(GameObject& g, BattleItem& weapon, BattleItem* clip, int32_t slot) {
    // The rounds replace the weapon's count instead of adding to it, and must be read before the
    // clip is freed. Callers must drop their own pointers to the clip afterwards.
    weapon.rounds = clip->rounds;
    weapon.loadedClip = weapon.Type().acceptedClips[static_cast<size_t>(slot)];
    DeleteBattleItem(g, clip);
}

// The hand must hold something, which DropIntoCell checks before calling. Only a clip can go onto
// a held item; anything else is refused without a dialog.
DropOutcome DropOntoHeldItem(GameObject& g, Unit& u, BattleItem* item, int32_t section, int32_t cost) {
    BattleItem* weapon = section == kHandA ? u.handA : u.handB;
    const BattleItem* other = section == kHandA ? u.handB : u.handA;
    if (!item->Type().IsClip()) return DropOutcome::kRefused;
    // A clip dragged from the other hand was already lifted out of it, so it does not count as
    // keeping that hand busy.
    if (IsTwoHandedItem(weapon) && other) {
        ShowRefusal(g, kDialogWidthWide, kTextOtherHandBusy, 2);
        return DropOutcome::kRefused;
    }
    const int32_t slot = AcceptedClipSlot(*weapon, *item);
    if (slot < 0) return DropOutcome::kRefused;
    // A partly loaded weapon is refused because LoadClip overwrites the count: a clip of 20 on a
    // weapon with 3 left would give 20 and lose the 3.
    if (weapon->rounds > 0) {
        ShowRefusal(g, kDialogWidthShort, kTextStillLoaded, 1);
        return DropOutcome::kRefused;
    }
    // The time is looked at before the clip is touched: a short unit keeps
    // its clip.
    if (!Affords(g, u, cost)) return DropOutcome::kRefused;
    Spend(g, u, cost);
    PlaySoundEffect(kSoundClipLoaded);
    LoadClip(g, *weapon, item, slot);
    return DropOutcome::kLoaded;
}

// A loaded weapon dropped on the unload area with both hands free: the
// weapon into hand B, a new clip with its rounds into hand A.
bool Unload(GameObject& g, Unit& u, BattleItem* weapon) {
    const ItemType& type = weapon->Type();
    // A weapon dragged from a hand has already left it, so that hand counts as free here. Counts
    // of 0 and 255 cannot be unloaded.
    if (type.IsClip() || weapon->rounds < 1 || weapon->rounds > 254 || u.handA || u.handB) return false;
    // A full item table, or a loaded clip type the table lacks, cannot take
    // the rounds out.
    if (g.battleItemCount >= kMaxBattleItems || !g.FindItemType(weapon->loadedClip)) return false;
    if (!Affords(g, u, kUnloadCost)) return false;
    // The clip is created before time is spent, so a failure here leaves the unit and the weapon
    // unchanged.
    BattleItem* clip = NewBattleItem(g, weapon->loadedClip);
    if (!clip) return false;
    Spend(g, u, kUnloadCost);
    clip->rounds = weapon->rounds;
    // loadedClip keeps its old value; the zero count is what marks the weapon as empty, and
    // StoreSquadLayouts then records no clip for it.
    weapon->rounds = 0;
    u.handB = weapon;
    u.handA = clip;
    return true;
}

// False when there is no ground under the unit to take it.
bool PutOnGround(GameObject& g, const Unit& u, BattleItem* item) {
    Tile* t = u.tile ? GroundTileBelow(g, u.tile->x, u.tile->y, u.tile->level) : nullptr;
    if (!t) return false;
    t->AddItem(item);
    // The list holds item pointers and counts, so it is rebuilt after a tile's items change.
    g.BuildGroundList();
    return true;
}

void ReturnToSource(GameObject& g, Unit& u, BattleItem* item) {
    if (g.sourceKind == kSourceGround) {
        PutOnGround(g, u, item);
        return;
    }
    // Undoes the lift without charging time. It relies on the source cells still being empty, as
    // LiftInventoryItem left them.
    WriteIntoCells(u, g.sourceKind - 1, g.sourceColumn, g.sourceRow, item);
}

}  // namespace

Tile* GroundTileBelow(const GameObject& g, int32_t x, int32_t y, int32_t level) {
    Tile* tile = g.TileAt(x, y, level);
    // Sinks one level at a time until a tile has a floor, level 0 is reached or no tile lies
    // below. From a floorless tile on level 2 above a floored one on level 1, the result is the
    // level 1 tile. Null comes back only when the starting tile does not exist.
    while (tile && level > 0 && !tile->TestPart(kTestHasFloor)) {
        Tile* below = g.TileAt(x, y, level - 1);
        if (!below) break;
        tile = below;
        --level;
    }
    return tile;
}

// Types are compared by address, so the item must point at the very entry FindItemType returns. A
// null item or an unknown number gives false.
bool IsItemOfType(const BattleItem* item, int32_t typeNumber) {
    const ItemType* type = gGame.FindItemType(typeNumber);
    return item && type && item->itemType == type;
}

DropOutcome DropIntoCell(GameObject& g, Unit& u, BattleItem* item, const InventoryCell& cell, int32_t sourceKind) {
    if (!item) return DropOutcome::kRefused;
    const int32_t section = cell.section;
    // The target decides the price, and a move within one section is free: belt to backpack costs
    // 8, backpack to backpack 0. The two hands are separate sections, so swapping hands costs 6.
    const int32_t cost = sourceKind == section + 1 ? 0 : SectionMoveCost(section);
    const bool hand = section == kHandA || section == kHandB;
    // An occupied hand is dealt with before SectionAccepts, which would refuse it and so rule out
    // loading a weapon by dropping a clip on it.
    if (hand && SlotItem(u, section, 0, 0)) return DropOntoHeldItem(g, u, item, section, cost);
    if (!SectionAccepts(u, section, cell.column, cell.row, *item)) return DropOutcome::kRefused;
    // Checked after the fit, so a cell that cannot take the item does not raise the time dialog.
    if (!Affords(g, u, cost)) return DropOutcome::kRefused;
    Spend(g, u, cost);
    WriteIntoCells(u, section, cell.column, cell.row, item);
    return DropOutcome::kPlaced;
}

void GameObject::BuildGroundList() {
    // Only the first groundGroupCount groups are ever read.
    groundGroupCount = 0;
    const Tile* tile = selectedUnit ? selectedUnit->tile : nullptr;
    // The group of each item type, found by a small open-addressed table:
    // a tile may hold all 255 items of the battle.
    constexpr size_t kSlots = 512;
    std::array<const ItemType*, kSlots> types{};
    std::array<int16_t, kSlots> groupOf;   // set with its type
    std::array<uint16_t, kMaxBattleItems> numbers;   // each group's item number, set with it
    int guard = 0;
    // The guard ends the walk even if the next pointers form a loop.
    for (BattleItem* item = tile ? tile->firstItem : nullptr; item && guard <= kMaxBattleItems; item = item->next, ++guard) {
        const ItemType& type = item->itemType ? *item->itemType : gEmptyItemType;
        if (type.itemKind == kItemKindHidden) continue;
        if (groundFilter != kGroundFilterAll && type.category != groundFilter) continue;
        // Types are hashed by address, with linear probing that wraps from slot 511 to 0. There
        // are more slots than groups can fill, so the probe reaches a free one.
        size_t slot = (reinterpret_cast<uintptr_t>(&type) >> 4) % kSlots;
        while (types[slot] && types[slot] != &type) slot = (slot + 1) % kSlots;
        if (types[slot]) {
            GroundGroup& group = groundGroups[static_cast<size_t>(groupOf[slot])];
            group.count++;
            // The group stands for its fullest item, the one a pick takes: rounds of 5, 20 and 12
            // give a count of 3 and the item with 20. On a tie the first one met stays.
            if (item->rounds > group.item->rounds) group.item = item;
        } else if (groundGroupCount < kMaxBattleItems) {
            types[slot] = &type;
            groupOf[slot] = static_cast<int16_t>(groundGroupCount);
            numbers[static_cast<size_t>(groundGroupCount)] = type.itemNumber;
            groundGroups[static_cast<size_t>(groundGroupCount++)] = {item, 1};
        }
    }
    // By item number; groups of one number keep the order they were met in.
    for (int32_t i = 1; i < groundGroupCount; ++i) {
        const GroundGroup group = groundGroups[static_cast<size_t>(i)];
        const uint16_t number = numbers[static_cast<size_t>(i)];
        int32_t j = i;
        // The strict comparison is what keeps equal numbers in order. numbers must be shifted
        // along with groundGroups, or later comparisons would read another group's number.
        for (; j > 0 && numbers[static_cast<size_t>(j - 1)] > number; --j) {
            groundGroups[static_cast<size_t>(j)] = groundGroups[static_cast<size_t>(j - 1)];
            numbers[static_cast<size_t>(j)] = numbers[static_cast<size_t>(j - 1)];
        }
        groundGroups[static_cast<size_t>(j)] = group;
        numbers[static_cast<size_t>(j)] = number;
    }
}

bool PickInventoryItemAt(int32_t x, int32_t y) {
    GameObject& g = gGame;
    // Cleared first, so a miss leaves nothing for the lift or the drop to act on.
    g.carriedItem = nullptr;
    const Unit* u = g.selectedUnit;
    if (!u) return false;
    if (InGroundStrip(x, y)) {
        const int32_t k = (x - kGroundStripX0) / kGroundColumnWidth;
        // The strip shows a window on the groups: its third column (k = 2) with a scroll of 4 is
        // group 6.
        const int32_t group = k + g.groundScroll;
        if (group >= 0 && group < g.groundGroupCount) {
            g.carriedItem = g.groundGroups[static_cast<size_t>(group)].item;
            g.sourceKind = kSourceGround;
            g.sourceColumn = k;
            g.sourceRow = 0;
        }
    } else if (const int32_t i = InventoryCellAt(x, y); i >= 0) {
        const InventoryCell& cell = gInventoryCells[static_cast<size_t>(i)];
        int32_t column = cell.column;
        int32_t row = cell.row;
        // Grabbing any covered cell moves column and row to the anchor, so the lift and a return
        // work from the item's top-left cell.
        if (BattleItem* item = AnchoredItem(*u, cell.section, &column, &row)) {
            g.carriedItem = item;
            g.sourceKind = cell.section + 1;
            g.sourceColumn = column;
            g.sourceRow = row;
        }
    }
    if (!g.carriedItem) return false;
    // Half of 20 pixels per cell, which centres the item on the pen: a 2 by 3 item gets offsets of
    // -20 and -30.
    g.dragOffsetX = -10 * ItemCellWidth(*g.carriedItem);
    g.dragOffsetY = -10 * ItemCellHeight(*g.carriedItem);
    return true;
}

void LiftInventoryItem() {
    GameObject& g = gGame;
    Unit* u = g.selectedUnit;
    BattleItem* item = g.carriedItem;
    if (!u || !item) return;
    if (g.sourceKind == kSourceGround) {
        if (u->tile) u->tile->RemoveItem(item);
        g.BuildGroundList();
        return;
    }
    // Removing the item now lets it be dropped on cells it covered itself, for example one column
    // further along.
    ClearCells(*u, g.sourceKind - 1, g.sourceColumn, g.sourceRow, item);
}

void DropCarriedItemAt(int32_t penX, int32_t penY) {
    GameObject& g = gGame;
    Unit* u = g.selectedUnit;
    BattleItem* item = g.carriedItem;
    if (!u || !item) return;
    // Adding 10 gives the middle of the item's top-left cell, the cell that decides the target. A
    // 2 by 3 item dropped with the pen at (208, 60) tests (198, 40), which is backpack (1, 0).
    const int32_t px = penX + g.dragOffsetX + 10;
    const int32_t py = penY + g.dragOffsetY + 10;
    bool placed = false;
    if (const int32_t i = InventoryCellAt(px, py); i >= 0) {
        // kLoaded counts as placed as well: the clip has been freed by then and must not be
        // returned to its source.
        placed = DropIntoCell(g, *u, item, gInventoryCells[static_cast<size_t>(i)], g.sourceKind) != DropOutcome::kRefused;
    } else if (InGroundStrip(px, py)) {
        const int32_t cost = g.sourceKind == kSourceGround ? 0 : kGroundDropCost;
        // The order matters: the unit pays only once a tile has taken the item.
        if (Affords(g, *u, cost) && PutOnGround(g, *u, item)) {
            Spend(g, *u, cost);
            placed = true;
        }
    } else if (InUnloadArea(px, py)) {
        placed = Unload(g, *u, item);
    }
    if (placed) PlaySoundEffect(kSoundItemPlaced);
    else ReturnToSource(g, *u, item);
    g.carriedItem = nullptr;
    // Runs after a refused drop too, since the lift had changed what the unit holds.
    u->ComputeCarriedWeight();
    u->UpdatePose();
}

void StoreSquadLayouts(GameObject& g) {
    for (int32_t i = 0; i < std::min<int32_t>(g.playerUnitCount, kMaxSideUnits); ++i) {
        Unit* u = g.playerUnits[static_cast<size_t>(i)];
        if (!u || u->IsLarge()) continue;
        for (size_t k = 0; k < gInventoryCells.size(); ++k) {
            const InventoryCell& cell = gInventoryCells[k];
            // SlotItem is used rather than AnchoredItem, so a covered cell stores the filler's
            // number and a large item is recorded once, at its anchor.
            const BattleItem* item = SlotItem(*u, cell.section, cell.column, cell.row);
            uint16_t number = 0;
            uint8_t clip = 0;
            if (item) {
                number = item->Type().itemNumber;
                if (!item->Type().IsClip() && item->rounds >= 1 && item->rounds <= 254)
                    clip = static_cast<uint8_t>(item->loadedClip & 0xFF);
            }
            // k is the position in gInventoryCells, so reordering that table would change what
            // stored layouts mean.
            u->loadoutItemTypes[k] = number;
            u->loadoutClipTypes[k] = clip;
        }
        u->loadoutStored = 1;
    }
}

// Loads a two-handed weapon with a fitting clip held in the other hand, which leaves that hand
// empty. No time is charged.
void PairHands(GameObject& g, Unit& u) {
    auto pair = [&](BattleItem* weapon, BattleItem*& clipHand) {
        if (!weapon || !clipHand || !IsTwoHandedItem(weapon) || weapon->Type().IsClip()) return false;
        const int32_t slot = AcceptedClipSlot(*weapon, *clipHand);
        if (slot < 0) return false;
        BattleItem* clip = clipHand;
        // The hand is emptied through the reference before LoadClip frees the clip, so it is not
        // left pointing at a deleted item.
        clipHand = nullptr;
        LoadClip(g, *weapon, clip, slot);
        return true;
    };
    // Hand A is tried as the weapon first, and hand B only if that fails, so at most one clip is
    // used.
    if (!pair(u.handA, u.handB)) pair(u.handB, u.handA);
}
