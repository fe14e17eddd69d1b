// The turns: what each side's turn start restores, the reaction contest and
// the order of reaction shots, sliding doors closing, and the hand-over from
// the player to the aliens and back.
#include "battle/turn_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/item_type.h"
#include "battle/path_search.h"
#include "battle/route_table.h"
#include "battleui/hud.h"
#include "platform/random.h"
#include "tests/battle/seed_search.h"
#include "tests/battle/text_map.h"

namespace {

using textmap::Level;

// Calls the turn controller's entry points on small text maps and checks what each one leaves in
// units, tiles, doors, the action queue and the selection. A test builds a map, places units, then
// starts or ends a side's turn or steps the controller by hand. Where chance matters, a seed is
// searched for whose first draws suit the case and is set again right before the call, so the
// order of draws in the tested code counts too. Units, items, queue and controller are shared
// globals, which is why the case loops take their units off the map and reset side counts before
// the next case.
constexpr int kCarbine = 4;

// Ten equal rows with two characters to a tile: the first is the tile's wall or door, the second
// its floor. So the character for the edge of tile x sits at index 2x, which is how the door test
// edits single rows.
Level Field() { return Level(10, " . . . . . . . . . . . . . . . . . . . ."); }

using seedsearch::SeedFor;

// Ticks the whole game, so the controller may step as well once the queue runs dry. Both
// conditions are needed: a queue can be halted with entries still in it. A run that does not
// settle within the limit gives -1, which callers catch by asserting a result above 0.
int TickUntilStopped(int limit = 2000) {
    for (int n = 1; n <= limit; ++n) {
        gGame.Tick();
        if (!gActionQueue->running && gActionQueue->count == 0) return n;
    }
    return -1;
}

class TurnTest : public textmap::Fixture {
protected:
    void SetUp() override {
        textmap::Fixture::SetUp();
        // Comes after the base set-up, so the choice holds whatever that set-up left behind.
        ChooseTimeUnitReserve(kReserveNone);
    }

    void TearDown() override {
        // Items made during a test belong to the game's table; a unit's hand only points at them.
        // They are freed here, once, and the count is zeroed so that nothing later walks freed
        // entries. Deleting a null route table does nothing, so tests without one need no special
        // case.
        for (uint8_t i = 0; i < gGame.battleItemCount; ++i) delete gGame.battleItems[i];
        gGame.battleItemCount = 0;
        delete gRouteTable;
        gRouteTable = nullptr;
        textmap::Fixture::TearDown();
    }

    // A unit of the side, calm, where Place puts it.
    static Unit* Calm(int x, int y, int level, uint8_t type = kUnitArmour0, uint8_t facing = 0) {
        Unit* u = Place(x, y, level, type, facing);
        u->morale = 100;
        return u;
    }

    // Goes straight into the hand without touching the carried weight. An item already held is
    // just replaced there and stays in the game's table until TearDown frees it.
    static BattleItem* Carbine(Unit* u, int rounds = 20) {
        BattleItem* item = NewBattleItem(gGame, kCarbine);
        item->rounds = static_cast<uint8_t>(rounds);
        u->handA = item;
        return item;
    }

