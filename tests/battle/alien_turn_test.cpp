// The alien side's decisions on small maps: who acts, what a shot costs,
// psi attacks made through another alien, which route nodes suit whom, and
// turns that always end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/item_type.h"
#include "battle/path_search.h"
#include "battle/route_table.h"
#include "battle/turn_controller.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "platform/random.h"
#include "tests/battle/seed_search.h"
#include "tests/battle/text_map.h"

namespace {

using textmap::Level;

constexpr int kCarbine = 4;
constexpr int kArcSidearm = 2;   // needs no ammunition

// Tests put units and nodes as far out as (19, 19), so the field has to stay at least 20 tiles
// wide and 20 deep.
Level Field() { return Level(20, " . . . . . . . . . . . . . . . . . . . ."); }

using seedsearch::SeedFor;

// Adds a route table and held items to the small text maps. A test builds its map, places units,
// then either calls StepOnce and reads the queue, or calls PlayAlienTurn and lets the turn run
// out. Both work on the global turn controller, so state left by one case has to be reset by hand
// before the next.
class AlienTurnTest : public textmap::Fixture {
protected:
    void SetUp() override {
        textmap::Fixture::SetUp();
        ChooseTimeUnitReserve(kReserveNone);
        // The fixture owns this table. EveryAlienTurnEndsBelowTheCap replaces it for each case, so
        // TearDown deletes whichever table the pointer holds at the end.
        gRouteTable = new RouteTable();
        gGame.alienFadeLevel = 0;   // unwatched: the queue plays at once
    }

    void TearDown() override {
        // Items are freed through the battle's item list and not through the units, because Give
        // may overwrite a hand whose old item is still listed. The count goes to zero before the
        // base TearDown runs, so nothing there can walk over deleted items.
        for (uint8_t i = 0; i < gGame.battleItemCount; ++i) delete gGame.battleItems[i];
        gGame.battleItemCount = 0;
        delete gRouteTable;
        gRouteTable = nullptr;
        textmap::Fixture::TearDown();
    }

    // Sets full morale and rank 2 for each unit it makes, whatever the type. The civilians of the
    // turn-end test are placed through it too.
    static Unit* Alien(int x, int y, uint8_t type = kUnitVorlan, uint8_t facing = kNorth) {
        Unit* u = Place(x, y, 0, type, facing);
        u->morale = 100;
        u->rank = 2;
        return u;
    }

    static Unit* Soldier(int x, int y) {
        Unit* u = Place(x, y, 0);
        u->morale = 100;
        return u;
    }

    // Overwrites hand A without dropping what was in it. The snap shot test relies on this to hand
    // the same alien a fresh carbine with 20 rounds for each case.
    static BattleItem* Give(Unit* u, int type, int rounds) {
        BattleItem* item = NewBattleItem(gGame, type);
        item->rounds = static_cast<uint8_t>(rounds);
        u->handA = item;
        return item;
    }

    // The index is read before nodeCount grows, so a node's index equals its slot in the table.
    // Level, rank and links keep the defaults of RouteNode.
    static void AddNode(int x, int y, uint8_t sizeClass = luAny) {
        auto* node = new RouteNode();
        node->index = static_cast<int16_t>(gRouteTable->nodeCount);
        node->x = static_cast<uint8_t>(x);
        node->y = static_cast<uint8_t>(y);
        node->sizeClass = sizeClass;
        gRouteTable->nodes[gRouteTable->nodeCount++] = node;
    }

    // Null means that no entry of this kind was queued, which several tests use as their check
    // that an alien did not act. The pointer leads into the queue itself, so read it before the
    // next Reset or StepOnce.
    static const ActionEntry* FirstEntry(uint8_t code) {
        for (int i = 0; i < gActionQueue->count; ++i)
            if (gActionQueue->entries[static_cast<size_t>(i)].code == code)
                return &gActionQueue->entries[static_cast<size_t>(i)];
        return nullptr;
    }

