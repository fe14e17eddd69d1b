// The constant per-type tables of the units: what each kind of unit can do,
// what it is drawn with, what it leaves behind, how it sounds when it dies,
// the statistics of the non-soldier kinds, the voxel shape that stands for
// it and where its shots leave it. Index = unit type 0..22.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum UnitType : uint8_t {
    kUnitArmour0 = 0,          // soldier without armour
    kUnitArmour1 = 1,
    kUnitArmour2 = 2,
    kUnitFlyingArmour = 3,
    kUnitTankGun = 4,
    kUnitTankRockets = 5,
    kUnitTankBeam = 6,
    kUnitFlyingTankArc = 7,
    kUnitFlyingTankSeeker = 8,
    kUnitVorlan = 9,
    kUnitBrakk = 10,
    kUnitHovrel = 11,
    kUnitOphrin = 12,
    kUnitLumarch = 13,
    kUnitKlix = 14,
    kUnitGlomer = 15,
    kUnitCivilianFemale = 16,
    kUnitCivilianMale = 17,
    kUnitOrbix = 18,
    kUnitRokhul = 19,
    kUnitXFang = 20,
    kUnitXTrod = 21,
    kUnitZombie = 22,
};
constexpr int kUnitTypeCount = 23;
constexpr uint8_t kLastSoldierType = kUnitFlyingArmour;
constexpr uint8_t kLastTankType = kUnitFlyingTankSeeker;

// Bytes of a gUnitTypeFlags row.
enum UnitTypeFlag : int {
    kTypeFlagFlies = 0,
    kTypeFlagLarge = 1,            // stands on 2 x 2 tiles
    kTypeFlagHandWeapons = 2,
    kTypeFlagMelee = 3,
};

// flies, large, hand weapons, melee
inline constexpr std::array<std::array<uint8_t, 4>, kUnitTypeCount> gUnitTypeFlags = {{
    {0, 0, 1, 0},   // 0 soldier, armour 0
    {0, 0, 1, 0},   // 1 soldier, armour 1
    {0, 0, 1, 0},   // 2 soldier, armour 2
    {1, 0, 1, 0},   // 3 soldier, flying armour
    {0, 1, 0, 0},   // 4 tank
    {0, 1, 0, 0},   // 5 tank
    {0, 1, 0, 0},   // 6 tank
    {1, 1, 0, 0},   // 7 flying tank
    {1, 1, 0, 0},   // 8 flying tank
    {0, 0, 1, 0},   // 9 Vorlan
    {0, 0, 1, 0},   // 10 Brakk
    {1, 0, 1, 0},   // 11 Hovrel
    {0, 0, 1, 0},   // 12 Ophrin
    {1, 0, 1, 0},   // 13 Lumarch
    {0, 0, 0, 1},   // 14 klix
    {0, 0, 0, 1},   // 15 Glomer
    {0, 0, 0, 1},   // 16 civilian, female
    {0, 0, 0, 1},   // 17 civilian, male
    {1, 1, 0, 0},   // 18 orbix
    {0, 0, 0, 1},   // 19 Rokhul
    {0, 1, 0, 1},   // 20 x_fang
    {0, 1, 0, 0},   // 21 x_trod
    {0, 0, 0, 0},   // 22 zombie
}};

inline constexpr std::array<const char*, kUnitTypeCount> gUnitSpriteSetNames = {
    "kvar_0",
    "kvar_1",
    "kvar_2",
    "kvar_3",
    "tanks",
    "tanks",
    "tanks",
    "tanks",
    "tanks",
    "vorlan",
    "brakk",
    "hovrel",
    "ophrin",
    "lumarch",
    "klix",
    "glomer",
    "civf",
    "civm",
    "orbix",
    "rokhul",
    "x_fang",
    "x_trod",
    "zombie",
};

// Item type of the body a unit leaves.
inline constexpr std::array<uint16_t, kUnitTypeCount> gCorpseItems = {
    70,
    71,
    72,
    72,
    75,
    75,
    75,
    76,
    76,
    59,
    62,
    61,
    60,
    63,
    65,
    67,
    74,
    73,
    99,
    68,
    66,
    69,
    0,
};

// Sound played when the unit dies; 0 = none.
inline constexpr std::array<uint16_t, kUnitTypeCount> gDeathSounds = {
    0,
    0,
    0,
    0,
    18,
    18,
    18,
    18,
    18,
    24,
    25,
    25,
    24,
    23,
    28,
    23,
    22,
    0,
    18,
    23,
    18,
    18,
    29,
};

