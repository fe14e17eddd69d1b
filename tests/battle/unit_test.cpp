// Units: recruits and their names, the soldier category, the battle reset,
// poses, standing on tiles (large units and the map edge), display names,
// carried weight, the bounded all-units table, and the demo shapes and
// sprite sets the units are drawn and hit with.
#include "battle/unit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <string>

#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "platform/byte_reader.h"
#include "platform/game_data.h"
#include "platform/random.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/demo_units.h"

namespace {

// Both the number of entries and the size of each are deduced from the table, so one function
// fills tables of different slot sizes.
template <size_t N, size_t S>
void FillNames(std::array<std::array<char, S>, N>& table, const char* prefix) {
    // The slot size S bounds the write, so a text that is too long is cut and still ends in a
    // terminator.
    for (size_t i = 0; i < N; ++i) std::snprintf(table[i].data(), S, "%s%zu", prefix, i);
}

// First names "F0".."F87", last names "L0".."L70": a name tells its indices.
void NumberedNameTables() {
    FillNames(gFirstNames, "F");
    FillNames(gLastNames, "L");
}

// Units made by CreateUnit are owned by the all-units table and are deleted here. The loop is
// bounded by the table size as well as by the count, so a count that is too high cannot lead it
// past the end.
void FreeUnits() {
    for (uint16_t i = 0; i < gGame.unitCount && i < kMaxUnits; ++i) delete gGame.allUnits[i];
    gGame.allUnits = {};
    gGame.unitCount = 0;
}

// TearDown runs even when an ASSERT leaves a test early, so the units of a failed test do not stay
// in the global table for the next one.
struct UnitTest : testing::Test {
    void TearDown() override { FreeUnits(); }
};

// "F12 L40" -> {12, 40}
std::pair<int, int> NameIndices(const Unit& u) {
    int first = -1, last = -1;
    // Both numbers must be read, or the indices stay at -1. This works only after
    // NumberedNameTables has filled the tables, since it relies on the F and L prefixes.
    EXPECT_EQ(std::sscanf(u.name.data(), "F%d L%d", &first, &last), 2) << u.name.data();
    return {first, last};
}

using UnitRecruit = UnitTest;

// Each range is a base plus a draw from 0 to span - 1: time units are 50 + 0..9, so 50 to 59, and
// psi strength is 1 + 0..99, so 1 to 100. A single seed would hardly touch the ends, so many are
// tried.
TEST_F(UnitRecruit, StatisticsStayInTheirRangesOverManySeeds) {
    NumberedNameTables();
    int females = 0;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        // The id counter is global and goes up with each unit, so it is set back for the check on
        // id 100 to hold for each seed.
        gNextUnitId = 100;
        Unit* u = gGame.CreateUnit(3);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->id, 100);
        EXPECT_EQ(gNextUnitId, 101);
        EXPECT_EQ(u->unitType, kUnitArmour0);
        EXPECT_EQ(u->baseSlot, 3);
        EXPECT_EQ(u->craft, kCraftNone);
        EXPECT_GE(u->look, 0);
        EXPECT_LE(u->look, 3);
        EXPECT_TRUE(u->female == 0 || u->female == 1);
        females += u->female;
        struct Range { uint16_t value; int low, high; };
        for (const Range& r : {Range{u->maxTimeUnits, 50, 59}, Range{u->maxEnergy, 40, 69},
                               Range{u->maxHealth, 40, 59}, Range{u->bravery, 10, 59}, Range{u->reactions, 30, 59},
                               Range{u->firingAccuracy, 40, 69}, Range{u->throwingAccuracy, 30, 49},
                               Range{u->strength, 20, 79}, Range{u->psiSkill, 10, 29}, Range{u->psiStrength, 1, 100}}) {
            EXPECT_GE(r.value, r.low);
            EXPECT_LE(r.value, r.high);
        }
        EXPECT_EQ(u->health, u->maxHealth);
        // The hire statistics are a copy in an order of their own, which differs from the order
        // they are rolled in: health comes second and energy last. Psi strength is not among them.
        const std::array<uint16_t, kHireStats> hire = {u->maxTimeUnits, u->maxHealth, u->bravery,
                                                       u->reactions, u->firingAccuracy, u->throwingAccuracy,
                                                       u->psiSkill, u->strength, u->maxEnergy};
        EXPECT_EQ(u->hireStats, hire);
        EXPECT_EQ(u->resistances, (std::array<uint8_t, kResistances>{1, 1, 1, 1, 1}));
        EXPECT_EQ(u->spareClips, 1);
        EXPECT_GE(u->category, 0);
        EXPECT_LE(u->category, 5);
        // Fields the roll does not set start at zero.
        EXPECT_EQ(u->tile, nullptr);
        EXPECT_EQ(u->handA, nullptr);
        EXPECT_EQ(u->armourPoints, 0);
        EXPECT_EQ(u->hospitalDays, 0);
        // The unit is freed within the loop, so that 600 recruits do not pile up in the bounded
        // table.
        FreeUnits();
    }
    // One in three, give or take.
    EXPECT_GT(females, 150);
    // With one chance in three, 600 recruits give about 200 women, and the limits leave 50 on
    // either side. The seeds are fixed, so the count is the same on each run.
    EXPECT_LT(females, 250);
}

