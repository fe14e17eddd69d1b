// The action queue played by the battle tick: the timing and costs of a
// walk, refusals and their texts, the reserve, doors, collapses queued
// mid-walk, the alien turn's fast play and the queue's bounds.
#include "battle/action_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/item_type.h"
#include "battle/path_search.h"
#include "battleui/hud.h"
#include "host/headless/headless.h"
#include "platform/sound.h"
#include "platform/tile_part.h"
#include "tests/battle/text_map.h"

namespace {

using textmap::Level;

// A cell takes two characters, so in a row the character at 2x is the wall of tile x and the one
// at 2x + 1 its floor. The tests place doors and lifts by these positions.
Level Field() { return Level(10, " . . . . . . . . . ."); }

std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    // Only the first statusMessageCount texts are read, so setting the count to 0 is enough to
    // start a case without messages.
    for (int i = 0; i < gGame.statusMessageCount; ++i) texts.push_back(gGame.statusMessageTexts[static_cast<size_t>(i)].data());
    return texts;
}

// Expected messages are looked up by number, so the tests do not depend on the wording of the
// loaded texts.
std::string Text(int id) { return gTexts[static_cast<size_t>(id)].data(); }

// Ticks until the queue stops (or the limit); the number of ticks taken.
int TickUntilStopped(int limit = 1000) {
    // At least one tick is run, even on a stopped queue. The -1 at the limit makes the callers'
    // check for more than 0 fail instead of looping forever.
    for (int n = 1; n <= limit; ++n) {
        gGame.Tick();
        if (!gActionQueue->running) return n;
    }
    return -1;
}

class ActionQueueTest : public textmap::Fixture {
protected:
    void SetUp() override {
        textmap::Fixture::SetUp();
        // With no reserve a walk may spend its time units down to 0; tests of the reserve choose
        // their own.
        ChooseTimeUnitReserve(kReserveNone);
    }
};

TEST_F(ActionQueueTest, AStepTakesEightTicksAndPaysTimeAndEnergy) {
    textmap::Build({Field()});
    Unit* u = Walker(5, 8, 0, kUnitArmour0, kNorth);
    u->carriedWeight = 21;   // 4 x 21 / 40 = 2 more energy a step
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 5, 0, 1));
    ASSERT_EQ(gActionQueue->count, 4);   // three steps and the end

    std::vector<int> rows;
    for (int tick = 1; tick <= 24; ++tick) {
        gGame.Tick();
        rows.push_back(u->tile->y);
        if (tick % 8 == 0) {
            // Three time units and four energy a step, two of them for the load: after tick 16 the
            // unit has 80 - 6 = 74 and 100 - 8 = 92.
            EXPECT_EQ(u->timeUnits, 80 - 3 * tick / 8) << tick;
            EXPECT_EQ(u->energy, 100 - 4 * tick / 8) << tick;
        }
    }
    // The unit reaches each new tile on the fifth tick of its step.
    const std::vector<int> expected = {8, 8, 8, 8, 7, 7, 7, 7, 7, 7, 7, 7, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 5, 5};
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(gActionQueue->running);
    EXPECT_EQ(TickUntilStopped(), 2);   // the end of the sequence
    EXPECT_FALSE(u->HasFlag(kUnitWalking));
    EXPECT_EQ(u->drawOffsetX, 0);
    EXPECT_EQ(gActionQueue->count, 0);
}

