// A handful of entries of each per-type unit table, typed in from the tables
// of unit types, statistics and muzzle offsets: a slip in transcribing them
// shows here.
#include "battle/unit_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Each row is one unit type, and its number is used directly as the index into all four tables, so
// a table with an entry missing or added in the middle shows up as wrong values from that type on.
TEST(UnitTables, FlagsSpriteSetsCorpsesAndDeathSounds) {
    struct Row {
        int type;
        std::array<uint8_t, 4> flags;   // flies, large, hand weapons, melee
        const char* sprites;
        int corpse;
        int deathSound;
    };
    for (const Row& r : {
             Row{0, {0, 0, 1, 0}, "kvar_0", 70, 0},
             Row{3, {1, 0, 1, 0}, "kvar_3", 72, 0},
             Row{5, {0, 1, 0, 0}, "tanks", 75, 18},
             Row{8, {1, 1, 0, 0}, "tanks", 76, 18},
             Row{10, {0, 0, 1, 0}, "brakk", 62, 25},
             Row{12, {0, 0, 1, 0}, "ophrin", 60, 24},
             Row{13, {1, 0, 1, 0}, "lumarch", 63, 23},
             Row{14, {0, 0, 0, 1}, "klix", 65, 28},
             Row{16, {0, 0, 0, 1}, "civf", 74, 22},
             Row{17, {0, 0, 0, 1}, "civm", 73, 0},
             Row{18, {1, 1, 0, 0}, "orbix", 99, 18},
             Row{20, {0, 1, 0, 1}, "x_fang", 66, 18},
             Row{22, {0, 0, 0, 0}, "zombie", 0, 29},
         }) {
        // The checks below are the same lines for each row, so without this trace a failure would
        // not tell which unit type it belongs to.
        SCOPED_TRACE(r.type);
        const size_t t = static_cast<size_t>(r.type);
        EXPECT_EQ(gUnitTypeFlags[t], r.flags);
        // The names are compared as std::string because two char pointers would be compared by
        // address and not by their text.
        EXPECT_EQ(std::string(gUnitSpriteSetNames[t]), r.sprites);
        EXPECT_EQ(gCorpseItems[t], r.corpse);
        EXPECT_EQ(gDeathSounds[t], r.deathSound);
    }
}

// The sixteen numbers of a row are the nine from time units to armour, then five resistances, then
// firing and throwing. They are signed, so the -1 entries are compared as stored.
TEST(UnitTables, StatisticsOfTheNonSoldierKinds) {
    // TU, Str, Energy, Brav, Health, React, PsiSk, PsiSt, Armour, Res 1..5, Firing, Throwing
    struct Row {
        int type;
        std::array<int16_t, 16> stats;
    };
    for (const Row& r : {
             Row{9, {45, 30, 50, 30, 20, 20, -1, -1, 5, 0, 0, 0, 0, 0, 30, 40}},
             Row{10, {55, 70, 120, 30, 150, 30, 0, 0, 20, 50, 30, 20, 40, 50, 40, 50}},
             Row{13, {40, 30, 40, 60, 50, 45, -1, -1, 10, 10, 10, 10, 40, 10, 45, 35}},
             Row{15, {40, 10, 40, 20, 40, 0, 10, 10, 40, 0, 0, 0, 0, 0, 0, 0}},
             Row{18, {90, 100, -1, 1000, 200, 60, 0, 0, 30, 10, 10, 50, 50, 50, 60, 0}},
             Row{20, {80, 80, 160, 1000, 180, -1, 0, 0, 15, 10, 10, 0, 10, 10, 0, 0}},
             Row{21, {90, 100, -1, 1000, 200, 60, 0, 0, 40, 30, 30, 70, 50, 50, 60, 0}},
             Row{22, {45, 30, 50, 30, 150, 20, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
         }) {
        SCOPED_TRACE(r.type);
        // This table starts at kFirstStatType and not at type 0, so the type is shifted first. A
        // type below it would give a negative difference, which the cast turns into a huge index.
        EXPECT_EQ(gUnitTypeStats[static_cast<size_t>(r.type - kFirstStatType)], r.stats);
    }
}

TEST(UnitTables, MuzzleOffsetsByTypeWeaponAndFacing) {
    struct Entry {
        int type;
        uint8_t twoHanded;
        int facing;
        std::array<int16_t, 3> offset;
    };
    for (const Entry& e : {
             Entry{0, 0, 0, {5, -5, 3}},
             Entry{2, 0, 5, {-7, 7, 3}},
             Entry{11, 1, 2, {4, -4, -2}},
             Entry{13, 1, 7, {1, -1, 4}},
             Entry{9, 0, 2, {3, 0, -2}},
             Entry{9, 1, 7, {2, -2, 5}},
             Entry{4, 0, 2, {3, -4, -5}},
             Entry{8, 0, 6, {-5, 5, -2}},
             Entry{6, 1, 0, {0, 0, 0}},
             Entry{18, 1, 4, {0, 0, -3}},
             Entry{18, 0, 4, {0, 0, 0}},
             Entry{14, 1, 1, {0, 0, 0}},
             Entry{21, 0, 3, {0, 0, 0}},
             // Any byte but 1 counts as not two-handed; an unknown type shoots from the centre.
             Entry{9, 2, 1, {5, -5, -1}},
             Entry{23, 0, 0, {0, 0, 0}},
         }) {
        // The cast to int is needed because a uint8_t is streamed as a character and would print
        // as an unreadable byte.
        SCOPED_TRACE(testing::Message() << e.type << " " << int(e.twoHanded) << " " << e.facing);
        const MuzzleOffset& m = MuzzleRowFor(static_cast<uint32_t>(e.type), e.twoHanded)[static_cast<size_t>(e.facing)];
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separators between its own arguments.
        EXPECT_EQ((std::array<int16_t, 3>{m.x, m.y, m.z}), e.offset);
    }
}

// A small unit's shape is its base plus the facing: type 12 facing 7 gives 32 + 7 = 39. Type 20 is
// flagged large, so facing 2 gives 48 + 4 x 2 = 56. Types 4 and 18 both count from 80: 80 + 12 =
// 92 and 80 + 28 = 108.
TEST(UnitTables, ShapesFollowFromTheBasesOfTheirTypes) {
    struct Entry {
        int type;
        int facing;
        int kneeling;
        int shape;
    };
    for (const Entry& e : {
             Entry{0, 3, 0, 3}, Entry{0, 3, 1, 11},    // soldiers kneel on shapes 8 higher
             Entry{9, 5, 0, 21}, Entry{9, 5, 1, 21},   // others do not
             Entry{12, 7, 0, 39}, Entry{15, 1, 0, 41}, Entry{20, 2, 0, 56},
             Entry{4, 3, 1, 92}, Entry{18, 7, 0, 108},  // large: base + 4 x facing
         }) {
        SCOPED_TRACE(testing::Message() << e.type << " " << e.facing << " " << e.kneeling);
        EXPECT_EQ(gUnitShapeIndex[static_cast<size_t>(e.type)][static_cast<size_t>(e.facing)]
                                 [static_cast<size_t>(e.kneeling)],
                  e.shape);
    }
}

}  // namespace