// The recruit is rolled once by the game and once by hand from the same seed. Each draw moves the
// generator on, so a draw added, dropped or moved would shift the values after it and break the
// comparison.
TEST_F(UnitRecruit, DrawsSexLookNamesAndStatisticsInThatOrder) {
    NumberedNameTables();
    for (uint32_t seed : {7u, 99u, 12345u}) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        Unit u;
        u.Recruit(0);

        // Seeding again rewinds the generator to the first draw of the recruit above.
        SeedRandom(seed);
        const int female = Random(3) == 0 ? 1 : 0;
        const int look = Random(4);
        int first = 0, last = 0;
        if (female) {
            first = 70 + Random(18);
            const int d = Random(24);
            // Women draw from 24 last names. Draws 0 to 16 are used as they are, and 17 to 23 jump
            // to the female forms: 17 gives 47 + 17 = 64 and 23 gives 70.
            last = d <= 16 ? d : 47 + d;
        } else {
            first = Random(70);
            last = Random(64);
        }
        // Then the statistics, from the same run of draws.
        const std::array<int, 10> bases = {50, 40, 40, 10, 30, 40, 30, 20, 10, 1};
        // Bases and spans are paired by position, in the order of the draws: energy, for example,
        // is 40 + Random(30). Reordering one array without the other, or without the array of
        // results below, would compare unrelated statistics.
        const std::array<int, 10> spans = {10, 30, 20, 50, 30, 30, 20, 60, 20, 100};
        std::array<int, 10> stats{};
        for (size_t i = 0; i < stats.size(); ++i) stats[i] = bases[i] + Random(spans[i]);

        EXPECT_EQ(u.female, female);
        EXPECT_EQ(u.look, look);
        EXPECT_EQ(NameIndices(u), std::make_pair(first, last));
        const std::array<int, 10> got = {u.maxTimeUnits, u.maxEnergy, u.maxHealth, u.bravery, u.reactions,
                                         u.firingAccuracy, u.throwingAccuracy, u.strength, u.psiSkill, u.psiStrength};
        EXPECT_EQ(got, stats);
    }
}

// About a third of the 3000 recruits are women, which is plenty for each of the 24 last names open
// to them, and each of the 64 open to men, to turn up at least once.
TEST_F(UnitRecruit, WomenTakeWomensFirstNamesAndTheFemaleFormsOfLastNames) {
    NumberedNameTables();
    std::set<int> womensLast;
    std::set<int> mensLast;
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        SeedRandom(seed);
        Unit u;
        u.Recruit(0);
        auto [first, last] = NameIndices(u);
        if (u.female) {
            EXPECT_GE(first, 70);
            EXPECT_LE(first, 87);
            // A woman never carries the plain form of a name that has a
            // female one.
            EXPECT_TRUE(last <= 16 || (last >= 64 && last <= 70)) << last;
            womensLast.insert(last);
        } else {
            EXPECT_LT(first, 70);
            EXPECT_LT(last, 64);
            mensLast.insert(last);
        }
    }
    // The count proves that no name is left out, while the range check in the loop proves that
    // none is taken from outside: 17 shared names plus 7 female forms make 24.
    EXPECT_EQ(womensLast.size(), 24u);   // 0..16 and all seven female forms
    EXPECT_EQ(*womensLast.rbegin(), 70);
    EXPECT_EQ(mensLast.size(), 64u);
}

