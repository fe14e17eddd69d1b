// A soldier, tank, alien or civilian: its state in a battle, its statistics,
// its equipment and the lists of what it sees. Every unit lives in the game
// object's all-units table; the battle lists and the tiles only point at it.
#pragma once

#include <array>
#include <cstdint>

#include "battle/unit_tables.h"

struct BattleItem;
struct Tile;
enum class DamagePath : uint8_t;

enum UnitSide : uint8_t {
    kSidePlayer = 0,
    kSideAlien = 1,        // civilians too
    kSideOutOfPlay = 4,
};
// Sides below this one are in play.
constexpr uint8_t kFirstSideOutOfPlay = 3;

enum UnitStateFlag : uint8_t {
    kUnitKneeling = 0x01,
    kUnitWalking = 0x02,
    kUnitFiring = 0x04,     // in the firing pose
    kUnitAirborne = 0x10,   // flying above the floor
    kUnitDown = 0x20,       // dead or unconscious
};
// The flags a battle reset keeps.
constexpr uint8_t kUnitKeptFlags = 0xC0;

// Poses select the sprite frames: a base pose, + 5 holding something,
// + 10 holding it with both hands; then the firing poses and down.
enum UnitPose : uint8_t {
    kPoseKneeling = 0,
    kPoseStanding = 1,
    kPoseHovering = 2,
    kPoseWalking = 3,
    kPoseFlying = 4,
    kPoseOneHandOffset = 5,
    kPoseTwoHandsOffset = 10,
    kPoseFiringKneeling = 15,
    kPoseFiringStanding = 16,
    kPoseFiringAirborne = 17,
    kPoseDown = 18,
};
constexpr int kPoseCount = 19;

constexpr uint8_t kCraftNone = 255;
constexpr uint8_t kCraftHospital = 254;

constexpr int kMaxSeenUnits = 30;
constexpr int kMaxSpottedUnits = 60;
constexpr int kUnitNameBytes = 40;
constexpr int kDisplayNameBytes = 256;
constexpr int kResistances = 5;
constexpr int kHireStats = 9;
constexpr int kPockets = 4;
constexpr int kPocketCells = 2;
constexpr int kBeltColumns = 4;
constexpr int kBeltCells = 8;             // index = column + 4 x row
constexpr int kBackpackColumns = 3;
constexpr int kBackpackCells = 9;         // index = 3 x row + column
constexpr int kLoadoutCells = 25;
// The belt cells (1, 1) and (2, 1) do not exist; they always hold the cell
// filler.
constexpr int kMissingBeltCell1 = 1 + kBeltColumns * 1;
constexpr int kMissingBeltCell2 = 2 + kBeltColumns * 1;

// Recruits' first names: 0..69 male, 70..87 female; last names: 0..63 for
// everyone, 64..70 the female forms of 17..23.
constexpr int kMaleFirstNames = 70;
constexpr int kFemaleFirstNames = 18;
constexpr int kPlainLastNames = 64;
constexpr int kFemaleLastNameDraw = 24;
constexpr int kLastSharedLastName = 16;
constexpr int kFemaleLastNameShift = 47;

// One two-cell pocket; the origin column tells which cell holds the pointer
// of an item that fills both.
struct UnitPocket {
    std::array<BattleItem*, kPocketCells> items{};
    std::array<uint8_t, kPocketCells> originColumns{};
};

struct Unit {
    uint8_t flags = 0;                    // UnitStateFlag; bits 6, 7 outlive a battle
    uint8_t facing = 0;                   // 0 north, clockwise to 7
    uint16_t timeUnits = 0;
    uint16_t energy = 0;
    uint16_t health = 0;
    uint8_t morale = 0;                   // 0..100
    Tile* tile = nullptr;                 // the north-west tile of a large unit; null off the map
    uint8_t pose = 0;                     // UnitPose
    std::array<uint8_t, 2> animationSteps{};
    uint8_t nextState = 0;
    uint8_t side = kSidePlayer;           // UnitSide
    uint16_t stun = 0;
    uint8_t seenCount = 0;
    std::array<Unit*, kMaxSeenUnits> seen{};
    uint8_t spottedMark = 0;
    uint8_t psiTraining = 0;              // 1 while assigned to psi training
    int32_t look = 0;                     // 0..3, a soldier's appearance
    int32_t female = 0;
    uint8_t unitType = kUnitArmour0;      // UnitType
    uint16_t maxTimeUnits = 0;
    uint16_t maxHealth = 0;
    uint16_t bravery = 0;
    uint16_t reactions = 0;
    uint16_t firingAccuracy = 0;
    uint16_t throwingAccuracy = 0;
    uint16_t psiSkill = 0;
    uint16_t psiStrength = 0;
    uint16_t strength = 0;
    uint16_t maxEnergy = 0;
    uint8_t baseSlot = 0;
    uint8_t craft = 0;                    // craft index; kCraftNone, kCraftHospital
    uint16_t missions = 0;
    std::array<char, kUnitNameBytes> name{};
    uint8_t rank = 0;                     // soldier rank, or alien rank (2 ordinary)
    // As first rolled: maximum TU, maximum health, bravery, reactions,
    // firing, throwing, psi skill, strength, maximum energy.
    std::array<uint16_t, kHireStats> hireStats{};
    uint8_t fatalWounds = 0;
    uint8_t hospitalDays = 0;
    uint8_t armour = 0;
    int16_t kills = 0;
    std::array<uint8_t, kResistances> resistances{};   // by damage kind
    BattleItem* handA = nullptr;          // drawn on the screen's left
    BattleItem* handB = nullptr;
    std::array<UnitPocket, kPockets> pockets{};
    std::array<BattleItem*, kBeltCells> beltItems{};
    std::array<uint8_t, kBeltCells> beltOriginColumns{};
    std::array<uint8_t, kBeltCells> beltOriginRows{};
    std::array<BattleItem*, kBackpackCells> backpackItems{};
    std::array<uint8_t, kBackpackCells> backpackOriginColumns{};
    std::array<uint8_t, kBackpackCells> backpackOriginRows{};
    uint8_t spareClips = 0;               // automatic reloads left
    uint16_t carriedWeight = 0;
    uint8_t psiCapable = 0;
    uint8_t psiDays = 0;
    int32_t armourPoints = 0;             // absorbs damage first
    int32_t category = 0;                 // soldier category 0..5
    uint8_t scannerMark = 0;
    uint8_t hitByExplosion = 0;           // by the running impact
    uint8_t turnRecoveryDone = 0;
    uint8_t crashVictim = 0;              // dies in the crash of its ZAV
    int32_t damageTaken = 0;
    int32_t id = 0;
    uint8_t aiDone = 0;
    std::array<Unit*, kMaxSpottedUnits> spottedUnits{};
    int32_t spottedCount = 0;
    std::array<char, kDisplayNameBytes> displayName{};
    int32_t saveSerial = 0;
    uint8_t returnsHome = 0;              // leaves the battle with the squad
    uint8_t loadoutStored = 0;            // the remembered equipment
    std::array<uint16_t, kLoadoutCells> loadoutItemTypes{};
    std::array<uint8_t, kLoadoutCells> loadoutClipTypes{};
    // Pixel offsets of a stepping or climbing unit.
    int32_t drawOffsetX = 0;
    int32_t drawOffsetY = 0;
    int32_t verticalOffset = 0;