TEST_F(ActionQueueTest, TimeUnitsAndEnergyRunOut) {
    struct Case {
        const char* what;
        uint16_t timeUnits, energy, strength;
        // The walk starts in row 8 and goes north, so each completed step lowers the row by one.
        int steps, endRow, timeLeft, energyLeft;
        int text;   // 0 none
    };
    // A step costs 3 time units and, at strength 40, 2 energy. With 5 energy the unit pays twice,
    // 5 to 3 to 1, and stops in row 6. With strength 0 the load weighs far more: two steps take 13
    // down to 1, six each. Text 1 reports missing time and text 2 missing energy.
    for (const Case& c : {Case{"exactly one step of time", 3, 100, 40, 3, 7, 0, 98, 1},
                          Case{"too little time for a step", 2, 100, 40, 3, 8, 2, 100, 1},
                          Case{"tired at the third of five steps", 80, 5, 40, 5, 6, 74, 1, 2},
                          Case{"a strength of 0 counts as 1", 80, 13, 0, 3, 6, 74, 1, 2}}) {
        SCOPED_TRACE(c.what);
        textmap::Build({Field()});
        // Both counts carry over from the case before; emptied, they leave this walker as the only
        // player unit and this walk's message as the only one.
        gGame.playerUnitCount = 0;
        gGame.statusMessageCount = 0;
        Unit* u = Walker(5, 8, 0, kUnitArmour0, kNorth);
        u->timeUnits = c.timeUnits;
        u->energy = c.energy;
        u->strength = c.strength;
        ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 8 - c.steps, 0, 1));
        ASSERT_GT(TickUntilStopped(), 0);
        EXPECT_EQ(u->tile->y, c.endRow);
        EXPECT_EQ(u->timeUnits, c.timeLeft);
        EXPECT_EQ(u->energy, c.energyLeft);
        // A refused step also drops the steps queued behind it.
        EXPECT_EQ(gActionQueue->count, 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{Text(c.text)});
    }
}

TEST_F(ActionQueueTest, AUnitInTheWayStopsTheWalkSilently) {
    textmap::Build({Field()});
    Unit* u = Walker(5, 8, 0, kUnitArmour0, kNorth);
    // The route must be found before the other unit is placed, or the search could lead around it.
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 5, 0, 1));
    // Someone steps into the route after the search.
    Place(5, 6, 0, kUnitArmour1);
    gGame.selectedUnit = u;
    ASSERT_GT(TickUntilStopped(), 0);
    // The first step is paid, 80 - 3 = 77, and the one into row 6 is refused without a charge.
    EXPECT_EQ(u->tile->y, 7);
    EXPECT_EQ(u->timeUnits, 77);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gActionQueue->count, 0);
}

TEST_F(ActionQueueTest, TheReserveKeepsTimeForAShot) {
    textmap::Build({Field()});
    Unit* u = Walker(5, 5, 0);
    u->maxTimeUnits = 100;
    ItemType rifle{};
    rifle.timeCost = {0, 7, 20};   // no auto fire; a snap shot costs 7
    BattleItem item{};
    item.itemType = &rifle;
    u->handA = &item;

    struct Case {
        int reserve;
        uint16_t timeUnits;
        std::vector<std::string> texts;   // empty: not refused
    };
    // The action costs 4. A snap reserve at 10 would leave 6, less than the 7 of a shot, and is
    // refused; at 6 the shot is already out of reach, so nothing is held back. An aimed reserve
    // needs 20: 30 leaves 26 and passes, 22 leaves 18 and does not. The auto reserve refuses under
    // its own text although the rifle has no auto fire.
    for (const Case& c : {Case{kReserveSnap, 10, {Text(48), Text(50)}},
                          Case{kReserveSnap, 6, {}},
                          Case{kReserveAuto, 10, {Text(48), Text(49)}},
                          Case{kReserveAimed, 30, {}},
                          Case{kReserveAimed, 22, {Text(48), Text(51)}},
                          Case{kReserveNone, 4, {}}}) {
        SCOPED_TRACE(testing::Message() << "reserve " << c.reserve << ", " << c.timeUnits << " TU");
        gGame.statusMessageCount = 0;
        ChooseTimeUnitReserve(c.reserve);
        u->timeUnits = c.timeUnits;
        // The check answers true when the reserve forbids the action, hence the comparison with a
        // non-empty list.
        EXPECT_EQ(gActionQueue->CheckTimeUnitReserve(*u, 4), !c.texts.empty());
        EXPECT_EQ(Messages(), c.texts);
    }

    // A door behind the reserve is not opened.
    Level doorMap = Field();
    doorMap[5][10] = 'H';
    textmap::Build({doorMap});
    gGame.playerUnitCount = 0;
    gGame.statusMessageCount = 0;
    Unit* w = Walker(5, 5, 0);
    w->maxTimeUnits = 100;
    w->timeUnits = 10;
    w->handA = &item;
    ChooseTimeUnitReserve(kReserveSnap);
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 4, 0, 1));
    TickUntilStopped();
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(48), Text(50)}));
    // The door still hangs in the north wall and the 10 units are untouched, so the refusal comes
    // before opening or payment.
    EXPECT_TRUE(At(5, 5, 0)->NorthWall()->IsHingedDoor());
    EXPECT_EQ(w->timeUnits, 10);
    // The item lives on this function's stack while the unit remains in the game, so the pointer
    // must not outlast the test.
    w->handA = nullptr;
}

