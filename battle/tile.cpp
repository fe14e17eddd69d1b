/*
 * Keeps one map cell consistent: its four parts with their damage, its chain of items and its
 * small packed counters. Fire stage and flash share one word, stage turns and light-source turns
 * another, so their setters clamp the value and then replace just their own bits. Sliding doors
 * open and close through flags alone, while a hinged door really moves from one wall slot to the
 * other. The tile stores and relinks pointers to parts, items and its occupant, and nothing here
 * frees them.
 */
#include "battle/tile.h"

#include <algorithm>

#include "battle/battle_item.h"
#include "battle/unit.h"
#include "platform/tile_part.h"

namespace {

constexpr uint32_t kFireAndFlashBits = 0x7Fu;   // fire state bits 0..6
constexpr uint32_t kTimerBits = 0x7Fu;          // timers bits 0..6

bool IsWallSlot(int32_t slot) { return slot == kSlotWestWall || slot == kSlotNorthWall; }

}  // namespace

TilePart* Tile::Part(int32_t slot) const {
    if (slot < 0 || slot >= 4) return nullptr;
    return parts[static_cast<size_t>(slot)];
}

// The occupant and the item list stay as they are; SetParts is what clears the occupant.
void Tile::Init(int32_t tileX, int32_t tileY, int32_t tileLevel) {
    parts = {};
    partDamage = {};
    x = static_cast<uint8_t>(tileX);
    y = static_cast<uint8_t>(tileY);
    level = static_cast<uint8_t>(tileLevel);
    flags &= static_cast<uint8_t>(kTileStairs | 0x80);
    fireState &= ~kFireAndFlashBits;
    fedFire = 0;
    timers &= ~kTimerBits;
    pathCost = 0;
    arrivalDirection = 0;
    light = 0;
    visibility &= static_cast<uint8_t>(~kVisibleNow);
}

// A null argument keeps the part already in that slot, so this cannot empty a slot. The damage
// counts are not touched.
void Tile::SetParts(TilePart* floor, TilePart* westWall, TilePart* northWall, TilePart* content) {
    TilePart* given[4] = {floor, westWall, northWall, content};
    for (size_t i = 0; i < 4; ++i)
        if (given[i]) parts[i] = given[i];
    fireState &= ~kFireAndFlashBits;
    fedFire = 0;
    occupant = nullptr;
    arrivalDirection = 0;
    pathCost = 0;
    timers &= ~kTimerBits;
    flags &= static_cast<uint8_t>(~kTileTrail);
    visibility &= static_cast<uint8_t>(~kVisibleNow);
}

bool Tile::HasActiveUnit() const { return occupant && occupant->InPlay(); }

void Tile::SetCursorMark(bool on) {
    if (on) marks |= kCursorMark;
    else marks &= static_cast<uint8_t>(~kCursorMark);
}

bool Tile::TestPart(int32_t kind) const {
    const TilePart* floor = Floor();
    const TilePart* west = WestWall();
    const TilePart* north = NorthWall();
    const TilePart* content = Content();
    switch (kind) {
        case kTestImpassable:
            if (content && content->IsImpassable()) return true;
            return floor && floor->IsImpassable();
        case kTestNorthWallImpassable: return north && north->IsImpassable();
        case kTestWestWallImpassable: return west && west->IsImpassable();
        case kTestWestWallSlidingDoor: return west && west->IsSlidingDoor();
        case kTestNorthWallSlidingDoor: return north && north->IsSlidingDoor();
        case kTestHasFloor: return floor != nullptr;
        case kTestFloorLift: return floor && floor->AllowsVerticalMoves();
        default: return false;
    }
}

void Tile::AddItem(BattleItem* item) {
    if (!item) return;
    // Just the head is kept in order, as the highest rank: with a head of rank 5, a new 3 or 5
    // goes second and a 6 becomes the head. Items further down are not sorted.
    if (firstItem && firstItem->StackRank() >= item->StackRank()) {
        item->next = firstItem->next;
        firstItem->next = item;
    } else {
        item->next = firstItem;
        firstItem = item;
    }
}