// Columns of a gUnitTypeStats row.
enum UnitStatColumn : int {
    kStatTimeUnits = 0,
    kStatStrength = 1,
    kStatEnergy = 2,
    kStatBravery = 3,
    kStatHealth = 4,
    kStatReactions = 5,
    kStatPsiSkill = 6,       // kStatRandom: random, and the unit is psi-capable
    kStatPsiStrength = 7,
    kStatArmour = 8,
    kStatResistance1 = 9,    // five columns, one per damage kind
    kStatFiring = 14,
    kStatThrowing = 15,
    kStatColumns = 16,
};
constexpr int16_t kStatRandom = -1;
constexpr uint8_t kFirstStatType = kUnitVorlan;

// The non-soldier kinds 9..22; row = unit type - kFirstStatType.
// TU, Str, Energy, Brav, Health, React, PsiSk, PsiSt, Armour, Res 1..5, Firing, Throwing
inline constexpr std::array<std::array<int16_t, kStatColumns>, kUnitTypeCount - kFirstStatType> gUnitTypeStats = {{
    {45, 30, 50, 30, 20, 20, -1, -1, 5, 0, 0, 0, 0, 0, 30, 40},            // 9
    {55, 70, 120, 30, 150, 30, 0, 0, 20, 50, 30, 20, 40, 50, 40, 50},      // 10
    {60, 50, 70, 40, 100, 40, 0, 0, 10, 10, 10, 0, 20, 10, 50, 50},        // 11
    {55, 45, 80, 40, 90, 40, 0, 0, 10, 0, 0, 50, 10, 10, 55, 40},          // 12
    {40, 30, 40, 60, 50, 45, -1, -1, 10, 10, 10, 10, 40, 10, 45, 35},      // 13
    {80, 60, 100, 40, 110, 0, 0, 0, 15, 5, 5, 20, 5, 5, 0, 0},             // 14
    {40, 10, 40, 20, 40, 0, 10, 10, 40, 0, 0, 0, 0, 0, 0, 0},              // 15
    {45, 30, 50, 30, 40, 20, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0},                // 16
    {45, 30, 50, 30, 40, 20, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0},                // 17
    {90, 100, -1, 1000, 200, 60, 0, 0, 30, 10, 10, 50, 50, 50, 60, 0},     // 18
    {40, 10, 40, 20, 40, 0, 10, 10, 0, 0, 0, 100, 0, 0, 0, 0},             // 19
    {80, 80, 160, 1000, 180, -1, 0, 0, 15, 10, 10, 0, 10, 10, 0, 0},       // 20
    {90, 100, -1, 1000, 200, 60, 0, 0, 40, 30, 30, 70, 50, 50, 60, 0},     // 21
    {45, 30, 50, 30, 150, 20, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0},               // 22
}};

// The shapes of "unitloft.dat" that stand for a unit in voxel tests: a
// small unit uses base + facing (+ 8 kneeling, soldiers only), a large one
// base + 4 x facing, to which each of its tiles adds its quarter (0
// north-west, 1 north-east, 2 south-west, 3 south-east).
inline constexpr std::array<uint16_t, kUnitTypeCount> gUnitShapeBases = {
    0,    // 0
    0,    // 1
    0,    // 2
    0,    // 3
    80,   // 4
    80,   // 5
    80,   // 6
    80,   // 7
    80,   // 8
    16,   // 9
    0,    // 10
    24,   // 11
    32,   // 12
    24,   // 13
    0,    // 14
    40,   // 15
    0,    // 16
    0,    // 17
    80,   // 18
    40,   // 19
    48,   // 20
    48,   // 21
    0,    // 22
};
constexpr int kUnitShapeCount = 112;
constexpr int kUnitShapeLayers = 12;

// [unit type][facing][0 standing, 1 kneeling]
using UnitShapeIndex = std::array<std::array<std::array<uint16_t, 2>, 8>, kUnitTypeCount>;
inline constexpr UnitShapeIndex gUnitShapeIndex = [] {
    UnitShapeIndex t{};
    for (int type = 0; type < kUnitTypeCount; ++type) {
        const uint16_t base = gUnitShapeBases[static_cast<size_t>(type)];
        const bool large = gUnitTypeFlags[static_cast<size_t>(type)][kTypeFlagLarge] != 0;
        for (int facing = 0; facing < 8; ++facing) {
            for (int kneeling = 0; kneeling < 2; ++kneeling) {
                int shape = large ? base + 4 * facing : base + facing;
                if (!large && kneeling && type <= kLastSoldierType) shape += 8;
                t[static_cast<size_t>(type)][static_cast<size_t>(facing)][static_cast<size_t>(kneeling)] =
                    static_cast<uint16_t>(shape);
            }
        }
    }
    return t;
}();

