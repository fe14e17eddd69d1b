/*
 * Creates units and works out the state that follows from their other fields. A new unit is
 * recruited from random draws, given a category and entered in the game object's table; a battle
 * reset later brings it back to full strength with empty cells. Pose, carried weight and display
 * name are computed on request from the flags, cells and rank, so code that changes a hand or a
 * flag has to call the matching method afterwards. Placement keeps the unit's tile pointer and the
 * occupants of its tiles in agreement.
 */
#include "battle/unit.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "platform/game_data.h"
#include "platform/random.h"

constinit int32_t gNextUnitId = 0;

namespace {

// Entry i of a name table, or "" when the table has no such entry.
template <size_t Slots, size_t Size>
const char* NameAt(const std::array<std::array<char, Size>, Slots>& table, int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= Slots) return "";
    return table[static_cast<size_t>(i)].data();
}

// Appends text to a NUL-terminated buffer, cut to fit; a table entry that
// fills its slot without a terminator is read no further than the slot.
template <size_t Size>
void Append(std::array<char, Size>& out, const char* text, size_t textLimit = Size) {
    // The search stops at Size - 1, so the terminator written at the end stays inside the buffer.
    // With 38 characters in a 40-byte buffer there is room for one more.
    size_t used = strnlen(out.data(), Size - 1);
    size_t length = strnlen(text, textLimit);
    if (length > Size - 1 - used) length = Size - 1 - used;
    std::memcpy(out.data() + used, text, length);
    out[used + length] = '\0';
}

// An index outside the table appends nothing, because NameAt then gives an empty text.
template <size_t Slots, size_t Size, size_t OutSize>
void AppendName(std::array<char, OutSize>& out, const std::array<std::array<char, Size>, Slots>& table, int32_t i) {
    Append(out, NameAt(table, i), Size);
}

bool HoldsTwoHanded(const BattleItem* item) {
    return item && HeldTwoHanded(item->Type().itemNumber, item->Type().twoHanded);
}

int32_t ItemWeight(const BattleItem* item) {
    if (!item) return 0;
    // The filler of extra cells weighs what item type 0 weighs.
    if (item == &gCellFillerItem) return gGame.ItemTypeFor(kTypeCellFiller)->weight;
    return item->Weight(gGame);
}

}  // namespace

bool Unit::HasTypeFlag(int flag) const {
    if (unitType >= kUnitTypeCount || flag < 0 || flag > kTypeFlagMelee) return false;
    return gUnitTypeFlags[unitType][static_cast<size_t>(flag)] != 0;
}

// Fills the record but not the category, which needs the finished statistics; CreateUnit computes
// it next.
void Unit::Recruit(uint8_t base) {
    unitType = kUnitArmour0;
    female = Random(3) == 0 ? 1 : 0;
    look = Random(4);
    spottedCount = 0;
    seenCount = 0;
    craft = kCraftNone;
    psiTraining = 0;
    crashVictim = 0;
    baseSlot = base;
    rank = 0;
    missions = 0;
    fatalWounds = 0;
    kills = 0;
    damageTaken = 0;

    name.fill(0);
    if (female) {
        AppendName(name, gFirstNames, kMaleFirstNames + Random(kFemaleFirstNames));
    } else {
        AppendName(name, gFirstNames, Random(kMaleFirstNames));
    }
    Append(name, " ");
    if (female) {
        const int32_t d = Random(kFemaleLastNameDraw);
        // Draws 0..16 are used as they are; 17..23 move up by 47 to the female forms, so 17 gives
        // 64 and 23 gives 70.
        AppendName(name, gLastNames, d <= kLastSharedLastName ? d : kFemaleLastNameShift + d);
    } else {
        AppendName(name, gLastNames, Random(kPlainLastNames));
    }

    maxTimeUnits = static_cast<uint16_t>(50 + Random(10));
    maxEnergy = static_cast<uint16_t>(40 + Random(30));
    maxHealth = static_cast<uint16_t>(40 + Random(20));
    bravery = static_cast<uint16_t>(10 + Random(50));
    reactions = static_cast<uint16_t>(30 + Random(30));
    firingAccuracy = static_cast<uint16_t>(40 + Random(30));
    throwingAccuracy = static_cast<uint16_t>(30 + Random(20));
    strength = static_cast<uint16_t>(20 + Random(60));
    psiSkill = static_cast<uint16_t>(10 + Random(20));
    psiStrength = static_cast<uint16_t>(1 + Random(100));

    stun = 0;
    armour = 0;
    health = maxHealth;
    psiCapable = 0;
    psiDays = 0;
    // Clears the down bit alone; the other flag bits stay as they were.
    flags &= static_cast<uint8_t>(~kUnitDown);
    spareClips = 1;
    resistances.fill(1);
    // Has to follow the rolls above, since it copies their results.
    hireStats = {maxTimeUnits, maxHealth, bravery,  reactions, firingAccuracy,
                 throwingAccuracy, psiSkill, strength, maxEnergy};
    loadoutStored = 0;
    loadoutItemTypes.fill(0);
    loadoutClipTypes.fill(0);
}