void Tile::RemoveItem(BattleItem* item) {
    // Bounded by the battle's item table, so a list broken into a loop
    // cannot hang the game.
    BattleItem** link = &firstItem;
    for (int guard = 0; *link && guard <= kMaxBattleItems + 3; ++guard) {
        // Working on the link instead of the item means the head needs no special case. An item
        // that is not on this tile changes nothing.
        if (*link == item) {
            *link = item->next;
            item->next = nullptr;
            return;
        }
        link = &(*link)->next;
    }
}

void Tile::SetFireStage(int32_t stage) {
    fireState = (fireState & ~7u) | (static_cast<uint32_t>(std::clamp(stage, 0, 7)) & 7u);
}

void Tile::SetFlashTicks(int32_t ticks) {
    // Stage 4 with 5 ticks is stored as 5 * 8 + 4 = 44. A request for 20 ticks is held at 15 and
    // cannot spill into the higher bits.
    fireState = (fireState & ~(15u << 3)) | ((static_cast<uint32_t>(std::clamp(ticks, 0, 15)) & 15u) << 3);
}

void Tile::LowerFlash() {
    if (FlashTicks() > 0) SetFlashTicks(FlashTicks() - 1);
}

void Tile::SetStageTurns(int32_t turns) {
    timers = (timers & ~7u) | (static_cast<uint32_t>(std::clamp(turns, 0, 7)) & 7u);
}

// A count above 15 is held at 15, which is kLightSourceForever, so an overlong count becomes a
// light that does not run down.
void Tile::SetLightSourceTurns(int32_t turns) {
    timers = (timers & ~(15u << 3)) | ((static_cast<uint32_t>(std::clamp(turns, 0, 15)) & 15u) << 3);
}

int32_t Tile::PartLight() const {
    int32_t best = 0;
    for (const TilePart* p : parts)
        if (p) best = std::max<int32_t>(best, p->light);
    return best;
}

bool Tile::IsOpenSlidingDoor(int32_t slot) const {
    const TilePart* wall = IsWallSlot(slot) ? Part(slot) : nullptr;
    return wall && wall->IsSlidingDoor() && (flags & kTileDoorOpen);
}

void Tile::BeginSlidingDoorOpening(bool north) {
    flags |= kTileDoorOpening;
    // This bit outlasts the opening: FinishSlidingDoorOpening leaves it alone, and the closing at
    // the alien turn's start reads it to pick the wall.
    if (north) flags |= kTileOpenedPartNorth;
    else flags &= static_cast<uint8_t>(~kTileOpenedPartNorth);
}

void Tile::FinishSlidingDoorOpening() {
    flags &= static_cast<uint8_t>(~kTileDoorOpening);
    flags |= kTileDoorOpen;
}

bool Tile::OpenHingedDoor(int32_t doorSlot) {
    // Door numbers are not slot numbers: 2 happens to be slot 2, but 4 means slot 1. Other values
    // are refused.
    int32_t from = doorSlot == kDoorNorthWall ? kSlotNorthWall : doorSlot == kDoorWestWall ? kSlotWestWall : -1;
    if (from < 0) return false;
    TilePart* door = parts[static_cast<size_t>(from)];
    if (!door || !door->IsHingedDoor()) return false;
    bool north = from == kSlotNorthWall;
    TilePart* opened = door->OpenedHingedForm(north);
    int32_t to = north ? kSlotWestWall : kSlotNorthWall;
    // The damage goes with the door.
    uint8_t damage = partDamage[static_cast<size_t>(from)];
    parts[static_cast<size_t>(from)] = nullptr;
    partDamage[static_cast<size_t>(from)] = 0;
    if (opened) {
        // The opened form replaces whatever part stood in the other wall slot, and that part's
        // damage count with it.
        parts[static_cast<size_t>(to)] = opened;
        partDamage[static_cast<size_t>(to)] = damage;
    }
    return true;
}

void Tile::DestroyPart(int32_t slot) {
    TilePart* part = Part(slot);
    if (!part) return;
    parts[static_cast<size_t>(slot)] = part->DestroyedForm();
    partDamage[static_cast<size_t>(slot)] = 0;
}