TEST_F(ActionQueueTest, AHingedDoorSwingsOnItsThirdFrame) {
    Level map = Field();
    map[5][10] = 'H';
    textmap::Build({map});
    Unit* u = Walker(5, 5, 0);
    u->timeUnits = 4;
    // Read before the walk, because the part leaves the north wall when the door opens.
    const int doorNumber = At(5, 5, 0)->NorthWall()->globalNumber;
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 4, 0, 1));
    int tick = 0;
    // Stops on the very tick the door swings, so that the frame can be checked. The limit ends the
    // loop if it never does.
    while (At(5, 5, 0)->NorthWall() && tick < 20) {
        gGame.Tick();
        ++tick;
    }
    ASSERT_EQ(gActionQueue->Running().code, kOpenHingedDoor);
    EXPECT_EQ(gActionQueue->frameCounter, 3);
    ASSERT_NE(At(5, 5, 0)->WestWall(), nullptr);
    // An opened north-wall door becomes the part one number lower and stands as the west wall.
    EXPECT_EQ(At(5, 5, 0)->WestWall()->globalNumber, doorNumber - 1);
    TickUntilStopped();
    // Four units paid for the door leave none for the step.
    EXPECT_EQ(u->timeUnits, 0);
    EXPECT_EQ(u->tile->y, 5);
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(1)});
}

TEST_F(ActionQueueTest, ARunOfSlidingDoorsOpensTogether) {
    Level map = Field();
    // Tiles 3 to 6 have sliding doors in their north walls; the tiles on both sides have another
    // wall part.
    map[5] = "-.-.-.D.D.D.D.-.-.-.";
    textmap::Build({map});
    Unit* u = Walker(4, 5, 0);
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(4, 3, 0, 1));
    ASSERT_GT(TickUntilStopped(), 0);
    // The walker passes only through tile 4, yet the whole run of doors must open, with the
    // opening flag cleared again at the end.
    for (int x = 3; x <= 6; ++x) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(At(x, 5, 0)->flags & kTileDoorOpen);
        EXPECT_TRUE(At(x, 5, 0)->flags & kTileOpenedPartNorth);
        EXPECT_FALSE(At(x, 5, 0)->flags & kTileDoorOpening);
    }
    EXPECT_FALSE(At(2, 5, 0)->flags & kTileDoorOpen);
    EXPECT_EQ(u->tile->y, 3);
    // The run costs 4 once, not per door, and the two steps 3 each, which leaves 70.
    EXPECT_EQ(u->timeUnits, 80 - 4 - 2 * 3);
}