    // The first AI step of an alien turn, the queue left as it stands.
    static void StepOnce() {
        // Sets the controller by hand instead of going through EndPlayerTurn, so exactly one
        // decision is made and its entries can be read before any tick plays them. Clearing
        // lastActor and alienSteps keeps an earlier case from influencing this one.
        gTurnController->lastActor = nullptr;
        gTurnController->alienSteps = 0;
        gTurnController->alienTurn = 1;
        gTurnController->state = kAlienAiStepping;
        gTurnController->StepAlienAi();
    }

    // A whole alien turn from the end of the player's: the ticks it took,
    // -1 when it did not end within the limit.
    static int PlayAlienTurn(int limit = 5000) {
        // The test for the end comes before each tick, so a turn that is over as soon as
        // EndPlayerTurn returns counts as 0. With the default limit the loop runs 5001 ticks
        // before it gives up.
        gTurnController->EndPlayerTurn();
        for (int n = 0; n <= limit; ++n) {
            if (!gTurnController->alienTurn) return n;
            gGame.Tick();
            gFrameRenderer.StepTurnFade();   // the frame timer moves the overlay's fade
        }
        return -1;
    }
};

TEST_F(AlienTurnTest, FifteenTimeUnitsActFourteenAreDoneWithoutADraw) {
    textmap::Build({Field()});
    // The seed is searched so that the first draw, Random(3), gives 0, which makes the idle alien
    // turn.
    Unit* alien = Alien(5, 5);
    // Nobody in sight, no nodes: the alien's one chance is a random turn.
    const uint32_t seed = SeedFor([] { return Random(3) == 0; });
    struct Case { int timeUnits; bool acts; };
    for (const Case& c : {Case{15, true}, Case{14, false}}) {
        SCOPED_TRACE(c.timeUnits);
        gActionQueue->Reset();
        alien->aiDone = 0;
        alien->timeUnits = static_cast<uint16_t>(c.timeUnits);
        SeedRandom(seed);
        StepOnce();
        // Shows whether the step used the random generator. The next raw number is compared with
        // the first one of the same seed: equal means nothing was drawn, as expected at 14 time
        // units, while at 15 the sequence has moved on.
        const int32_t next = RandomRaw();
        SeedRandom(seed);
        EXPECT_EQ(next == RandomRaw(), !c.acts);   // the draws were left alone
        EXPECT_EQ(gTurnController->acted, c.acts);
        EXPECT_TRUE(alien->aiDone);
        EXPECT_EQ(FirstEntry(kTurn) != nullptr, c.acts);
        EXPECT_EQ(gTurnController->alienTurn, c.acts);   // nobody acted: the turn is over
    }
}

TEST_F(AlienTurnTest, ASnapShotNeedsTwoThirdsOfItsCostAndEightAndPaysTwoThirds) {
    textmap::Build({Field()});
    Unit* alien = Alien(5, 5);
    Soldier(5, 12);
    // With 100 time units at most, a cost in percent is the same number in time units. At 24, two
    // thirds are 16, and 8 more make 24, so 24 fires and 23 does not. At 25, two thirds are 16.67
    // and the need is 24.67, so 24 falls short and 25 fires, yet the price paid is cut down to 16.
    alien->maxTimeUnits = 100;
    ItemType* rifle = gGame.FindItemType(kCarbine);
    struct Case { int snapPercent, timeUnits; bool fires; int paid; };
    for (const Case& c : {Case{24, 24, true, 16}, Case{24, 23, false, 0}, Case{25, 24, false, 0},
                          Case{25, 25, true, 16}}) {
        SCOPED_TRACE(c.snapPercent * 100 + c.timeUnits);
        gActionQueue->Reset();
        rifle->timeCost[kFireSnap] = static_cast<uint8_t>(c.snapPercent);
        Give(alien, kCarbine, 20);
        alien->aiDone = 0;
        alien->timeUnits = static_cast<uint16_t>(c.timeUnits);
        StepOnce();
        const ActionEntry* shot = FirstEntry(kFire);
        ASSERT_EQ(shot != nullptr, c.fires);
        if (!shot) continue;
        EXPECT_EQ(shot->timeUnitCost, c.paid);
        EXPECT_EQ(shot->mode, kFireSnap);
        EXPECT_EQ(shot->y, 12);
        EXPECT_FALSE(alien->aiDone);   // a shot leaves it in play
    }
}

TEST_F(AlienTurnTest, APsiAttackIsMadeByAnotherPsiAlienAtNoCost) {
    textmap::Build({Field()});
    Unit* spotter = Alien(5, 5);
    Unit* other = Alien(15, 2);
    Unit* soldier = Soldier(5, 12);
    spotter->psiCapable = 1;
    other->psiCapable = 1;
    other->timeUnits = 60;
    // The seen unit drawn, the 1 in 5, then mind control.
    const uint32_t seed = SeedFor([] { return Random(1) == 0 && Random(5) == 0 && Random(2) != 0; });
    SeedRandom(seed);
    StepOnce();
    const ActionEntry* psi = FirstEntry(kCloseAction);
    ASSERT_NE(psi, nullptr);
    EXPECT_EQ(psi->unit, other);
    EXPECT_EQ(psi->targetUnit, soldier);
    EXPECT_EQ(psi->timeUnitCost, 0);
    EXPECT_EQ(psi->mode, 5);
    EXPECT_EQ(psi->item, &gPsiAttackItem);
    // The queued entry costs 0, but the step itself has already taken the chosen alien from 60
    // time units down to 30.
    EXPECT_EQ(other->timeUnits, 30);
    EXPECT_EQ(gGame.selectedUnit, other);
    EXPECT_EQ(gGame.impactTileY, 12);
    EXPECT_FALSE(spotter->aiDone);

    // With no other psi alien above 15 time units the spotter goes on to
    // its own action.
    gActionQueue->Reset();
    // Exactly 15 is not enough, as the limit has to be exceeded. The same seed is used again, so
    // the psi draws would succeed if a partner were found.
    other->timeUnits = 15;
    spotter->aiDone = 0;
    Give(spotter, kCarbine, 20);
    SeedRandom(seed);
    StepOnce();
    EXPECT_EQ(FirstEntry(kCloseAction), nullptr);
    ASSERT_NE(FirstEntry(kFire), nullptr);
    EXPECT_EQ(FirstEntry(kFire)->unit, spotter);
}

// Runs without a map or a battle; the unit's type and the node's size class are enough. Classes 0
// and 9 admit everyone, 1 the small flier, 2 the small walker, 3 fliers of both sizes and 4
// walkers of both sizes. The 9 shows how a value above the classes tried is treated.
TEST(RouteNodeFit, SizeClassesByUnit) {
    TurnController tc;
    Unit walker;
    walker.unitType = kUnitVorlan;
    Unit flier;
    flier.unitType = kUnitHovrel;
    Unit bigWalker;
    bigWalker.unitType = kUnitXTrod;
    Unit bigFlier;
    bigFlier.unitType = kUnitOrbix;
    struct Case { uint8_t sizeClass; bool walker, flier, bigWalker, bigFlier; };
    for (const Case& c : {Case{0, true, true, true, true}, Case{1, false, true, false, false},
                          Case{2, true, false, false, false}, Case{3, false, true, false, true},
                          Case{4, true, false, true, false}, Case{9, true, true, true, true}}) {
        SCOPED_TRACE(c.sizeClass);
        RouteNode node;
        node.sizeClass = c.sizeClass;
        EXPECT_EQ(tc.NodeFitsUnit(walker, node), c.walker);
        EXPECT_EQ(tc.NodeFitsUnit(flier, node), c.flier);
        EXPECT_EQ(tc.NodeFitsUnit(bigWalker, node), c.bigWalker);
        EXPECT_EQ(tc.NodeFitsUnit(bigFlier, node), c.bigFlier);
    }
}

TEST_F(AlienTurnTest, AnIdleAlienWalksToANodeThatSuitsIt) {
    textmap::Build({Field()});
    Unit* flier = Alien(5, 5, kUnitHovrel);
    AddNode(8, 5, luSmall);     // walkers only
    AddNode(5, 9, luFlying);
    AddNode(5, 0, luSmall);
    AddNode(19, 19, luAny);     // 20 tiles away: within reach
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        if (Random(3) == 0) continue;   // this draw turns it instead
        gActionQueue->Reset();
        flier->aiDone = 0;
        SeedRandom(seed);
        StepOnce();
        ASSERT_TRUE(gTurnController->acted);
        ASSERT_GT(gActionQueue->count, 0);
        // The walk's last step ends on a node the flier may use.
        const Tile* start = flier->tile;
        // Adds up the queued steps instead of playing them, so the alien still stands on (5, 5)
        // for the next seed. Four steps that each raise y by one end on (5, 9). Other entries,
        // such as turns, are passed over because they do not move it.
        int x = start->x, y = start->y;
        for (int i = 0; i < gActionQueue->count; ++i) {
            const ActionEntry& e = gActionQueue->entries[static_cast<size_t>(i)];
            if (e.code != kStep) continue;
            x += gDirections[static_cast<size_t>(e.value)].dx;
            y += gDirections[static_cast<size_t>(e.value)].dy;
        }
        EXPECT_TRUE((x == 5 && y == 9) || (x == 19 && y == 19)) << x << "," << y;
    }
}

