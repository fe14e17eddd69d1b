// The route search and the actions a walk order becomes: costs, the step
// rules round walls, corners, units, stairs and lifts, the walk back, and
// the shape of the queued walk through doors.
#include "battle/path_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/battle/text_map.h"

namespace {

using textmap::Level;

// A plain field of ground, one block wide and `blocks` long.
Level Field(int blocks = 1) { return Level(static_cast<size_t>(10 * blocks), " . . . . . . . . . ."); }

std::vector<int> Codes() {
    std::vector<int> codes;
    for (int i = 0; i < gActionQueue->count; ++i) codes.push_back(gActionQueue->entries[static_cast<size_t>(i)].code);
    return codes;
}

class PathSearchTest : public textmap::Fixture {};

TEST(Directions, TurnsAndDeltas) {
    EXPECT_TRUE(TurnIsClockwise(0, 4));
    EXPECT_FALSE(TurnIsClockwise(4, 0));
    EXPECT_TRUE(TurnIsClockwise(7, 1));
    EXPECT_FALSE(TurnIsClockwise(1, 7));
    EXPECT_EQ(FacingDistance(1, 7), 2);
    EXPECT_EQ(FacingDistance(0, 4), 4);
    EXPECT_EQ(FacingDistance(8, 3), 0);
    for (int d = 0; d < kDirectionCount; ++d) {
        const DirectionStep& s = gDirections[static_cast<size_t>(d)];
        EXPECT_EQ(DirectionOfStep(s.dx, s.dy, s.dz), d);
    }
    // A stairs step keeps its horizontal direction.
    EXPECT_EQ(DirectionOfStep(1, 0, 1), kEast);
    EXPECT_EQ(DirectionOfStep(0, -1, -1), kNorth);
    EXPECT_EQ(DirectionOfStep(2, 0, 0), -1);
}

TEST_F(PathSearchTest, StepCostsFromFacingNorth) {
    textmap::Build({Field()});
    Walker(5, 8, 0, kUnitArmour0, kNorth);
    ASSERT_TRUE(gGame.FindPath(5, 5, 0, kNorth, false));
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Cost(5, 8 - n, 0), 1 + 4 * n) << n;
    EXPECT_EQ(Cost(6, 7, 0), 8);   // north-east: a turn, a step, the diagonal
    EXPECT_EQ(Cost(6, 8, 0), 7);   // east: two turns and a step
    EXPECT_EQ(Cost(5, 9, 0), 9);   // south: a half turn and a step
    EXPECT_EQ(At(6, 7, 0)->arrivalDirection, kNorthEast);
}

TEST_F(PathSearchTest, LiftAndStairsCosts) {
    struct Case {
        const char* what;
        std::vector<Level> map;
        int tx, ty, tl, cost;
    };
    Level ground = Field();
    Level liftMap = ground, liftAbove(10, std::string(20, ' '));
    liftMap[8][11] = 'L';
    liftAbove[8][11] = 'L';
    Level stairs = ground, landing(10, std::string(20, ' '));
    stairs[8][11] = 'S';
    landing[7][11] = '.';
    for (const Case& c : {Case{"a lift up", {liftMap, liftAbove}, 5, 8, 1, 9},
                          Case{"high stairs up", {stairs, landing}, 5, 7, 1, 5}}) {
        SCOPED_TRACE(c.what);
        textmap::Build(c.map);
        Walker(5, 8, 0, kUnitArmour0, kNorth);
        ASSERT_TRUE(gGame.FindPath(c.tx, c.ty, c.tl, kNorth, false));
        EXPECT_EQ(Cost(c.tx, c.ty, c.tl), c.cost);
        gGame.playerUnitCount = 0;
    }
}

TEST_F(PathSearchTest, RoutesEndAtThirtyFiveSteps) {
    textmap::Build({Field(4)});
    Walker(5, 39, 0, kUnitArmour0, kNorth);
    ASSERT_TRUE(gGame.FindPath(5, 4, 0, kNorth, false));
    EXPECT_EQ(Cost(5, 4, 0), 141);
    EXPECT_EQ(Cost(5, 3, 0), 0);   // the tile at 141 was never expanded
    EXPECT_FALSE(gGame.FindPath(5, 3, 0, kNorth, false));
    EXPECT_FALSE(gGame.WalkSelectedUnitTo(5, 3, 0, 1));
    EXPECT_EQ(gActionQueue->count, 0);
}