    // The pointer leads into the queue's own array, so read it before the next Reset or Step
    // changes the entries. Null means that no entry up to the count has this code.
    static const ActionEntry* FirstEntry(uint8_t code) {
        for (int i = 0; i < gActionQueue->count; ++i)
            if (gActionQueue->entries[static_cast<size_t>(i)].code == code)
                return &gActionQueue->entries[static_cast<size_t>(i)];
        return nullptr;
    }
};

TEST_F(TurnTest, OwnUnitsStartTheirTurnWithTimeAndEnergyByTheirLoad) {
    textmap::Build({Field()});
    // The figures fit whole-number steps: a fifth of the maximum time is lost for each full
    // (weight - 1) x 4 / strength, and energy gains strength x 10 / weight up to its maximum.
    // Weight 21 at strength 40 gives 80 / 40 = 2 steps, 60 - 24 = 36 time units, and 400 / 21 = 19
    // energy. Weight 61 gives 6 steps, which would be below zero and stops at 0.
    struct Case { int weight, strength, timeUnits, energy; };
    // Maximum TU 60, maximum energy 100, energy 0 before the turn. Strength
    // 0 and a weight of 0 (only a save can hold them) divide by 1.
    for (const Case& c : {Case{1, 40, 60, 100}, Case{10, 40, 60, 40}, Case{11, 40, 48, 36}, Case{21, 40, 36, 19},
                          Case{61, 40, 0, 6}, Case{2, 0, 12, 0}, Case{0, 40, 60, 100}}) {
        SCOPED_TRACE(c.weight * 100 + c.strength);
        Unit* u = Calm(3, 3, 0);
        u->maxTimeUnits = 60;
        u->timeUnits = 5;
        u->energy = 0;
        u->carriedWeight = static_cast<uint16_t>(c.weight);
        u->strength = static_cast<uint16_t>(c.strength);
        gTurnController->BeginPlayerTurn();
        EXPECT_EQ(u->timeUnits, c.timeUnits);
        EXPECT_EQ(u->energy, c.energy);
        // Emptying the side and freeing the tile lets the next case place its unit on the same
        // spot and be the only one the turn start handles.
        gGame.playerUnitCount = 0;
        u->PlaceOnTiles(-1, -1, 0);
    }
}

TEST_F(TurnTest, AThirdOfTheAliensGetTimeForReactionFire) {
    textmap::Build({Field()});
    std::vector<Unit*> aliens;
    for (int i = 0; i < 7; ++i) {
        Unit* a = Place(i, 0, 0, kUnitVorlan);
        a->maxTimeUnits = 50;
        a->timeUnits = 0;
        aliens.push_back(a);
    }
    aliens[6]->timeUnits = 45;   // above 40 % already: kept
    // Two draws of seven that differ, and a third that would pick another.
    std::set<int> picked;
    // The search rewrites picked on each try, so it ends up holding the pair of the seed that was
    // accepted. Alien 6 is kept out of the draws because its 45 units would hide a wrong pick, and
    // the differing third draw would show up as an extra alien with time.
    const uint32_t seed = SeedFor([&] {
        const int a = Random(7), b = Random(7), c = Random(7);
        picked = {a, b};
        return a != b && c != a && c != b && a != 6 && b != 6 && c != 6;
    });
    SeedRandom(seed);
    gTurnController->BeginPlayerTurn();
    // Seven aliens give 7 / 3 = 2 picks, and each gets 40 % of 50, which is 20.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(aliens[static_cast<size_t>(i)]->timeUnits, picked.count(i) ? 20 : 0) << i;
    EXPECT_EQ(aliens[6]->timeUnits, 45);
}

TEST(ReactionTiers, HowSquarelyAUnitFacesTheOther) {
    struct Case { int facing, dx, dy, tier; };
    // What counts is the distance ahead against the distance sideways: 6 to 1 is tier 2, 5 to 1
    // only tier 1, and 2 to 1 tier 0. North is towards smaller y, hence the negative dy in the
    // last two cases.
    for (const Case& c : {Case{kEast, 1, 0, 2}, Case{kEast, 6, -1, 2}, Case{kEast, 5, -1, 1}, Case{kEast, 2, -1, 0},
                          Case{kNorth, 1, -5, 1}, Case{kNorth, 1, -6, 2}}) {
        SCOPED_TRACE(c.facing * 1000 + c.dx * 10 + c.dy);
        EXPECT_EQ(ReactionTier(c.facing, c.dx, c.dy), c.tier);
    }
}

TEST(ReactionContest, AWonTossCountsTheTierAndTheLead) {
    // Draws 50 and 40 under reactions 60 and 50, then 15 and 5: the reactor
    // wins the toss and scores (10 / 5 x 25 + 50) x tier against 40.
    const uint32_t seed = SeedFor(
        [] { return Random(100) == 50 && Random(100) == 40 && Random(20) == 15 && Random(20) == 5; });
    Tile a;
    Tile b;
    a.x = 5;
    b.x = 9;
    Unit reactor;
    Unit mover;
    reactor.tile = &a;
    mover.tile = &b;
    reactor.reactions = 60;
    mover.reactions = 50;
    mover.facing = kWest;
    TurnController tc;
    // 200 and 100 beat 40; facing away scores 0.
    struct Case { int facing, moverY; bool wins; };
    // The mover is 4 tiles east. Straight ahead is tier 2, so 100 x 2 = 200; one row aside is 4 to
    // 1, tier 1, so 100.
    for (const Case& c : {Case{kEast, 0, true}, Case{kEast, 1, true}, Case{kWest, 0, false}}) {
        SCOPED_TRACE(c.facing * 10 + c.moverY);
        reactor.facing = static_cast<uint8_t>(c.facing);
        b.y = static_cast<uint8_t>(c.moverY);
        // Each contest uses up the four draws, so every case has to start from the seed again.
        SeedRandom(seed);
        EXPECT_EQ(tc.ReactionContest(reactor, mover), c.wins);
    }
}

TEST_F(TurnTest, TheLastReactorFoundShootsFirstThenTheMoverIsSelectedAgain) {
    textmap::Build({Field()});
    Unit* mover = Walker(5, 5, 0, kUnitArmour0, kEast);
    // Cursor and view level differ from the places of all three units, so finding them unchanged
    // at the end shows they were restored.
    gGame.cursorX = 7;
    gGame.cursorY = 2;
    gGame.viewLevel = 3;
    struct Case {
        const char* what;
        int firstRounds, secondRounds;   // rounds in the reactors' carbines
        bool secondDown;
        std::vector<int> shooters;       // reactor slots, in the order they fire
    };
    for (const Case& c : {Case{"both fire", 20, 20, false, {2, 1}},
                          Case{"an empty weapon is passed over", 20, 2, false, {1}},
                          Case{"a down reactor is passed over", 20, 20, true, {1}},
                          Case{"nobody can fire", 0, 0, false, {}}}) {
        SCOPED_TRACE(c.what);
        gActionQueue->Reset();
        std::array<Unit*, 3> slots{mover, Place(10, 5, 0, kUnitVorlan, kWest), Place(12, 6, 0, kUnitVorlan, kWest)};
        Carbine(slots[1], c.firstRounds);
        Carbine(slots[2], c.secondRounds);
        if (c.secondDown) slots[2]->flags |= kUnitDown;
        TurnController& tc = *gTurnController;
        // Slot 0 holds the mover and the reactors follow from slot 1, so the count of 2 leaves the
        // mover out. Shooters are taken from the highest slot down, which gives the order 2, 1.
        std::copy(slots.begin(), slots.end(), tc.reactors.begin());
        tc.reactorCount = 2;
        tc.state = kReactionDue;

        std::vector<int> fired;
        for (int step = 0; step < 3 && tc.state == kReactionDue; ++step) {
            // Drops the shot queued by the previous step, so FirstEntry can find only what this
            // step adds.
            gActionQueue->Reset();
            tc.Step();
            if (const ActionEntry* shot = FirstEntry(kFire)) {
                fired.push_back(shot->unit == slots[1] ? 1 : shot->unit == slots[2] ? 2 : -1);
                EXPECT_EQ(shot->x, 5);
                EXPECT_EQ(gGame.selectedUnit, shot->unit);
                EXPECT_EQ(gGame.hudShown, 0);
            }
        }
        EXPECT_EQ(fired, c.shooters);
        EXPECT_EQ(tc.state, kReactionDone);
        EXPECT_EQ(tc.reactorCount, 0);
        // Only a queued shot hands the selection back to the mover when its
        // sequence ends.
        EXPECT_EQ(gActionQueue->reactionSequence, c.shooters.empty() ? 0 : 1);

        // A wrong selection on purpose: only the end of the reaction sequence can turn it back
        // into the mover.
        gGame.selectedUnit = slots[2];
        ASSERT_GT(TickUntilStopped(), 0);
        if (!c.shooters.empty()) {
            EXPECT_EQ(gGame.selectedUnit, mover);
        }
        gGame.Tick();   // the empty queue steps the controller: back to the turn
        EXPECT_EQ(tc.state, kTurnIdle);
        EXPECT_EQ(gGame.hudShown, 1);
        EXPECT_EQ(gGame.cursorX, 7);
        EXPECT_EQ(gGame.cursorY, 2);
        EXPECT_EQ(gGame.viewLevel, 3);
        for (int i = 1; i <= 2; ++i) slots[static_cast<size_t>(i)]->PlaceOnTiles(-1, -1, 0);
        gGame.alienCount = 0;
    }
}

TEST_F(TurnTest, SlidingDoorsCloseUnlessALargeUnitStandsInTheDoorway) {
    Level map = Field();
    map[5] = "-.-.-.D.D.D.D.-.-.-.";
    for (int y = 0; y <= 2; ++y) map[static_cast<size_t>(y)][0] = 'd';   // a west door run at the map's corner
    struct Case { const char* what; int type, x, y; bool northRunOpen; };
    // A tank covers 2 x 2 tiles. At (4, 4) it stands on rows 4 and 5, across the door line on the
    // north edge of row 5, and keeps the whole run from x 3 to 6 open although it touches only x 4
    // and 5. At (4, 5) it is wholly behind the line and the doors close.
    for (const Case& c : {Case{"nobody", -1, 0, 0, false}, Case{"a soldier in the doorway", kUnitArmour0, 4, 5, false},
                          Case{"a soldier before the door", kUnitArmour0, 4, 4, false},
                          Case{"a tank across the door line", kUnitTankGun, 4, 4, true},
                          Case{"a tank behind the door", kUnitTankGun, 4, 5, false}}) {
        SCOPED_TRACE(c.what);
        textmap::Build({map});
        for (int x = 3; x <= 6; ++x) At(x, 5, 0)->flags |= kTileDoorOpen | kTileOpenedPartNorth;
        for (int y = 0; y <= 2; ++y) At(0, y, 0)->flags |= kTileDoorOpen;
        Unit* u = c.type >= 0 ? Place(c.x, c.y, 0, static_cast<uint8_t>(c.type)) : nullptr;
        gTurnController->BeginAlienTurn();
        for (int x = 3; x <= 6; ++x) EXPECT_EQ((At(x, 5, 0)->flags & kTileDoorOpen) != 0, c.northRunOpen) << x;
        for (int y = 0; y <= 2; ++y) EXPECT_FALSE(At(0, y, 0)->flags & kTileDoorOpen) << y;
        if (u) u->PlaceOnTiles(-1, -1, 0);
        gGame.playerUnitCount = 0;
    }
}

TEST_F(TurnTest, AliensWithNothingToDoHandTheTurnStraightBack) {
    textmap::Build({Field()});
    Unit* first = Calm(2, 2, 0);
    Unit* second = Calm(3, 2, 0);
    Unit* alien = Place(15, 8, 0, kUnitVorlan);
    alien->maxTimeUnits = 14;   // never enough to act
    alien->timeUnits = 0;
    struct Case { const char* what; Unit* selected; bool secondDown; Unit* expected; };
    for (const Case& c : {Case{"the selection comes back", second, false, second},
                          Case{"a downed selection gives the first", second, true, first},
                          Case{"no selection gives the first", nullptr, false, first}}) {
        SCOPED_TRACE(c.what);
        gGame.selectedUnit = c.selected;
        gGame.hudShown = 1;
        second->flags = c.secondDown ? kUnitDown : 0;
        first->timeUnits = 3;
        // The whole alien turn and the next player turn start happen inside this call, with no
        // tick. The first soldier's time going from 3 to 80 proves that the player's turn really
        // began again.
        gTurnController->EndPlayerTurn();
        EXPECT_EQ(gTurnController->alienTurn, 0);
        EXPECT_EQ(gTurnController->state, kTurnIdle);
        EXPECT_EQ(gGame.hudShown, 1);
        EXPECT_EQ(gGame.selectedUnit, c.expected);
        EXPECT_EQ(first->timeUnits, 80);
        EXPECT_EQ(alien->timeUnits, 14);
        EXPECT_TRUE(alien->aiDone);
        EXPECT_FALSE(gTurnController->stepCapReached);
    }
    // With no own unit left nothing is selected.
    gGame.playerUnitCount = 0;
    gGame.selectedUnit = nullptr;
    gTurnController->EndPlayerTurn();
    EXPECT_EQ(gGame.selectedUnit, nullptr);
}

TEST_F(TurnTest, AReinforcementWithoutRoomStaysInTheReserve) {
    textmap::Build({Field()});
    gGame.terrain = kTerrainBase;
    for (int i = 0; i < 3; ++i) {
        Unit* u = gGame.CreateUnit(0);
        u->unitType = kUnitVorlan;
        u->side = kSideAlien;
        gGame.reserveAliens[static_cast<size_t>(gGame.reserveCount++)] = u;
    }
    // No route table: nobody finds a place.
    gTurnController->BeginAlienTurn();
    // A failed arrival must not use up the reserve: the same three aliens are still there for the
    // second try.
    EXPECT_EQ(gGame.reserveCount, 3);
    EXPECT_EQ(gGame.alienCount, 0);

    gRouteTable = new RouteTable();
    for (int i = 0; i < 3; ++i) {
        auto* node = new RouteNode();
        node->x = static_cast<uint8_t>(10 + i);
        node->y = 3;
        node->rank = 2;
        gRouteTable->nodes[static_cast<size_t>(i)] = node;
    }
    gRouteTable->nodeCount = 3;
    gTurnController->BeginAlienTurn();
    // Two to five come; each stands on the map.
    EXPECT_GE(gGame.alienCount, 2);
    // With three in reserve, two or three can arrive. The sum shows that none is lost or listed
    // twice.
    EXPECT_EQ(gGame.alienCount + gGame.reserveCount, 3);
    for (int i = 0; i < gGame.alienCount; ++i) EXPECT_NE(gGame.alienUnits[static_cast<size_t>(i)]->tile, nullptr);
}

TEST_F(TurnTest, AnEmptyWeaponReloadsFromSpareClips) {
    textmap::Build({Field()});
    Unit* u = Place(2, 2, 0, kUnitVorlan);
    struct Case { int type, rounds, clips; bool fires; int roundsAfter, clipsAfter; };
    // The result says whether the weapon can fire, not whether it was reloaded. A carbine with 5
    // rounds keeps its clip; item type 2 may fire with neither rounds nor clips. A null item
    // counts as unable to fire.
    for (const Case& c : {Case{kCarbine, 0, 1, true, 20, 0}, Case{kCarbine, 0, 0, false, 0, 0},
                          Case{kCarbine, 5, 1, true, 5, 1}, Case{2, 0, 0, true, 0, 0}}) {
        SCOPED_TRACE(c.type * 100 + c.rounds * 10 + c.clips);
        BattleItem* item = NewBattleItem(gGame, c.type);
        item->rounds = static_cast<uint8_t>(c.rounds);
        u->spareClips = static_cast<uint8_t>(c.clips);
        EXPECT_EQ(gTurnController->AutoReload(item, *u), c.fires);
        EXPECT_EQ(item->rounds, c.roundsAfter);
        EXPECT_EQ(u->spareClips, c.clipsAfter);
    }
    EXPECT_FALSE(gTurnController->AutoReload(nullptr, *u));
}

}  // namespace