TEST_F(AlienTurnTest, EveryAlienTurnEndsBelowTheCap) {
    struct Case {
        const char* what;
        std::function<void()> build;
    };
    const std::vector<Case> cases = {
        {"a weapon that costs nothing",
         [] {
             ItemType* t = gGame.FindItemType(kArcSidearm);
             // With a price of 0 a shot does not lower the time units, and a shot leaves the alien
             // in play, so running out of time units cannot be what ends this turn.
             t->timeCost = {0, 0, 0};
             Give(Alien(5, 5), kArcSidearm, 0);
             Soldier(5, 12);
         }},
        {"an alien on its only node",
         [] {
             Alien(5, 5);
             AddNode(5, 5);
             Soldier(19, 19);   // out of sight
         }},
        {"two civilians side by side",
         [] {
             Alien(5, 5, kUnitCivilianMale);
             Alien(6, 5, kUnitCivilianFemale);
             Soldier(5, 12);
         }},
        {"a map without nodes",
         [] {
             Alien(5, 5);
             Alien(8, 8, kUnitKlix);
             Soldier(19, 19);
         }},
    };
    for (uint32_t seed = 1; seed <= 4; ++seed)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(seed));
            // Each case gets a whole new battle. The route table is not part of the base fixture
            // and so is deleted and made again by hand around its TearDown and SetUp; the one made
            // last is left for this fixture's TearDown.
            delete gRouteTable;
            textmap::Fixture::TearDown();
            textmap::Fixture::SetUp();
            gRouteTable = new RouteTable();
            gGame.alienFadeLevel = 0;
            textmap::Build({Field()});
            c.build();
            SeedRandom(seed);
            // Three turns in a row also cover what one alien turn leaves behind for the next.
            for (int turn = 0; turn < 3; ++turn) {
                EXPECT_GE(PlayAlienTurn(), 0);
                EXPECT_FALSE(gTurnController->stepCapReached);
                EXPECT_LT(gTurnController->alienSteps, 200);
            }
            for (uint8_t i = 0; i < gGame.battleItemCount; ++i) delete gGame.battleItems[i];
            gGame.battleItemCount = 0;
        }
}

}  // namespace