TEST_F(UnitRecruit, MissingOrOverlongNameTextsStayWithinTheName) {
    gFirstNames = {};
    gLastNames = {};
    SeedRandom(5);
    Unit u;
    u.Recruit(0);
    // Empty entries still leave the space that joins the two names.
    EXPECT_STREQ(u.name.data(), " ");

    // Table entries that fill their slots without a terminator.
    for (auto& n : gFirstNames) n.fill('A');
    for (auto& n : gLastNames) n.fill('B');
    u.Recruit(0);
    // The first name gives 20 characters and the space one more, so the last name is cut to 18 and
    // the text ends at 39 characters. Reading an entry past its slot would show as further
    // letters.
    EXPECT_EQ(std::string(u.name.data()), std::string(20, 'A') + " " + std::string(18, 'B'));
}

// The three values are the averages for strength, reactions and psi. The cases sit on both sides
// of the margins: 56 against 50 is 6 ahead and gives 0, while 55 against 50 is only 5 ahead and
// falls through to step 4, where the last match wins.
TEST(UnitCategory, EachStepAndTheLaterMatchOverriding) {
    struct Case { int a, b, c, category; const char* why; };
    for (const Case& t : {Case{60, 50, 40, 0, "strength ahead of both"},
                          Case{40, 60, 50, 1, "reactions ahead of both"},
                          Case{40, 40, 60, 2, "psi ahead of both"},
                          Case{50, 50, 50, 3, "even: step 4 gives 3, nothing later"},
                          Case{50, 55, 50, 4, "step 4: 3, then replaced by 4"},
                          Case{55, 50, 50, 5, "step 4: 3, then replaced by 5"},
                          Case{56, 50, 50, 0, "just past the margin of step 1"},
                          Case{50, 58, 50, 1, "B - C = 8 passes step 2"},
                          Case{50, 57, 50, 4, "B - C = 7 does not"}}) {
        SCOPED_TRACE(t.why);
        EXPECT_EQ(SoldierCategoryFor(t.a, t.b, t.c), t.category);
    }
}

TEST(UnitCategory, AveragesTruncateAsIntegers) {
    // A = 243 / 4 = 60 (60.75 before truncating), B = 55, C = 30: A - B is
    // 5, not above 5, so step 1 does not hold and step 4 gives 3.
    Unit u;
    // The strength average takes four fields: 61 + 61 + 61 + 60 = 243. Without truncation A - B
    // would be 5.75 and pass the margin of 5, so these numbers tell integer division from any
    // other.
    u.strength = 61;
    u.maxEnergy = 61;
    u.throwingAccuracy = 61;
    u.maxTimeUnits = 60;
    u.reactions = 55;
    u.firingAccuracy = 55;
    // The psi average takes three fields: (10 + 50 + 30) / 3 = 30. The reactions average takes
    // two, both 55.
    u.psiSkill = 10;
    u.psiStrength = 50;
    u.bravery = 30;
    u.ComputeCategory();
    EXPECT_EQ(u.category, 3);
}

TEST(UnitCategory, TheRulesLeaveNoCaseToTheRandomFallback) {
    // Whenever |A - B| >= 10, steps 1..3 or the two later parts of step 4
    // hold, so the random fallback is never reached...
    for (int a = 0; a <= 120; ++a)
        for (int b = 0; b <= 120; ++b)
            for (int c = 0; c <= 120; ++c)
                if (SoldierCategoryFor(a, b, c) < 0) FAIL() << a << " " << b << " " << c;
    // ...and working out the category never uses up a draw.
    SeedRandom(77);
    // This is the first draw after seeding with 77. The same seed must still give it at the end,
    // which holds only if ComputeCategory has drawn nothing in between.
    const int32_t expected = RandomRaw();
    SeedRandom(77);
    Unit u;
    // With the other fields at zero these give A = (20 + 40) / 4 = 15, B = 0 and C = 100 / 3 = 33.
    // A and B are at least 10 apart, as in the case the random fallback is meant for.
    u.strength = 20;
    u.maxEnergy = 40;
    u.psiStrength = 100;
    u.ComputeCategory();
    EXPECT_EQ(RandomRaw(), expected);
}

// Items point to their types and units point to items, so both are kept in deques: adding at the
// end of a deque leaves the earlier elements where they are, while a vector could move them and
// leave those pointers dangling.
struct Fixture : UnitTest {
    std::deque<ItemType> types;
    std::deque<BattleItem> items;