TEST_F(PathSearchTest, RefusedSteps) {
    // An impassable target: no route and nothing queued.
    Level boulder = Field();
    boulder[2][11] = '#';
    textmap::Build({boulder});
    Walker(5, 8, 0);
    EXPECT_FALSE(gGame.WalkSelectedUnitTo(5, 2, 0, 1));
    EXPECT_EQ(gActionQueue->count, 0);

    // A walker cannot cut a corner past impassable content on either side:
    // the diagonal tile is then reached some other way.
    struct Corner {
        int d, bx, by;
    };
    for (const Corner& c : {Corner{kNorthEast, 6, 5}, Corner{kNorthEast, 5, 4}, Corner{kSouthEast, 6, 5},
                            Corner{kSouthEast, 5, 6}, Corner{kSouthWest, 4, 5}, Corner{kSouthWest, 5, 6},
                            Corner{kNorthWest, 4, 5}, Corner{kNorthWest, 5, 4}}) {
        SCOPED_TRACE(testing::Message() << "direction " << c.d << " past " << c.bx << "," << c.by);
        Level map = Field();
        map[static_cast<size_t>(c.by)][static_cast<size_t>(2 * c.bx + 1)] = '#';
        textmap::Build({map});
        gGame.playerUnitCount = 0;
        Walker(5, 5, 0, kUnitArmour0, static_cast<uint8_t>(c.d));
        const DirectionStep& s = gDirections[static_cast<size_t>(c.d)];
        ASSERT_TRUE(gGame.FindPath(5 + s.dx, 5 + s.dy, 0, c.d, false));
        EXPECT_NE(At(5 + s.dx, 5 + s.dy, 0)->arrivalDirection, c.d);
        EXPECT_GT(Cost(5 + s.dx, 5 + s.dy, 0), 7);
    }

    // Walls on the sides of the walker's own tile that a diagonal step
    // leaves behind do not hold it back.
    struct Behind {
        int d;
        char walls;
    };
    for (const Behind& c : {Behind{kNorthEast, '|'}, Behind{kSouthEast, '+'}, Behind{kSouthWest, '-'}}) {
        SCOPED_TRACE(testing::Message() << "direction " << c.d << " from walls '" << c.walls << "'");
        Level map = Field();
        map[5][10] = c.walls;   // walls of (5, 5)
        textmap::Build({map});
        gGame.playerUnitCount = 0;
        Walker(5, 5, 0, kUnitArmour0, static_cast<uint8_t>(c.d));
        const DirectionStep& s = gDirections[static_cast<size_t>(c.d)];
        ASSERT_TRUE(gGame.FindPath(5 + s.dx, 5 + s.dy, 0, c.d, false));
        EXPECT_EQ(At(5 + s.dx, 5 + s.dy, 0)->arrivalDirection, c.d);
        EXPECT_EQ(Cost(5 + s.dx, 5 + s.dy, 0), 7);   // a step and the diagonal, no turn
    }

    // A 2 x 2 unit stepping east runs into a west wall of either tile it
    // enters.
    for (int wallRow : {3, 4}) {
        SCOPED_TRACE(wallRow);
        Level map = Field();
        map[static_cast<size_t>(wallRow)][10] = '|';   // west wall of (5, wallRow)
        textmap::Build({map});
        gGame.playerUnitCount = 0;
        Walker(3, 3, 0, kUnitTankGun, kEast);
        gGame.FindPath(4, 3, 0, kEast, false);
        EXPECT_NE(At(4, 3, 0)->arrivalDirection, kEast);
        EXPECT_NE(Cost(4, 3, 0), 5);
    }
}