// The first three rules exclude one another, so their order does not matter. The three near-equal
// rules run only if those fail, and there a later match replaces an earlier one: a=50, b=48, c=46
// first gets 3 and then ends as 5, because a is above b and within 10 of c.
int32_t SoldierCategoryFor(int32_t a, int32_t b, int32_t c) {
    int32_t category = -1;
    if (a - b > 5 && a - c > 5) category = 0;
    if (b - c > 7 && b - a > 5) category = 1;
    if (c - b > 0 && c - a > 0) category = 2;
    if (category == -1) {
        if (std::abs(a - b) < 10) category = 3;
        if (std::abs(b - c) < 10 && b > a) category = 4;
        if (std::abs(a - c) < 10 && a > b) category = 5;
    }
    return category;
}

void Unit::ComputeCategory() {
    const int32_t a = (strength + maxEnergy + throwingAccuracy + maxTimeUnits) / 4;
    const int32_t b = (reactions + firingAccuracy) / 2;
    const int32_t c = (psiSkill + psiStrength + bravery) / 3;
    category = SoldierCategoryFor(a, b, c);
    if (category == -1) category = 3 + Random(3);
}

// Drops the tile and item pointers without touching the tile's occupant or deleting the items, so
// the unit should already be off the map.
void Unit::ResetForBattle(uint8_t newFacing) {
    facing = newFacing;
    animationSteps = {};
    flags &= kUnitKeptFlags;
    tile = nullptr;
    pose = kPoseStanding;
    crashVictim = 0;
    handA = nullptr;
    handB = nullptr;
    for (UnitPocket& p : pockets) p.items = {};
    beltItems = {};
    backpackItems = {};
    // The fillers go back in before the weight is computed, because they count towards it.
    beltItems[kMissingBeltCell1] = &gCellFillerItem;
    beltItems[kMissingBeltCell2] = &gCellFillerItem;

    ComputeCarriedWeight();
    timeUnits = maxTimeUnits;
    morale = 100;
    energy = maxEnergy;
    health = maxHealth;
    stun = 0;
    fatalWounds = 0;
    spareClips = 1;
    spottedCount = 0;
    seenCount = 0;
    spottedMark = 0;

    armourPoints = unitType == kUnitArmour2 ? 100 : unitType == kUnitFlyingArmour ? 150 : 0;
    // Soldiers and tanks start without automatic reloads; the types above them keep the one set
    // earlier.
    if (unitType <= kLastTankType) spareClips = 0;
}