    // The global type table may still point into this fixture's deque, which dies with the
    // fixture. It is emptied first, and the pseudo items are then prepared again from the empty
    // table.
    void TearDown() override {
        gGame.itemTypes = {};
        gGame.itemTypeCount = 0;
        PreparePseudoItems(gGame);
        UnitTest::TearDown();
    }

    // The defaults describe a plain one-handed item that takes no ammunition, so a test names only
    // what it cares about. The new type is not entered in the global table; a test that needs it
    // there does so itself.
    ItemType& Type(uint8_t weight, uint16_t number, uint8_t twoHanded = 0, uint8_t roundsPerClip = kNoAmmunition,
                   uint8_t kind = kItemKindOrdinary) {
        ItemType& t = types.emplace_back();
        t.weight = weight;
        t.itemNumber = number;
        t.twoHanded = twoHanded;
        t.roundsPerClip = roundsPerClip;
        t.itemKind = kind;
        return t;
    }
    // The clip argument is an index into the global type table and not a pointer, so a loaded item
    // needs its clip type registered under that number.
    BattleItem* Item(ItemType& type, uint8_t rounds = kRoundsNoAmmunition, uint16_t clip = 0) {
        BattleItem& i = items.emplace_back();
        i.itemType = &type;
        i.rounds = rounds;
        i.loadedClip = clip;
        return &i;
    }
};

using UnitPose = Fixture;