TEST_F(PathSearchTest, UnitsInTheWay) {
    // One tile wide for small walkers, two for the tank.
    Level narrow(10, std::string(20, ' '));
    for (size_t y = 0; y < 10; ++y) narrow[y] = " # # # # # # # # # #";
    Level wide = narrow;
    narrow[5] = " # . . . . . . . . #";
    wide[5] = wide[6] = " # . . . . . . . . #";
    struct Case {
        const char* what;
        uint8_t walker;
        uint8_t other;
        bool spotted;
        bool passes;
    };
    for (const Case& c : {Case{"an unseen alien", kUnitArmour0, kUnitVorlan, false, true},
                          Case{"a spotted alien", kUnitArmour0, kUnitVorlan, true, false},
                          Case{"a civilian", kUnitArmour0, kUnitCivilianMale, false, false},
                          Case{"a soldier", kUnitArmour0, kUnitArmour1, false, false},
                          Case{"an unseen alien before a tank", kUnitTankGun, kUnitVorlan, false, false}}) {
        SCOPED_TRACE(c.what);
        const bool large = c.walker == kUnitTankGun;
        textmap::Build({large ? wide : narrow});
        gGame.playerUnitCount = gGame.alienCount = 0;
        Unit* other = Place(5, 5, 0, c.other);
        other->spottedMark = c.spotted ? 1 : 0;
        Walker(1, 5, 0, c.walker, kEast);
        EXPECT_EQ(gGame.FindPath(large ? 7 : 8, 5, 0, kEast, false), c.passes);
    }
}

TEST_F(PathSearchTest, AnOrderToWalkUpToAUnitIgnoresIt) {
    textmap::Build({Field()});
    Place(5, 2, 0, kUnitVorlan)->spottedMark = 1;
    Walker(5, 8, 0);
    EXPECT_FALSE(gGame.WalkSelectedUnitTo(5, 2, 0, 1));
    EXPECT_EQ(gActionQueue->count, 0);
    EXPECT_TRUE(gGame.WalkSelectedUnitTo(5, 2, 0, 0));
    EXPECT_EQ(gGame.stepCount, 6);
}

TEST_F(PathSearchTest, StairsUpAndDownAnEdge) {
    // Up the stairs at (2, 5) and (3, 5) onto the landing, along it, and down its east
    // edge to the ground again.
    Level ground = Field(), upper(10, std::string(20, ' '));
    ground[5][5] = 's';
    ground[5][7] = 'S';
    upper[5] = "         . . . .    ";
    textmap::Build({ground, upper});
    Unit* u = Walker(1, 5, 0, kUnitArmour0, kEast);

    ASSERT_TRUE(gGame.WalkSelectedUnitTo(5, 5, 1, 1));
    std::vector<int> levels;
    for (int i = gGame.stepCount; i >= 0; --i) levels.push_back(gGame.stepTiles[static_cast<size_t>(i)]->level);
    EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(Codes(), (std::vector<int>{kStep, kStep, kStep, kStep, kEndOfSequence}));
    EXPECT_EQ(gActionQueue->entries[2].levelDelta, 1);

    gActionQueue->Reset();
    u->PlaceOnTiles(7, 5, 1);
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(9, 5, 0, 1));
    levels.clear();
    for (int i = gGame.stepCount; i >= 0; --i) levels.push_back(gGame.stepTiles[static_cast<size_t>(i)]->level);
    EXPECT_EQ(levels, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(gActionQueue->entries[0].levelDelta, -1);
    EXPECT_TRUE(At(8, 5, 0)->flags & kTileStairs);
}

TEST_F(PathSearchTest, LiftsTakeWalkersAndFliersRise) {
    Level ground = Field(), upper(10, std::string(20, ' '));
    ground[5][11] = 'L';
    upper[5][11] = 'L';
    upper[5][13] = '.';
    textmap::Build({ground, upper});
    Walker(5, 5, 0, kUnitArmour0, kNorth);
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(6, 5, 1, 1));
    // No turn before the lift: a move up keeps the facing.
    EXPECT_EQ(Codes(), (std::vector<int>{kChangeLevel, kTurn, kStep, kEndOfSequence}));
    EXPECT_EQ(gActionQueue->entries[0].value, 1);
    EXPECT_EQ(gActionQueue->entries[1].value, kEast);

    // A walker off the lift cannot rise; a flier can, through open air.
    gActionQueue->Reset();
    gGame.playerUnitCount = 0;
    Walker(3, 3, 0, kUnitArmour0, kNorth);
    EXPECT_FALSE(gGame.FindPath(3, 3, 1, kNorth, false));
    EXPECT_TRUE(gGame.FindPath(3, 3, 1, kNorth, true));
    EXPECT_EQ(At(3, 3, 1)->arrivalDirection, kUp);
}