TEST_F(ActionQueueTest, ACollapseQueuedMidWalkPlaysNext) {
    textmap::Build({Field()});
    Unit* victim = Place(2, 2, 0, kUnitVorlan);
    Walker(5, 8, 0, kUnitArmour0, kNorth);
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 5, 0, 1));
    // Two ticks put the first step in progress, so the collapse arrives with a running entry and
    // two more steps waiting.
    gGame.Tick();
    gGame.Tick();
    victim->QueueCollapse(1);
    std::vector<int> codes;
    for (int i = 0; i < gActionQueue->count; ++i) codes.push_back(gActionQueue->entries[static_cast<size_t>(i)].code);
    // The collapse goes in right behind the running step, ahead of the rest of the walk.
    EXPECT_EQ(codes, (std::vector<int>{kStep, kCollapse, kStep, kStep, kEndOfSequence}));
    EXPECT_EQ(gActionQueue->entries[1].unit, victim);

    // Cutting the walk short keeps the collapse.
    gActionQueue->Interrupt();
    // The running step, the collapse and the end remain; the two steps not yet begun are gone.
    ASSERT_EQ(gActionQueue->count, 3);
    EXPECT_EQ(gActionQueue->entries[1].code, kCollapse);
    EXPECT_EQ(gActionQueue->entries[2].code, kEndOfSequence);
    while (gActionQueue->Running().code == kStep) gGame.Tick();
    EXPECT_EQ(gActionQueue->runningIndex, 1);
    EXPECT_EQ(TickUntilStopped(), 4);
}

TEST_F(ActionQueueTest, TurnsStepByStepAndStopForTime) {
    textmap::Build({Field()});
    Unit* u = Walker(5, 5, 0, kUnitArmour0, kNorth);
    u->QueueTurn(kSouthWest);   // three steps the short way, anticlockwise
    gActionQueue->AppendEnd();
    gActionQueue->Start();
    std::vector<int> facings;
    for (int i = 0; i < 4; ++i) {
        gGame.Tick();
        facings.push_back(u->facing);
    }
    // The first tick only begins the turn. Each of the next three moves the facing by one and
    // costs one unit, 80 down to 77.
    EXPECT_EQ(facings, (std::vector<int>{kNorth, kNorthWest, kWest, kSouthWest}));
    EXPECT_EQ(u->timeUnits, 77);
    TickUntilStopped();

    // Reaction fire turns for free; without it, time runs out mid-turn.
    gTurnController->state = kReactionDue;
    u->QueueTurn(kNorthEast);
    gActionQueue->AppendEnd();
    gActionQueue->Start();
    TickUntilStopped();
    EXPECT_EQ(u->facing, kNorthEast);
    EXPECT_EQ(u->timeUnits, 77);

    gTurnController->state = kTurnIdle;
    // South-west is four steps from north-east. Two units pay for two of them, by way of east to
    // south-east, where the turn stops.
    u->timeUnits = 2;
    u->QueueTurn(kSouthWest);
    gActionQueue->AppendEnd();
    gActionQueue->Start();
    TickUntilStopped();
    EXPECT_EQ(u->facing, kSouthEast);
    EXPECT_EQ(u->timeUnits, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(1)});
}

TEST_F(ActionQueueTest, LevelChangesStayOnTheMap) {
    // The levels are blank except for the lift at (5, 5), and with four of them level 3 is the
    // top.
    Level lift(10, std::string(20, ' '));
    lift[5][11] = 'L';
    textmap::Build({lift, lift, lift, lift});
    Unit* u = Walker(5, 5, 3);
    // Going up from the top level is dropped without a charge or a message.
    u->QueueLevelChange(1);
    gActionQueue->AppendEnd();
    gActionQueue->Start();
    TickUntilStopped();
    EXPECT_EQ(u->tile->level, 3);
    EXPECT_EQ(u->timeUnits, 80);
    EXPECT_TRUE(Messages().empty());

    u->QueueLevelChange(-1);
    gActionQueue->AppendEnd();
    gActionQueue->Start();
    const int ticks = TickUntilStopped();
    EXPECT_EQ(u->tile->level, 2);
    // One level down costs 8 time units.
    EXPECT_EQ(u->timeUnits, 72);
    EXPECT_EQ(ticks, 1 + 12 + 1 + 2);   // begin, twelve frames over the floor, done, the end
    // The offset and the airborne flag belong to the movement between levels and must be gone once
    // the unit has arrived.
    EXPECT_EQ(u->verticalOffset, 0);
    EXPECT_FALSE(u->HasFlag(kUnitAirborne));
}