// The numbers follow a pattern: kneeling is 0, standing 1 and airborne 2, with 5 added for a
// one-handed item and 10 for a two-handed one. Standing with a rifle is therefore 1 + 10 = 11.
// Firing has poses 15 to 17 whatever is held, and down is 18.
TEST_F(UnitPose, FromStateFlagsAndHands) {
    BattleItem* pistol = Item(Type(3, 1));
    BattleItem* rifle = Item(Type(6, 2, 1));
    // The stun rod and the amplifier are made without the two-handed flag, so it is their item
    // number that gives them the two-handed poses.
    BattleItem* stunRod = Item(Type(3, kItemStunRod));
    BattleItem* amplifier = Item(Type(3, kItemPsiAmplifier));
    struct Case { uint8_t flags; BattleItem* a; BattleItem* b; uint8_t pose; const char* why; };
    const Case cases[] = {
        {0, nullptr, nullptr, 1, "standing"},
        {kUnitKneeling, nullptr, nullptr, 0, "kneeling, empty-handed"},
        {kUnitKneeling | kUnitWalking, nullptr, pistol, 5, "kneeling, one-handed in hand B"},
        {kUnitWalking, pistol, nullptr, 8, "walking, one-handed"},
        {kUnitWalking, rifle, nullptr, 13, "walking, two-handed"},
        {0, pistol, rifle, 11, "a two-handed item in either hand counts"},
        {0, nullptr, stunRod, 11, "the stun rod is held like a two-handed item"},
        {kUnitWalking, amplifier, nullptr, 13, "so is the psi amplifier"},
        {kUnitAirborne, nullptr, nullptr, 2, "airborne, still"},
        {kUnitAirborne | kUnitWalking, pistol, nullptr, 9, "airborne, moving, one-handed"},
        {kUnitAirborne | kUnitWalking, nullptr, rifle, 14, "airborne, moving, two-handed"},
        {kUnitFiring, rifle, nullptr, 16, "firing on the ground"},
        {kUnitFiring | kUnitKneeling, pistol, nullptr, 15, "firing, kneeling"},
        {kUnitFiring | kUnitAirborne, rifle, nullptr, 17, "firing while airborne"},
        {kUnitDown | kUnitFiring | kUnitKneeling, rifle, nullptr, 18, "down over everything"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a fresh unit, so no pose or flag is carried over from the case before.
        Unit u;
        u.flags = c.flags;
        u.handA = c.a;
        u.handB = c.b;
        u.UpdatePose();
        EXPECT_EQ(u.pose, c.pose);
    }
}

using UnitWeight = Fixture;

// A unit weighs 1 before its equipment, and the two filler cells in the belt are weighed like
// items. The test starts with a weightless filler type, so that they add nothing until the last
// step.
TEST_F(UnitWeight, UnequippedSoldierWeighsOneAndItemsAddTheirClips) {
    ItemType& filler = Type(0, 0);
    ItemType& clipType = Type(2, 2, 0, 20, kItemKindClip);
    ItemType& rifleType = Type(6, 1, 1, 20);
    ItemType& knifeType = Type(3, 5);
    gGame.itemTypes = {};
    gGame.itemTypes[0] = &filler;
    // The clip goes to slot 2 because the rifles below name their clip by that index. The count of
    // 3 covers slots 0 to 2, with slot 1 left null.
    gGame.itemTypes[2] = &clipType;
    gGame.itemTypeCount = 3;
    PreparePseudoItems(gGame);

    Unit u;
    u.maxTimeUnits = 55;
    // The knife weighs 3, so the weight of 1 after the reset shows that what the unit held before
    // has been dropped and is not counted.
    u.handA = Item(knifeType);
    u.ResetForBattle(0);
    EXPECT_EQ(u.carriedWeight, 1);
    EXPECT_EQ(u.beltItems[kMissingBeltCell1], &gCellFillerItem);
    EXPECT_EQ(u.beltItems[kMissingBeltCell2], &gCellFillerItem);

    u.handA = Item(rifleType, 5, 2);               // loaded: 6 + its clip's 2
    u.handB = Item(rifleType, 0, 2);               // empty: 6
    u.pockets[1].items[0] = Item(clipType, 20);    // a clip weighs only itself
    u.backpackItems[8] = Item(knifeType);          // needs no ammunition: 3
    u.ComputeCarriedWeight();
    // The sum is 20. The loaded rifle counts 8 because it has rounds left, while the empty one
    // counts 6 although it still names a clip.
    EXPECT_EQ(u.carriedWeight, 1 + 8 + 6 + 2 + 3);

    // The filler cells weigh what item type 0 weighs.
    filler.weight = 4;
    u.ComputeCarriedWeight();
    // The weight is read through the filler's type at the moment of weighing, so the change counts
    // without preparing the pseudo items again: 20 + 2 x 4 = 28.
    EXPECT_EQ(u.carriedWeight, 1 + 8 + 6 + 2 + 3 + 2 * 4);
}

TEST(UnitReset, BattleStartValues) {
    for (uint8_t type : {kUnitArmour0, kUnitArmour2, kUnitFlyingArmour, kUnitTankGun, kUnitVorlan, kUnitZombie}) {
        SCOPED_TRACE(static_cast<int>(type));
        Unit u;
        u.unitType = type;
        // All flags are set beforehand to show which of them survive: the reset clears the lower
        // six bits and keeps the upper two, so 0xFF becomes 0xC0.
        u.flags = 0xFF;
        u.maxTimeUnits = 60;
        u.maxEnergy = 70;
        u.maxHealth = 45;
        // The values from here on are left over from an imagined earlier battle, and each differs
        // from what the reset must give, so a field it forgets shows up.
        u.health = 3;
        u.stun = 9;
        u.morale = 20;
        u.pose = 18;
        u.seenCount = 4;
        u.spottedCount = 6;
        u.crashVictim = 1;
        u.ResetForBattle(5);
        EXPECT_EQ(u.facing, 5);
        EXPECT_EQ(u.flags, 0xC0);
        EXPECT_EQ(u.pose, kPoseStanding);
        EXPECT_EQ(u.timeUnits, 60);
        EXPECT_EQ(u.energy, 70);
        EXPECT_EQ(u.health, 45);
        EXPECT_EQ(u.stun, 0);
        EXPECT_EQ(u.morale, 100);
        EXPECT_EQ(u.seenCount, 0);
        EXPECT_EQ(u.spottedCount, 0);
        EXPECT_EQ(u.crashVictim, 0);
        EXPECT_EQ(u.armourPoints, type == kUnitArmour2 ? 100 : type == kUnitFlyingArmour ? 150 : 0);
        // The comparison takes in the soldiers too, as their type numbers lie below those of the
        // tanks. A recruit starts with one spare clip, so for soldiers the reset brings it down to
        // 0.
        EXPECT_EQ(u.spareClips, type <= kLastTankType ? 0 : 1);
    }
}

struct UnitTiles : UnitTest {
    std::deque<Tile> tiles;

    // A map of 3 x 3 blocks; the grid also holds tiles one column and one
    // row beyond it, as a larger earlier map leaves them, so that a write
    // past the edge would show.
    void SetUp() override {
        // Three blocks make 30 tiles a side, so the valid coordinates run from 0 to 29 and index
        // 30 is the extra column or row.
        gGame.mapWidth = 3;
        gGame.mapLength = 3;
        for (int level = 0; level < 2; ++level)
            for (int y = 0; y <= 30; ++y)
                for (int x = 0; x <= 30; ++x) {
                    Tile& t = tiles.emplace_back();
                    t.Init(x, y, level);
                    gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = &t;
                }
    }
    // The grid is emptied before the deque with the tiles is destroyed, so that no global pointer
    // is left to a dead tile.
    void TearDown() override {
        gGame.tiles = {};
        UnitTest::TearDown();
    }
    // This reads the grid directly and without a bounds check against the map size, which is what
    // lets the tests look at the tiles just outside the map.
    Unit* At(int x, int y, int level = 0) {
        return gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)]->occupant;
    }
};