TEST_F(PathSearchTest, WalksThroughDoors) {
    struct Case {
        const char* what;
        char door;
        uint8_t facing;
        std::vector<int> codes;
        int value, x, count;
    };
    for (const Case& c : {Case{"a hinged door ahead", 'H', kNorth,
                               {kStopWalking, kOpenHingedDoor, kStep, kStep, kEndOfSequence}, kDoorNorthWall, 5, 0},
                          Case{"a hinged door after a turn", 'H', kEast,
                               {kTurn, kStopWalking, kOpenHingedDoor, kStep, kStep, kEndOfSequence}, kDoorNorthWall, 5, 0},
                          Case{"a run of sliding doors", 'D', kNorth,
                               {kStopWalking, kOpenSlidingDoors, kStep, kStep, kEndOfSequence}, kEast, 3, 4}}) {
        SCOPED_TRACE(c.what);
        Level map = Field();
        // A wall along row 6 with the door (or the run x = 3..6) in it.
        map[6] = "-.-.-.-.-.-.-.-.-.-.";
        if (c.door == 'H') map[6][10] = 'H';
        else for (int x = 3; x <= 6; ++x) map[6][static_cast<size_t>(2 * x)] = 'D';
        textmap::Build({map});
        gGame.playerUnitCount = 0;
        gActionQueue->Reset();
        // In front of the second part of the run.
        Walker(c.door == 'H' ? 5 : 4, 6, 0, kUnitArmour0, c.facing);
        ASSERT_TRUE(gGame.WalkSelectedUnitTo(c.door == 'H' ? 5 : 4, 4, 0, 1));
        EXPECT_EQ(Codes(), c.codes);
        const ActionEntry& door = gActionQueue->entries[c.codes[0] == kTurn ? 2 : 1];
        EXPECT_EQ(door.value, c.value);
        EXPECT_EQ(door.x, c.x);
        EXPECT_EQ(door.y, 6);
        EXPECT_EQ(door.count, c.count);
    }
}

TEST_F(PathSearchTest, ATankOpensTheDoorAheadOfItsFootprint) {
    // A wall down column 4 with a hinged door in row 4; row 5 beside it is
    // open, so the tank's two tiles pass.
    Level map = Field();
    for (size_t y = 0; y < 10; ++y) map[y][8] = '|';
    map[4][8] = 'h';
    map[5][8] = ' ';
    textmap::Build({map});
    Walker(2, 4, 0, kUnitTankGun, kEast);
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(4, 4, 0, 1));
    EXPECT_EQ(Codes(), (std::vector<int>{kStopWalking, kOpenHingedDoor, kStep, kStep, kEndOfSequence}));
    const ActionEntry& door = gActionQueue->entries[1];
    EXPECT_EQ(door.value, kDoorWestWall);
    EXPECT_EQ(door.x, 4);
    EXPECT_EQ(door.y, 4);
}

TEST_F(PathSearchTest, TurnTowardsEachNeighbour) {
    textmap::Build({Field()});
    Unit* u = Walker(5, 5, 0);
    u->QueueTurnTowards(5, 5);
    EXPECT_EQ(gActionQueue->count, 0);
    for (int d = 0; d < kFacingCount; ++d) {
        const DirectionStep& s = gDirections[static_cast<size_t>(d)];
        u->QueueTurnTowards(5 + s.dx, 5 + s.dy);
        ASSERT_EQ(gActionQueue->count, d + 1);
        EXPECT_EQ(gActionQueue->entries[static_cast<size_t>(d)].code, kTurn);
        EXPECT_EQ(gActionQueue->entries[static_cast<size_t>(d)].value, d);
    }
}

}  // namespace