    bool IsPlayerSide() const { return side == kSidePlayer; }
    bool InPlay() const { return side < kFirstSideOutOfPlay; }
    // Types past the tables have none of the type flags.
    bool HasTypeFlag(int flag) const;
    bool IsLarge() const { return HasTypeFlag(kTypeFlagLarge); }
    bool Flies() const { return HasTypeFlag(kTypeFlagFlies); }
    bool HasFlag(uint8_t flag) const { return (flags & flag) != 0; }

    // A new soldier of the base: sex, look, name and statistics drawn in
    // that order.
    void Recruit(uint8_t base);
    // The soldier category from the statistics (a draw only in the
    // fallback).
    void ComputeCategory();
    void ResetForBattle(uint8_t newFacing);
    void UpdatePose();
    // Leaves the old tile(s) and stands on (x, y, level); a large unit takes
    // the tiles east, south and south-east of it too, those on the map.
    void PlaceOnTiles(int32_t x, int32_t y, int32_t level);
    const char* FormatDisplayName();
    void ComputeCarriedWeight();

    // Action-queue appenders; the caller starts the queue.
    void QueueTurn(int32_t newFacing);
    // No entry for the unit's own tile.
    void QueueTurnTowards(int32_t x, int32_t y);
    void QueueStep(int32_t direction, int32_t levelChange);
    void QueueLevelChange(int32_t levelChange);
    void QueueStandUp();
    void QueueStopWalking();
    // Goes right behind the running entry while the queue plays.
    void QueueCollapse(uint8_t kind);

    // After an impact destroyed floors.
    void Fall();
    // What a close-range action does to its target.
    void CloseRangeEffect(Unit* target, BattleItem* item, int32_t mode);
    // The body and the mind (battle/unit_states.cpp).
    // Damage of `power` against the armour, with the resistance byte given
    // (armour points first, then health, wounds); returns what it cost.
    // The collapse check is the caller's.
    int32_t TakeDamage(int32_t power, int32_t resistance, DamagePath path);
    // Stun at or above health queues the collapse (a large unit only with no
    // health left); a non-zero explosion collapses at once.
    void CheckCollapse(uint8_t explosion);
    void QueueGetUp();
    void QueueLeaveFiringPose();
    // A turn to a facing drawn from the eight.
    void QueueRandomTurn();
    // The combat orders. With fewer time units than the cost the unit says
    // so and nothing is queued. A shot order is a turn, one fire entry and
    // its wait per shot (3 for auto, the game object's shot count for a
    // guided shot, 1 otherwise, never more than the weapon holds), then
    // the end of the firing pose.
    void QueueShot(BattleItem* item, int32_t mode, int32_t x, int32_t y, int32_t level, int32_t cost,
                   int32_t accuracy);
    void QueueThrow(BattleItem* item, int32_t x, int32_t y, int32_t level, int32_t cost, int32_t accuracy);
    void QueueCloseAction(Unit* target, BattleItem* item, int32_t cost, int32_t mode);
    // A fit of panic: a berserk burst of snap shots round the unit, or a
    // run to a random tile with its hands dropped.
    void Panic();
    // Once per turn: wounds bleed, stun wears off or grows in smoke, a
    // knocked-out unit may wake, mind control ends, morale comes back.
    void RecoverAtTurnStart();
    // Everything carried goes to the unit's tile.
    void DropAll();
    bool IsDown() const { return HasFlag(kUnitDown); }
    bool IsSoldier() const { return unitType <= kLastSoldierType; }
    bool IsSoldierOrTank() const { return unitType <= kLastTankType; }
    bool IsTank() const { return unitType > kLastSoldierType && unitType <= kLastTankType; }
    bool IsCivilian() const { return unitType == kUnitCivilianFemale || unitType == kUnitCivilianMale; }
};

// The soldier category of the statistic averages A (strength, energy,
// throwing, TU), B (reactions, firing) and C (psi skill, psi strength,
// bravery); -1 when no rule matches.
int32_t SoldierCategoryFor(int32_t a, int32_t b, int32_t c);

extern int32_t gNextUnitId;