// The tile given is the north-west one of the four; the unit reaches one further east and one
// further south. The checks at x = 12 and x = 9 make sure it spreads no further and not to the
// west.
TEST_F(UnitTiles, LargeUnitTakesFourTilesAndLeavesThemAllWhenMoving) {
    Unit tank;
    tank.unitType = kUnitTankGun;
    tank.PlaceOnTiles(10, 10, 0);
    EXPECT_EQ(tank.tile, gGame.TileAt(10, 10, 0));
    for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {10, 11}, {11, 11}}) EXPECT_EQ(At(x, y), &tank) << x << "," << y;
    EXPECT_EQ(At(12, 10), nullptr);
    EXPECT_EQ(At(9, 10), nullptr);

    // The unit is moved with no call to take it off first, so PlaceOnTiles itself has to clear the
    // four old tiles, even on another level.
    tank.PlaceOnTiles(20, 20, 1);
    for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {10, 11}, {11, 11}}) EXPECT_EQ(At(x, y), nullptr);
    for (auto [x, y] : {std::pair{20, 20}, {21, 20}, {20, 21}, {21, 21}}) EXPECT_EQ(At(x, y, 1), &tank);

    Unit soldier;
    soldier.PlaceOnTiles(3, 4, 0);
    EXPECT_EQ(At(3, 4), &soldier);
    EXPECT_EQ(At(4, 4), nullptr);
    EXPECT_EQ(At(3, 5), nullptr);
}

TEST_F(UnitTiles, LargeUnitAtTheMapEdgeTouchesNoTileOutsideIt) {
    Unit tank;
    tank.unitType = kUnitXTrod;
    tank.PlaceOnTiles(29, 29, 0);
    // Tile 29 is the last on the map, so only one of the four quarters has ground. The other three
    // exist in the grid and would take the unit if the edge were not checked.
    EXPECT_EQ(At(29, 29), &tank);
    for (auto [x, y] : {std::pair{30, 29}, {29, 30}, {30, 30}}) EXPECT_EQ(At(x, y), nullptr) << x << "," << y;

    tank.PlaceOnTiles(29, 5, 0);   // the east column is off the map, the south one is not
    EXPECT_EQ(At(29, 29), nullptr);
    EXPECT_EQ(At(29, 5), &tank);
    EXPECT_EQ(At(29, 6), &tank);
    EXPECT_EQ(At(30, 5), nullptr);
    EXPECT_EQ(At(30, 6), nullptr);

    // A place off the map leaves the unit off the map.
    tank.PlaceOnTiles(30, 5, 0);
    // The old tiles must be given up even though there is no new place, or the map would keep
    // pointing to a unit that is no longer on it.
    EXPECT_EQ(tank.tile, nullptr);
    EXPECT_EQ(At(29, 5), nullptr);
    EXPECT_EQ(At(29, 6), nullptr);
}

