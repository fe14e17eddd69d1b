// The random ranges of the aliens a battle creates, seen at their extremes
// over many seeded starts: the counts per mission kind, the spread of the
// statistics and the random psi values; and the statistics taken as listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <vector>

#include "bases/bases.h"
#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/unit.h"
#include "platform/random.h"
#include "tests/support/battle_fixture.h"

namespace {

using namespace battletest;

// The lowest and highest of what was seen.
struct Range {
    int low = INT_MAX;
    int high = INT_MIN;
    void Add(int v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    bool operator==(const Range& o) const { return low == o.low && high == o.high; }
};

std::ostream& operator<<(std::ostream& out, const Range& r) { return out << r.low << ".." << r.high; }

constexpr int kSeeds = 60;

// A base whose access lift is in the middle, with a stores facility east
// of it and a quarters facility below.
std::array<uint8_t, 36> SmallBase() {
    std::array<uint8_t, 36> layout{};
    layout.fill(kDefenceBlockEmpty);
    layout[2 * 6 + 2] = 0;
    layout[2 * 6 + 3] = 7;
    layout[3 * 6 + 2] = 1;
    return layout;
}

enum class Kind { kTerror, kBaseDefence, kAlienBase };

// Starts the mission with the race set 0 (Vorlan, and orbix as the second
// race) and returns the aliens it made, in the reserve or on the map.
std::vector<const Unit*> Start(Kind kind, uint32_t seed) {
    CloseBattle(1);
    gBases.baseCount = 0;
    SeedRandom(seed);
    AddBase(0);
    AddCraft(0);
    switch (kind) {
        case Kind::kTerror:
            RecruitSquad(1, 0);
            TerrorMission(kPlane, 0);
            break;
        case Kind::kBaseDefence:
            RecruitSquad(1, 255);
            BaseDefenceMission(0, SmallBase());
            break;
        case Kind::kAlienBase:
            RecruitSquad(1, 0);
            AlienBaseMission(0);
            break;
    }
    StartBattle(0);
    std::vector<const Unit*> made(gGame.alienUnits.begin(), gGame.alienUnits.begin() + gGame.alienCount);
    made.insert(made.end(), gGame.reserveAliens.begin(), gGame.reserveAliens.begin() + gGame.reserveCount);
    return made;
}

using AlienCreation = BattleFixture;

TEST_F(AlienCreation, AlienCountsCoverTheirWholeRangeAndNoMore) {
    // Typed in from the counts of the alien creation: the main race (Vorlan),
    // the second (the orbix, large, takes the second count) and the civilians.
    struct Case {
        Kind kind;
        Range vorlan, orbix, civilians;
    };
    for (const Case& c : {Case{Kind::kTerror, {11, 15}, {3, 5}, {5, 9}},
                          Case{Kind::kBaseDefence, {11, 15}, {1, 3}, {0, 0}},
                          Case{Kind::kAlienBase, {16, 20}, {2, 4}, {0, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Range vorlan, orbix, civilians;
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            std::map<int, int> byType;
            for (const Unit* u : Start(c.kind, seed)) byType[u->unitType]++;
            vorlan.Add(byType[kUnitVorlan]);
            orbix.Add(byType[kUnitOrbix]);
            civilians.Add(byType[kUnitCivilianFemale] + byType[kUnitCivilianMale]);
        }
        EXPECT_EQ(vorlan, c.vorlan);
        EXPECT_EQ(orbix, c.orbix);
        EXPECT_EQ(civilians, c.civilians);
    }
}

TEST_F(AlienCreation, AlienStatisticsSpreadByMinusTenToNineAndPsiRollsThirtyTo79) {
    // Vorlan, typed in: health 20, bravery 30, reactions 20, strength 30;
    // psi skill and strength random.
    Range health, bravery, reactions, strength, psiSkill, psiStrength;
    int vorlans = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        for (const Unit* u : Start(Kind::kTerror, seed)) {
            if (u->unitType != kUnitVorlan) continue;
            ++vorlans;
            health.Add(u->maxHealth - 20);
            bravery.Add(u->bravery - 30);
            reactions.Add(u->reactions - 20);
            strength.Add(u->strength - 30);
            psiSkill.Add(u->psiSkill);
            psiStrength.Add(u->psiStrength);
        }
    }
    ASSERT_GT(vorlans, 500);
    for (const Range* r : {&health, &bravery, &reactions, &strength}) EXPECT_EQ(*r, (Range{-10, 9}));
    EXPECT_EQ(psiSkill, (Range{30, 79}));
    EXPECT_EQ(psiStrength, (Range{30, 79}));
}

TEST_F(AlienCreation, TheUnspreadStatisticsAreTheTypesAsListed) {
    // Typed in from the statistics of the non-soldier kinds: TU, energy,
    // firing, throwing, armour, the five resistances; fixed psi values.
    struct Row {
        uint8_t type;
        int tu, energy, firing, throwing, armour;
        std::array<int, 5> resistances;
        int psiSkill, psiStrength;   // -1: random
    };
    const std::vector<Row> rows = {
        {kUnitVorlan, 45, 50, 30, 40, 5, {0, 0, 0, 0, 0}, -1, -1},
        {kUnitOrbix, 90, -1, 60, 0, 30, {10, 10, 50, 50, 50}, 0, 0},
        {kUnitCivilianFemale, 45, 50, 0, 0, 5, {0, 0, 0, 0, 0}, 0, 0},
        {kUnitCivilianMale, 45, 50, 0, 0, 5, {0, 0, 0, 0, 0}, 0, 0},
    };
    std::map<int, int> seen;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        for (const Unit* u : Start(Kind::kTerror, seed)) {
            for (const Row& r : rows) {
                if (u->unitType != r.type) continue;
                SCOPED_TRACE(static_cast<int>(r.type));
                ++seen[r.type];
                EXPECT_EQ(u->maxTimeUnits, r.tu);
                if (r.energy >= 0) {
                    EXPECT_EQ(u->maxEnergy, r.energy);
                }
                EXPECT_EQ(u->firingAccuracy, r.firing);
                EXPECT_EQ(u->throwingAccuracy, r.throwing);
                EXPECT_EQ(u->armour, r.armour);
                for (size_t i = 0; i < 5; ++i) EXPECT_EQ(u->resistances[i], r.resistances[i]) << i;
                if (r.psiSkill >= 0) {
                    EXPECT_EQ(u->psiSkill, r.psiSkill);
                    EXPECT_EQ(u->psiStrength, r.psiStrength);
                }
            }
        }
    }
    EXPECT_GT(seen[kUnitVorlan], 0);
    EXPECT_GT(seen[kUnitOrbix], 0);
    EXPECT_GT(seen[kUnitCivilianFemale] + seen[kUnitCivilianMale], 0);
}

}  // namespace