// Down wins over firing, and firing over what is carried. Otherwise the base pose 0..4 gets 5 or
// 10 added: walking with a two-handed item is 3 + 10 = 13, and the highest sum, 14, stays below
// the firing poses.
void Unit::UpdatePose() {
    if (HasFlag(kUnitDown)) {
        pose = kPoseDown;
        return;
    }
    if (HasFlag(kUnitFiring)) {
        pose = HasFlag(kUnitKneeling)   ? kPoseFiringKneeling
               : HasFlag(kUnitAirborne) ? kPoseFiringAirborne
                                        : kPoseFiringStanding;
        return;
    }
    const bool walking = HasFlag(kUnitWalking);
    uint8_t p = 0;
    if (HasFlag(kUnitKneeling)) {
        p = kPoseKneeling;
    } else if (HasFlag(kUnitAirborne)) {
        p = walking ? kPoseFlying : kPoseHovering;
    } else {
        p = walking ? kPoseWalking : kPoseStanding;
    }
    if (HoldsTwoHanded(handA) || HoldsTwoHanded(handB)) {
        p += kPoseTwoHandsOffset;
    } else if (handA || handB) {
        p += kPoseOneHandOffset;
    }
    pose = p;
}

// The size comes from the current type, so a unit whose type has just changed should have its tile
// nulled first, or the wrong footprint is cleared.
void Unit::PlaceOnTiles(int32_t x, int32_t y, int32_t level) {
    const bool large = IsLarge();
    // The neighbours go through the grid lookup, so a footprint that hangs
    // over the map's east or south edge touches only the tiles that exist.
    if (tile) {
        // The old tiles are cleared before the new ones are set: when a large unit moves by one
        // tile the two footprints overlap, and clearing last would erase it from the shared tiles.
        tile->SetOccupant(nullptr);
        if (large) {
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
                if (Tile* t = gGame.TileAt(tile->x + dx, tile->y + dy, tile->level)) t->SetOccupant(nullptr);
        }
    }
    tile = gGame.TileAt(x, y, level);
    // A target off the map leaves the unit on no tile, as it has already left the old one.
    if (!tile) return;
    tile->SetOccupant(this);
    if (large) {
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            if (Tile* t = gGame.TileAt(x + dx, y + dy, level)) t->SetOccupant(this);
    }
}

// Returns the unit's own buffer, which the next call on the same unit overwrites. Soldiers read
// rank, then name; aliens with a rank read name, then rank; the rest show the name alone.
const char* Unit::FormatDisplayName() {
    displayName.fill(0);
    if (unitType <= kLastSoldierType) {
        AppendName(displayName, gSoldierRankNames, rank);
        Append(displayName, ": ");
        Append(displayName, name.data(), name.size());
    } else if ((unitType >= kUnitVorlan && unitType <= kUnitLumarch) || unitType == kUnitXTrod ||
               unitType >= kUnitTypeCount) {
        Append(displayName, name.data(), name.size());
        Append(displayName, " - ");
        AppendName(displayName, gAlienRankNames, rank);
    } else {
        Append(displayName, name.data(), name.size());
    }
    return displayName.data();
}

// Adds up cell by cell from a base of 1. The two missing belt cells count as well: with a filler
// weight of 2, a unit carrying nothing comes to 1 + 2 + 2 = 5.
void Unit::ComputeCarriedWeight() {
    int32_t weight = 1 + ItemWeight(handA) + ItemWeight(handB);
    for (const UnitPocket& p : pockets)
        for (const BattleItem* item : p.items) weight += ItemWeight(item);
    for (const BattleItem* item : beltItems) weight += ItemWeight(item);
    for (const BattleItem* item : backpackItems) weight += ItemWeight(item);
    carriedWeight = static_cast<uint16_t>(weight);
}

Unit* GameObject::CreateUnit(uint8_t base) {
    // A full table takes no one: nothing is drawn and no id is used up.
    if (unitCount >= kMaxUnits) return nullptr;
    Unit* unit = new Unit();
    unit->id = gNextUnitId++;
    unit->Recruit(base);
    unit->ComputeCategory();
    allUnits[unitCount++] = unit;
    return unit;
}