// Soldiers show the rank before the name, most alien kinds and the unknown type 23 show it after,
// and the rest show the name alone. Rank 200 lies past the rank tables and must give an empty rank
// text, with the separator still there.
TEST(UnitDisplayName, ByUnitType) {
    std::snprintf(gSoldierRankNames[2].data(), 20, "Corporal");
    std::snprintf(gAlienRankNames[4].data(), 20, "Pilot");
    struct Case { uint8_t type; uint8_t rank; const char* shown; };
    for (const Case& c : {Case{kUnitArmour0, 2, "Corporal: Ada Brandl"}, Case{kUnitFlyingArmour, 2, "Corporal: Ada Brandl"},
                          Case{kUnitVorlan, 4, "Ada Brandl - Pilot"}, Case{kUnitLumarch, 4, "Ada Brandl - Pilot"},
                          Case{kUnitXTrod, 4, "Ada Brandl - Pilot"}, Case{23, 4, "Ada Brandl - Pilot"},
                          Case{kUnitTankGun, 4, "Ada Brandl"}, Case{kUnitKlix, 4, "Ada Brandl"},
                          Case{kUnitCivilianFemale, 2, "Ada Brandl"}, Case{kUnitOrbix, 4, "Ada Brandl"},
                          Case{kUnitXFang, 4, "Ada Brandl"}, Case{kUnitZombie, 4, "Ada Brandl"},
                          Case{kUnitArmour1, 200, ": Ada Brandl"}, Case{kUnitBrakk, 200, "Ada Brandl - "}}) {
        SCOPED_TRACE(c.shown);
        Unit u;
        std::snprintf(u.name.data(), u.name.size(), "Ada Brandl");
        u.unitType = c.type;
        u.rank = c.rank;
        // The text is both returned and kept in the unit, so both are checked.
        EXPECT_STREQ(u.FormatDisplayName(), c.shown);
        EXPECT_STREQ(u.displayName.data(), c.shown);
    }
}

using UnitTable = UnitTest;

TEST_F(UnitTable, FullTableRefusesAUnitAndWritesNothing) {
    NumberedNameTables();
    gNextUnitId = 0;
    // An ASSERT is used because the checks after the loop read the last entry, which would not be
    // there if a unit had been refused.
    for (int i = 0; i < kMaxUnits; ++i) ASSERT_NE(gGame.CreateUnit(0), nullptr);
    EXPECT_EQ(gGame.unitCount, kMaxUnits);
    EXPECT_EQ(gGame.allUnits[kMaxUnits - 1]->id, kMaxUnits - 1);

    SeedRandom(9);
    // The draw that follows seed 9 is noted and the generator rewound. If the refused recruit drew
    // anything, the draw at the end would be a later one.
    const int32_t next = RandomRaw();
    SeedRandom(9);
    EXPECT_EQ(gGame.CreateUnit(0), nullptr);
    EXPECT_EQ(gGame.unitCount, kMaxUnits);
    EXPECT_EQ(gNextUnitId, kMaxUnits);      // no id used up
    EXPECT_EQ(RandomRaw(), next);           // nothing drawn
}

// ---- The demo data ----------------------------------------------------

const datakit::Bytes* Entry(const datakit::DemoSet& set, const std::string& name) {
    for (const auto& e : set.main.entries)
        if (e.name == name) return &e.bytes;
    // The pointer found above leads into the set's own storage, so it holds only while the set
    // lives and gets no new entries. A missing name gives null, which callers must check.
    return nullptr;
}

int TopLayer(const datakit::Bytes& loft, int shape) {
    int top = -1;
    ByteReader r(loft.data(), loft.size());
    // A layer is 16 rows of two bytes, so 32 bytes, and the layers of a shape follow one another.
    // Shape 2 thus starts after 2 x kUnitShapeLayers x 32 bytes.
    r.Seek(static_cast<size_t>(shape) * kUnitShapeLayers * 32);
    for (int layer = 0; layer < kUnitShapeLayers; ++layer) {
        uint16_t any = 0;
        // Combining the 16 rows gives zero only when no voxel of the layer is set. The last layer
        // that passes is the top one; a wholly empty shape returns -1.
        for (int row = 0; row < 16; ++row) any |= r.U16();
        if (any) top = layer;
    }
    // The reader is asked once at the end whether it ran past the data, so that a shape beyond the
    // file is not taken for an empty one.
    EXPECT_TRUE(r.Ok());
    return top;
}

bool SolidAt(const datakit::Bytes& loft, int shape, int layer, int x, int y) {
    ByteReader r(loft.data(), loft.size());
    r.Seek(static_cast<size_t>((shape * kUnitShapeLayers + layer) * 16 + y) * 2);
    // The highest bit is the westmost voxel: x = 0 is shifted by 15 and x = 15 not at all.
    return (r.U16() >> (15 - x)) & 1;
}