TEST_F(ActionQueueTest, TheAlienTurnPlaysUnseenActionsAtOnce) {
    // The player's squad stands beyond the alien's sight, so no sighting
    // stops the walk.
    std::string row;
    for (int x = 0; x < 30; ++x) row += " .";
    textmap::Build({Level(10, row)});
    Place(29, 0, 0);
    gTurnController->alienTurn = 1;
    gGame.alienFadeLevel = 0;   // the overlay is fully shown, as it is while its target is on
    gGame.alienFadeTarget = 1;
    gGame.alienFadeTargetBefore = 1;
    Unit* alien = Walker(5, 9, 0, kUnitVorlan, kNorth);
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 4, 0, 1));
    // One tick plays all five steps and the end, since no tile of the route is visible to the
    // player.
    gGame.Tick();
    EXPECT_FALSE(gActionQueue->running);
    EXPECT_EQ(alien->tile->y, 4);
    // An unseen walk must not draw the view to the alien.
    EXPECT_EQ(gTurnController->cameraUnit, nullptr);

    // Where the player sees, the queue plays a stage a tick and the view
    // follows the alien.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) At(x, y, 0)->visibility |= kVisibleNow;
    // This walk goes on from row 4, where the first one ended, over tiles that are now visible.
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 0, 0, 1));
    gGame.Tick();
    EXPECT_TRUE(gActionQueue->running);
    // The first tick begins the step at frame 0 and the second moves it to 1, so nothing is
    // skipped.
    EXPECT_EQ(gActionQueue->frameCounter, 0);
    EXPECT_EQ(gTurnController->cameraUnit, alien);
    gGame.Tick();
    EXPECT_EQ(gActionQueue->frameCounter, 1);
}

TEST_F(ActionQueueTest, SpareCodesFinishAndTheQueueHasBounds) {
    textmap::Build({Field()});
    Unit* u = Walker(5, 5, 0);
    // These codes have no effect of their own, but they must finish so that the entries behind
    // them get their turn.
    for (uint8_t code : {kNone, kSpare9, kSpare16}) {
        SCOPED_TRACE(static_cast<int>(code));
        gActionQueue->Append(code, u);
        gActionQueue->AppendEnd();
        gActionQueue->Start();
        EXPECT_EQ(TickUntilStopped(), 4);
        EXPECT_EQ(u->timeUnits, 80);
    }

    // A start without entries leaves the queue stopped.
    gActionQueue->Start();
    EXPECT_FALSE(gActionQueue->running);

    for (int i = 0; i < kActionQueueCapacity; ++i) ASSERT_NE(gActionQueue->Append(kNone, u), nullptr) << i;
    // A full queue answers null, so a caller has to test the result before filling in an entry.
    EXPECT_EQ(gActionQueue->Append(kNone, u), nullptr);
    // A collapse that finds no room is dropped and leaves the count alone.
    u->QueueCollapse(0);
    EXPECT_EQ(gActionQueue->count, kActionQueueCapacity);
    // Cut short at the very last entry, the queue stays within its entries.
    gActionQueue->Start();
    // The index is set by hand to the last entry, where there is no place behind it for an end
    // entry.
    gActionQueue->runningIndex = kActionQueueCapacity - 1;
    gActionQueue->Interrupt();
    EXPECT_EQ(gActionQueue->count, kActionQueueCapacity);
    gActionQueue->Reset();
    EXPECT_EQ(gActionQueue->count, 0);
    EXPECT_FALSE(gActionQueue->running);
}

