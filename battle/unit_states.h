// A unit as a body and a mind in a battle: damage, collapse, going out of
// play with its body, getting up, recovery, falls, panic and the close-range
// effects. The rules are members of Unit (battle/unit.h) and of the action
// queue; this header holds their tables and the shared helpers.
#pragma once

#include <array>
#include <cstdint>

#include "battle/unit_tables.h"

struct BattleItem;
struct GameObject;
struct ItemType;
struct Tile;
struct Unit;

// How a hit arrives: a direct hit draws up to half the damage off and
// wounds any unit; a blast or a hit on a body draws up to a quarter off and
// wounds only small units.
enum class DamagePath : uint8_t {
    kDirect,
    kBlast,
};

// The resistance byte a direct hit of a damage kind tests.
inline constexpr std::array<uint8_t, 6> kDirectHitResistance = {4, 2, 1, 3, 0, 4};
constexpr int32_t DirectHitResistance(int32_t damageKind) {
    return damageKind >= 0 && damageKind < 6 ? kDirectHitResistance[static_cast<size_t>(damageKind)] : 4;
}
constexpr int32_t kResistanceBlast = 2;
constexpr int32_t kResistanceFire = 0;

constexpr uint8_t kMaxFatalWounds = 255;
constexpr uint16_t kMaxStun = 65535;
constexpr int32_t kMaxMorale = 100;
constexpr float kFallDamagePerLevel = 0.4f;

// The bodies of the large types, quarter by quarter: north-west, north-east,
// south-west, south-east tile. Types without a row leave one body item.
struct BodyQuarters {
    uint8_t type = 0;
    std::array<uint16_t, 4> items{};
};
inline constexpr std::array<BodyQuarters, 8> kBodyQuarters = {{
    {4, {75, 125, 126, 127}},
    {5, {75, 125, 126, 127}},
    {6, {75, 125, 126, 127}},
    {7, {76, 128, 129, 130}},
    {8, {76, 128, 129, 130}},
    {18, {99, 134, 135, 136}},
    {20, {66, 131, 132, 133}},
    {21, {69, 137, 138, 139}},
}};
constexpr int32_t kFirstBodyQuarterItem = 125;
constexpr int32_t kLastBodyQuarterItem = 139;

// Texts of the unit states.
enum UnitStateText : int32_t {
    kTextHealedWounds = 8,
    kTextHealed = 13,
    kTextMoraleRaised = 14,
    kTextUnconscious = 15,
    kTextUnconsciousFemale = 16,
    kTextPsiSucceeded = 37,
    kTextPsiFailed = 38,
    kTextWakesUp = 39,
    kTextWakesUpFemale = 40,
    kTextKilled = 41,
    kTextKilledFemale = 42,
    kTextRevived = 46,
    kTextBackInControl = 52,
    kTextBackInControlFemale = 53,
    kTextMindControlled = 54,
    kTextTankDestroyed = 1067,
};
constexpr int32_t kFemaleDeathSound = 22;

// Morale as the rules compute it, signed, kept to 0..100.
uint8_t ClampMorale(int32_t morale);
// Bravery as a divisor: a 0 (only a bad save has one) counts as 1.
int32_t BraveryDivisor(const Unit& unit);
// Adds to a stat of the template, never below 0.
uint16_t SpreadStat(int32_t value, int32_t spread);

// A battle message with the unit's display name before the text.
void AnnounceUnit(GameObject& game, Unit& unit, int32_t textId);

// The unit's side lists: takes it out of the player and the alien list.
void LeaveSideLists(GameObject& game, Unit& unit);
// Appends it to the player (side 0) or alien list; false when that list is
// full, and then nothing changes.
bool JoinSideList(GameObject& game, Unit& unit, uint8_t side);
// The selected unit went: the first of the player's list takes its place.
void SelectFirstOwnUnit(GameObject& game);

// A unit becomes another type of the alien side (a zombie's victim, the
// klix a zombie leaves): the template's statistics, four of them spread by
// -10..+9, and its name. Its health stays.
void BecomeType(Unit& unit, uint8_t type, uint16_t timeUnits);

// The item that stands for the unit's body on its tile, or null.
BattleItem* BodyItemOf(Unit& unit);