TEST(UnitDemoData, ShapesMatchTheUnitsSizes) {
    datakit::DemoSet set;
    datakit::AddDemoUnits(set);
    const datakit::Bytes* loft = Entry(set, "unitloft.dat");
    ASSERT_NE(loft, nullptr);
    // The size is asserted before anything is read: 43008 bytes are 1344 layers of 32 bytes.
    ASSERT_EQ(loft->size(), 43008u);

    for (int facing = 0; facing < 8; ++facing) {
        SCOPED_TRACE(facing);
        const int standing = gUnitShapeIndex[kUnitArmour0][facing][0];
        const int kneeling = gUnitShapeIndex[kUnitArmour0][facing][1];
        // A soldier stands on the middle of his tile, nearly a level high;
        // kneeling he is lower.
        int feet = 0, outside = 0;
        for (int layer = 0; layer < kUnitShapeLayers; ++layer)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    if (!SolidAt(*loft, standing, layer, x, y)) continue;
                    if (layer == 0) ++feet;
                    // The body must stay within voxels 3 to 12 in both directions, which is the
                    // middle 10 of the tile's 16.
                    if (x < 3 || x > 12 || y < 3 || y > 12) ++outside;
                }
        EXPECT_GT(feet, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_GE(TopLayer(*loft, standing), 9);
        EXPECT_LT(TopLayer(*loft, kneeling), TopLayer(*loft, standing));
        // Every quarter of a tank holds part of its hull.
        for (int q = 0; q < 4; ++q) EXPECT_GE(TopLayer(*loft, gUnitShapeIndex[kUnitTankGun][facing][0] + q), 3) << q;
    }
    // An empty shape has a top layer of -1, so this asks for at least one voxel in each shape.
    for (int shape = 0; shape < kUnitShapeCount; ++shape) EXPECT_GE(TopLayer(*loft, shape), 0) << shape;
}

TEST(UnitDemoData, EveryUnitTypesSpriteSetHasItsFrames) {
    datakit::DemoSet set;
    datakit::AddDemoUnits(set);
    for (int type = 0; type < kUnitTypeCount; ++type) {
        const std::string name = std::string(gUnitSpriteSetNames[static_cast<size_t>(type)]) + ".spr";
        SCOPED_TRACE(name);
        const datakit::Bytes* spr = Entry(set, name);
        // An ASSERT is needed because the entry is dereferenced below; a set that is missing ends
        // the test here.
        ASSERT_NE(spr, nullptr);
        const bool large = gUnitTypeFlags[static_cast<size_t>(type)][kTypeFlagLarge] != 0;
        // The tank types share one sprite set, so that file holds two variants' worth of frames
        // and is checked again for each type that names it.
        const int variants = name == "tanks.spr" ? 2 : 1;
        const int expected = large ? variants * datakit::kLargeVariantFrames
                                   : (type <= kLastSoldierType ? 3 : 2) * datakit::kPoseFrames;
        // The file starts with a two-byte frame count, followed by one two-byte offset for each
        // frame. The count is asserted first, since it decides how many offsets can be read.
        ByteReader r(spr->data(), spr->size());
        ASSERT_EQ(r.U16(), expected);
        // Every frame is more than the empty frame where a body must show:
        // the bodies of all poses, or every quarter of a standing large unit.
        std::vector<uint16_t> offsets;
        for (int i = 0; i < expected; ++i) offsets.push_back(r.U16());
        ASSERT_TRUE(r.Ok());
        // No frame stores its length, so it is worked out as the distance to the next offset; the
        // last frame ends with the file. This relies on the frames lying in the order of their
        // offsets.
        auto frameBytes = [&](int i) {
            const size_t end = i + 1 < expected ? offsets[static_cast<size_t>(i) + 1] : spr->size();
            return end - offsets[static_cast<size_t>(i)];
        };
        if (large) {
            for (int q = 0; q < datakit::kLargeQuarters; ++q)
                EXPECT_GT(frameBytes(datakit::LargeUnitFrame(0, 0, q, 3)), 3u) << q;
        } else {
            // Only the first kPoseFrames are checked, since those are the bodies; the frames after
            // them may rightly be empty.
            for (int i = 0; i < datakit::kPoseFrames; ++i) EXPECT_GT(frameBytes(i), 3u) << i;
        }
    }
}

}  // namespace