TEST_F(ActionQueueTest, KillsGoToThePlayersFirstShooter) {
    textmap::Build({Field()});
    Unit* alien = Place(2, 2, 0, kUnitVorlan);
    Unit* tank = Place(2, 4, 0, kUnitTankGun);
    Unit* soldier = Walker(5, 5, 0);
    struct Case {
        Unit* first;
        Unit* credited;
    };
    // The alien fires first in one case, and the kills pass over it to the soldier. In the other
    // the tank fires first and takes them ahead of the soldier.
    for (const Case& c : {Case{alien, soldier}, Case{tank, tank}}) {
        soldier->kills = tank->kills = alien->kills = 0;
        for (Unit* shooter : {c.first, soldier}) {
            ActionEntry* e = gActionQueue->Append(kFire, shooter);
            e->x = 5;
            e->y = 1;
        }
        gActionQueue->AppendEnd();
        gActionQueue->Start();
        gGame.Tick();
        // Set after the first tick, once the sequence is under way, because no real hit is staged
        // here.
        gActionQueue->killsInSequence = 2;   // as two aliens going down would count
        TickUntilStopped();
        EXPECT_EQ(c.credited->kills, 2);
        // The sum shows that the two kills are credited once and not to several shooters.
        EXPECT_EQ(soldier->kills + tank->kills + alien->kills, 2);
        // The count is used up, so the next sequence cannot credit the same kills again.
        EXPECT_EQ(gActionQueue->killsInSequence, 0);
    }
}

// The effect numbers of the sounds played so far.
std::vector<int> EffectsPlayed() {
    // Handles are turned back into numbers by searching the sample table; a handle that is not in
    // the table adds nothing.
    std::vector<int> numbers;
    for (int handle : host::headless::Sound().played)
        for (int n = 0; n < gSampleCount; ++n)
            if (gSamples[static_cast<size_t>(n)] == handle) numbers.push_back(n);
    return numbers;
}

class QueueSounds : public ActionQueueTest {
protected:
    // Turns sound on for this fixture, since its tests read what was played.
    bool WithSound() const override { return true; }
};

TEST_F(QueueSounds, StepsAndDoorsSoundByWalkerAndFloor) {
    // The highest number expected below is 34, so fewer samples would make the comparisons
    // meaningless.
    ASSERT_GT(gSampleCount, 34);
    // Off a metal floor through a hinged door, then off the ground.
    Level map = Field();
    // Tile 5 has the door in its north wall and the metal floor under it.
    map[5] = " . . . . .Hm . . . .";
    textmap::Build({map});
    Walker(5, 5, 0);
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 3, 0, 1));
    TickUntilStopped();
    // In order: the door, the step off the metal floor, then the step off plain ground.
    EXPECT_EQ(EffectsPlayed(), (std::vector<int>{26, 32, 19}));

    // Some walkers sound the same on any floor; some make no sound.
    struct Case {
        uint8_t type;
        std::vector<int> sounds;
    };
    for (const Case& c : {Case{kUnitTankGun, {31}}, Case{kUnitFlyingTankArc, {30}}, Case{kUnitOphrin, {34}},
                          Case{kUnitLumarch, {33}}, Case{kUnitGlomer, {}}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        textmap::Build({Field()});
        // Both counts are cleared because the cases put walkers on either side.
        gGame.playerUnitCount = gGame.alienCount = 0;
        // The list of played sounds grows across the cases, so only what follows this point
        // belongs to the current one. The offset counts handles, which fits the list of numbers as
        // long as each handle yields one number.
        const size_t before = host::headless::Sound().played.size();
        Walker(2, 2, 0, c.type, kEast);
        ASSERT_TRUE(gGame.WalkSelectedUnitTo(3, 2, 0, 1));
        TickUntilStopped();
        const std::vector<int> all = EffectsPlayed();
        EXPECT_EQ(std::vector<int>(all.begin() + static_cast<long>(before), all.end()), c.sounds);
    }
}

}  // namespace