// Where a shot leaves its shooter, in voxels from the centre of its tile.
struct MuzzleOffset {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};
using MuzzleRow = std::array<MuzzleOffset, 8>;   // by facing

inline constexpr MuzzleRow kMuzzleNone{};
inline constexpr MuzzleRow kMuzzleArmedOneHand = {{{5, -5, 3}, {6, -6, 2}, {3, 0, 0}, {-1, 1, 0}, {-4, 4, 1}, {-7, 7, 3}, {-3, 3, 4}, {2, -2, 4}}};
inline constexpr MuzzleRow kMuzzleArmedTwoHands = {{{6, -6, 4}, {7, -7, 2}, {4, -4, -2}, {-1, 1, 0}, {-6, 6, 0}, {-7, 7, 3}, {-4, 4, 4}, {1, -1, 4}}};
inline constexpr MuzzleRow kMuzzleVorlanOneHand = {{{5, -5, 0}, {5, -5, -1}, {3, 0, -2}, {-3, 3, -2}, {-6, 6, -2}, {-5, 5, 0}, {-3, 3, 4}, {3, -3, 2}}};
inline constexpr MuzzleRow kMuzzleVorlanTwoHands = {{{7, -7, 2}, {7, -7, 0}, {4, -4, -3}, {-2, 2, -2}, {-6, 6, -2}, {-7, 7, 0}, {-6, 6, 4}, {2, -2, 5}}};
inline constexpr MuzzleRow kMuzzleTank = {{{5, -5, -1}, {3, -3, -5}, {3, -4, -5}, {0, 0, -4}, {-3, 3, -4}, {-3, 3, -5}, {-5, 5, -2}, {0, 0, 0}}};
inline constexpr MuzzleRow kMuzzleOrbix = {{{0, 0, -3}, {0, 0, -3}, {0, 0, -3}, {0, 0, -3}, {0, 0, -3}, {0, 0, -3}, {0, 0, -3}, {0, 0, -3}}};

// [unit type][the weapon's two-handed byte: 0 or 1][facing]
using MuzzleTable = std::array<std::array<MuzzleRow, 2>, kUnitTypeCount>;
inline constexpr MuzzleTable gMuzzleOffsets = {{
    {kMuzzleArmedOneHand, kMuzzleArmedTwoHands},     // 0
    {kMuzzleArmedOneHand, kMuzzleArmedTwoHands},     // 1
    {kMuzzleArmedOneHand, kMuzzleArmedTwoHands},     // 2
    {kMuzzleArmedOneHand, kMuzzleArmedTwoHands},     // 3
    {kMuzzleTank, kMuzzleNone},                      // 4
    {kMuzzleTank, kMuzzleNone},                      // 5
    {kMuzzleTank, kMuzzleNone},                      // 6
    {kMuzzleTank, kMuzzleNone},                      // 7
    {kMuzzleTank, kMuzzleNone},                      // 8
    {kMuzzleVorlanOneHand, kMuzzleVorlanTwoHands},   // 9
    {kMuzzleArmedOneHand, kMuzzleArmedTwoHands},     // 10
    {kMuzzleArmedOneHand, kMuzzleArmedTwoHands},     // 11
    {kMuzzleArmedOneHand, kMuzzleArmedTwoHands},     // 12
    {kMuzzleArmedOneHand, kMuzzleArmedTwoHands},     // 13
    {kMuzzleNone, kMuzzleNone},                      // 14
    {kMuzzleNone, kMuzzleNone},                      // 15
    {kMuzzleNone, kMuzzleNone},                      // 16
    {kMuzzleNone, kMuzzleNone},                      // 17
    {kMuzzleNone, kMuzzleOrbix},                     // 18
    {kMuzzleNone, kMuzzleNone},                      // 19
    {kMuzzleNone, kMuzzleNone},                      // 20
    {kMuzzleNone, kMuzzleNone},                      // 21
    {kMuzzleNone, kMuzzleNone},                      // 22
}};

// The row for a weapon's two-handed byte; any value but 1 counts as 0.
constexpr const MuzzleRow& MuzzleRowFor(uint32_t unitType, uint8_t twoHandedByte) {
    if (unitType >= static_cast<uint32_t>(kUnitTypeCount)) return kMuzzleNone;
    return gMuzzleOffsets[unitType][twoHandedByte == 1 ? 1 : 0];
}
