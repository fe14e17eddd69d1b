/*
 * Checks how units see and react to one another, from the ray tables up to the choice of a
 * reaction shot. The ray tests build the global tables and compare them cell by cell. The vision
 * tests lay out a floor map, place units on it, call UpdateVision and read the result from the
 * observer's seen list, the tile marks and gGame. The reaction tests share one watcher and one
 * mover, and go from the gates of CollectReactors to the shot choice and the random contest. Much
 * of the state is global, so loops over cases reset what the previous case changed.
 */
#include "battle/vision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/shots.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "tests/battle/voxel_fixture.h"

namespace {

using voxel_test::VoxelFixture;
using namespace voxel_test;

// Searches just the first seenCount entries. Slots past that count are not part of the list and
// may hold old pointers.
bool Sees(const Unit& observer, const Unit& u) {
    return std::find(observer.seen.begin(), observer.seen.begin() + observer.seenCount, &u) !=
           observer.seen.begin() + observer.seenCount;
}

// Finds a ray by its end offset, so a test can name a direction instead of an index. The tables
// must be built first. An offset that is no ray's end gives -1, which must not be used as an
// index.
int RayIndexOf(int dx, int dy) {
    for (int i = 0; i < kViewRayCount; ++i)
        if (gViewRays[static_cast<size_t>(i)].dx == dx && gViewRays[static_cast<size_t>(i)].dy == dy) return i;
    return -1;
}

// Rays are numbered clockwise round the edge of a square, 15 to each eighth turn: 0 ends at (-15,
// -15), 15 at (0, -15), 30 at (15, -15), 45 at (15, 0). A quarter turn is 30 steps, and counting
// both ends gives 31 rays.
TEST(ViewRays, FacingsEnableAQuarterTurnAndOne) {
    BuildRayTables();
    struct Case { int facing; int first; int last; };   // enabled first..last, wrapping
    for (const Case& c : {Case{0, 0, 30}, Case{7, 105, 15}, Case{2, 30, 60}}) {
        SCOPED_TRACE(c.facing);
        int enabled = 0;
        for (int i = 0; i < kViewRayCount; ++i) {
            // Facing 7 runs from 105 past the end of the table to 15, so first is greater than
            // last and a ray is inside when it meets either bound. That is 15 rays before the wrap
            // and 16 after it, 31 again.
            const bool in = c.first <= c.last ? (i >= c.first && i <= c.last) : (i >= c.first || i <= c.last);
            EXPECT_EQ(gViewRays[static_cast<size_t>(i)].enabled[static_cast<size_t>(c.facing)] != 0, in) << i;
            // Adds the flag itself, not a test of it, so the total also fails if an enabled flag
            // holds a value other than 1.
            enabled += gViewRays[static_cast<size_t>(i)].enabled[static_cast<size_t>(c.facing)];
        }
        EXPECT_EQ(enabled, kRaysPerFacing);
    }
    EXPECT_EQ(gViewRays[0].dx, -15);
    EXPECT_EQ(gViewRays[0].dy, -15);
    EXPECT_EQ(gViewRays[45].dx, 15);
    EXPECT_EQ(gViewRays[45].dy, 0);
}

// A cell holds its offset from the observer, and the marks tell which tile borders the ray crosses
// there. Straight north crosses rows only, so xMark stays 0, while the diagonal needs both marks.
TEST(ViewRays, CellsFollowTheRayToTheRadius) {
    BuildRayTables();
    // Facing 0: ray 15 is (0, -15), ray 30 is (15, -15).
    const auto& north = gRayCells[0][15];
    for (int v = 0; v < kRayCellsPerRay; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(north[static_cast<size_t>(v)].dx, 0);
        EXPECT_EQ(north[static_cast<size_t>(v)].dy, -v);
        EXPECT_EQ(north[static_cast<size_t>(v)].yMark, 2);
        EXPECT_EQ(north[static_cast<size_t>(v)].xMark, 0);
    }
    const auto& diagonal = gRayCells[0][30];
    for (int v = 0; v <= 10; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(diagonal[static_cast<size_t>(v)].dx, v);
        EXPECT_EQ(diagonal[static_cast<size_t>(v)].dy, -v);
        EXPECT_EQ(diagonal[static_cast<size_t>(v)].yMark, 2);
        // Every step also moves one column east: marked on the cell before.
        if (v < 10) {
            EXPECT_EQ(diagonal[static_cast<size_t>(v)].xMark, 1);
        }
    }
    // Cell 10 of the diagonal, (10, -10), is about 14.1 tiles away and still in range. Cell 11,
    // (11, -11), would be about 15.6, so from there on the cells hold the end marker. The cast
    // lets the offset be compared with the marker as an unsigned byte.
    for (int v = 11; v < kRayCellsPerRay; ++v)
        EXPECT_EQ(static_cast<uint8_t>(diagonal[static_cast<size_t>(v)].dx), kRayCellBeyond) << v;
}

class VisionTest : public VoxelFixture {};

// The alien behind stands on the very next tile and the one ahead ten tiles off, so facing alone
// decides who is seen.
TEST_F(VisionTest, FacingNorthSeesAheadNotBehind) {
    MakeFloorMap(2, 2);
    Unit* soldier = Place(kUnitArmour0, 10, 15, 0, 0);
    Unit* ahead = Place(kUnitVorlan, 10, 5);
    Unit* behind = Place(kUnitVorlan, 10, 16);
    UpdateVision(*soldier);
    EXPECT_TRUE(Sees(*soldier, *ahead));
    EXPECT_FALSE(Sees(*soldier, *behind));
    EXPECT_TRUE(ahead->spottedMark);
    EXPECT_FALSE(behind->spottedMark);
    EXPECT_EQ(gGame.seenChange, 1);
    EXPECT_TRUE(At(10, 15)->IsKnown());
    EXPECT_TRUE(At(10, 15)->IsVisibleNow());   // the first step enters the own tile
    EXPECT_TRUE(At(10, 5)->IsVisibleNow());
    EXPECT_FALSE(At(10, 16)->IsKnown());

    // In the alien turn the sighting goes to the observer's spotted list.
    ahead->spottedMark = 0;
    gTurnController->alienTurn = 1;
    UpdateVision(*soldier);
    EXPECT_FALSE(ahead->spottedMark);
    ASSERT_EQ(soldier->spottedCount, 1);
    EXPECT_EQ(soldier->spottedUnits[0], ahead);
    // Looking again at the same alien must neither add a second entry to the spotted list nor
    // report a change.
    UpdateVision(*soldier);
    EXPECT_EQ(soldier->spottedCount, 1);
    EXPECT_EQ(gGame.seenChange, 0);   // nothing new
}

// The observer at x = 8 looks west along row 10 to the alien at x = 2, with the part under test at
// x = 5. The open door keeps its sight-blocking part and differs by the tile flag alone. The three
// tree cases use the same part and differ by terrain alone.
TEST_F(VisionTest, WhatStopsARay) {
    struct Case {
        const char* name;
        int slot;
        bool blocksSight;
        bool slidingDoor;
        bool open;
        uint8_t terrain;
        bool stops;
    };
    const Case cases[] = {
        {"brick west wall", kSlotWestWall, true, false, false, kTerrainJungle, true},
        {"closed sliding door", kSlotWestWall, true, true, false, kTerrainJungle, true},
        {"open sliding door", kSlotWestWall, true, true, true, kTerrainJungle, false},
        {"window", kSlotWestWall, false, false, false, kTerrainJungle, false},
        {"tree in the jungle", kSlotContent, false, false, false, kTerrainJungle, true},
        {"tree on the desert", kSlotContent, false, false, false, kTerrainDesert, false},
        {"tree in the forest", kSlotContent, false, false, false, kTerrainForest, false},
        {"nothing", -1, false, false, false, kTerrainJungle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFloorMap(2, 2);
        // The cases share one fixture. Units and both side counts are cleared so that each case
        // starts with just the two units placed below.
        DeleteUnits();
        gGame.playerUnitCount = gGame.alienCount = 0;
        gGame.terrain = c.terrain;
        Tile* between = At(5, 10);
        if (c.slot == kSlotWestWall) between->parts[kSlotWestWall] = Wall(true, c.blocksSight, c.slidingDoor);
        if (c.slot == kSlotContent) between->parts[kSlotContent] = Content(kLoftPillar, 12, 0, 28);
        if (c.open) between->flags |= kTileDoorOpen;
        Unit* soldier = Place(kUnitArmour0, 8, 10, 0, 6);   // facing west
        Unit* alien = Place(kUnitVorlan, 2, 10);
        UpdateVision(*soldier);
        EXPECT_EQ(Sees(*soldier, *alien), !c.stops);
    }
}

// The whole ground level is filled with one stage, so the ray pays for smoke from its first step,
// in the soldier's own tile. The ray ends at the first step whose number is no longer below the
// remaining budget.
TEST_F(VisionTest, SmokeShortensARay) {
    MakeFloorMap(2, 2);
    Unit* soldier = Place(kUnitArmour0, 10, 19, 0, 0);
    const int north = RayIndexOf(0, -15);
    struct Case { int stage; int endStep; };
    // Each step in smoke of stage s costs 2s of the 240 steps: in stage 3 the
    // budget is 36 at step 33 and 30 at step 34.
    for (const Case& c : {Case{1, 80}, Case{2, 48}, Case{3, 34}}) {
        SCOPED_TRACE(c.stage);
        for (int y = 0; y < gGame.MapRows(); ++y)
            for (int x = 0; x < gGame.MapColumns(); ++x) At(x, y)->SetFireStage(c.stage);
        EXPECT_EQ(CastViewRay(*soldier, north), c.endStep);
    }
    // Fire is no smoke: the ray runs until it leaves the map.
    for (int y = 0; y < gGame.MapRows(); ++y)
        for (int x = 0; x < gGame.MapColumns(); ++x) At(x, y)->SetFireStage(4);
    // Only a lower bound of 170 is checked, which is far beyond the 80 steps that even the
    // thinnest smoke allows.
    EXPECT_GT(CastViewRay(*soldier, north), 240 - 70);
}

// A ray that reaches a tile also reveals the levels above it, up to the first one that has a
// floor. Here levels 0 and 1 are revealed, and the roof on level 2 ends the column.
TEST_F(VisionTest, ColumnsAreSeenUpToTheNextFloor) {
    MakeFloorMap(2, 2);
    // Tile (10, 5) has a roof on level 2; level 1 has no floor there.
    TilePart* roof = Content(0, 0);
    roof->loftLayers[0] = kLoftFull;
    At(10, 5, 2)->parts[kSlotFloor] = roof;
    Unit* soldier = Place(kUnitArmour0, 10, 15, 0, 0);
    UpdateVision(*soldier);
    EXPECT_TRUE(At(10, 5, 0)->IsVisibleNow());
    EXPECT_TRUE(At(10, 5, 1)->IsVisibleNow());
    EXPECT_FALSE(At(10, 5, 2)->IsKnown());
}

// The same tall content lifts the eyes from level 1 to level 2, but on level 3 it must leave them
// at 3, because there is no level above to look from.
TEST_F(VisionTest, EyesOnATallContentStayOnTheMap) {
    MakeFloorMap(1, 1);
    Unit* soldier = Place(kUnitArmour0, 5, 5, 3, 0);
    At(5, 5, 3)->parts[kSlotContent] = Content(0, 0, -16);
    EXPECT_EQ(EyeLevel(*soldier), 3);
    At(5, 5, 3)->parts[kSlotContent] = nullptr;
    At(5, 5, 1)->parts[kSlotContent] = Content(0, 0, -16);
    soldier->PlaceOnTiles(5, 5, 1);
    EXPECT_EQ(EyeLevel(*soldier), 2);
    UpdateVision(*soldier);   // looks from level 2 without leaving the grid
    EXPECT_TRUE(At(5, 4, 2)->IsVisibleNow());
}

// An alien's sight follows one line to each target, not the ray fan. Near is exactly 15 tiles away
// and is seen, while far is 16 columns away and is not.
TEST_F(VisionTest, AlienSightByDistanceSmokeAndWalls) {
    MakeFloorMap(2, 2);
    Unit* alien = Place(kUnitVorlan, 0, 10, 0, 4);   // facing away: the sight line ignores facing
    Unit* near = Place(kUnitArmour0, 15, 10);
    Unit* far = Place(kUnitArmour0, 16, 11);
    UpdateVision(*alien);
    EXPECT_TRUE(Sees(*alien, *near));
    EXPECT_FALSE(Sees(*alien, *far));
    EXPECT_EQ(gGame.selectedUnit, nullptr);   // restored
    EXPECT_EQ(gGame.tracingUnit, nullptr);

    struct Case { std::vector<int> stages; bool seen; };
    // The stages along the line add up: 3 + 3 = 6 still lets the alien see, while 3 + 3 + 2 and 3
    // + 3 + 1 + 1 both make 8 and hide the target. The smoke goes on x = 3, 5, 7 and 9.
    for (const Case& c : {Case{{3, 3, 2}, false}, Case{{3, 3}, true}, Case{{3, 3, 1, 1}, false}}) {
        SCOPED_TRACE(c.stages.size());
        for (int x = 0; x < 20; ++x) At(x, 10)->SetFireStage(0);
        for (size_t i = 0; i < c.stages.size(); ++i) At(static_cast<int>(3 + 2 * i), 10)->SetFireStage(c.stages[i]);
        UpdateVision(*alien);
        EXPECT_EQ(Sees(*alien, *near), c.seen);
    }
    // The observer's own smoke does not count.
    for (int x = 0; x < 20; ++x) At(x, 10)->SetFireStage(0);
    // With the observer's own tile the sum would be 9 and would hide the target. Without it the
    // sum is 6, which the cases above showed to be clear.
    At(0, 10)->SetFireStage(3);
    At(5, 10)->SetFireStage(3);
    At(7, 10)->SetFireStage(3);
    UpdateVision(*alien);
    EXPECT_TRUE(Sees(*alien, *near));
    At(0, 10)->SetFireStage(0);

    // The remaining smoke, 6 in all, did not hide the target a moment ago, so the wall alone
    // accounts for the change.
    At(8, 10)->parts[kSlotWestWall] = Wall(true);
    UpdateVision(*alien);
    EXPECT_FALSE(Sees(*alien, *near));
}

// The soldiers fill the seen list, ten to a row: number 13 stands at (4, 2). The civilian then
// finds no free slot, but must still be marked as spotted and count as a change, and the list must
// not grow past its limit.
TEST_F(VisionTest, FullSeenListStillCountsTheSighting) {
    MakeFloorMap(2, 2);
    Unit* alien = Place(kUnitVorlan, 0, 0);
    std::vector<Unit*> soldiers;
    for (int i = 0; i < kMaxSideUnits; ++i) soldiers.push_back(Place(kUnitArmour0, 1 + i % 10, 1 + i / 10));
    Unit* civilian = Place(kUnitCivilianMale, 11, 11);
    UpdateVision(*alien);
    EXPECT_EQ(alien->seenCount, kMaxSeenUnits);
    EXPECT_FALSE(Sees(*alien, *civilian));
    EXPECT_TRUE(civilian->spottedMark);   // the sighting counts
    EXPECT_EQ(gGame.seenChange, 1);
}

// A lower light value is brighter: 0 is full day and 255 is dark. A source adds its own value to
// the falloff for the distance, and where several reach a tile the brightest result stays.
TEST_F(VisionTest, LightingFromSoldiersLampsAndNothing) {
    MakeFloorMap(6, 6);
    // Replaces the falloff with simple numbers. The centre [11][11] is 5 and each ring outward
    // adds 10, so a tile 3 away gets 35 and the last ring, 11 away, gets 115. A tile 12 away is
    // outside the table and stays at 255.
    for (int dy = 0; dy < 23; ++dy)
        for (int dx = 0; dx < 23; ++dx)
            gLightFalloff[static_cast<size_t>(dy)][static_cast<size_t>(dx)] =
                static_cast<uint8_t>(5 + 10 * std::max(std::abs(dx - 11), std::abs(dy - 11)));
    Place(kUnitArmour0, 5, 5);
    TilePart* lamp = Content(kLoftPillar, 10);
    lamp->light = 250;   // a dim lamp: 250 + falloff must not wrap round to bright
    At(40, 40)->parts[kSlotContent] = lamp;

    gGame.night = 0;
    ComputeLighting(gGame);
    EXPECT_EQ(At(5, 5)->light, 0);
    EXPECT_EQ(At(29, 29)->light, 0);

    gGame.night = 1;
    ComputeLighting(gGame);
    EXPECT_EQ(At(5, 5)->light, 5);
    EXPECT_EQ(At(5, 5, 3)->light, 5);   // the whole column
    EXPECT_EQ(At(8, 5)->light, 35);
    EXPECT_EQ(At(16, 5)->light, 115);
    EXPECT_EQ(At(17, 5)->light, 255);
    EXPECT_EQ(At(40, 40)->light, 255);   // 255 + anything stays dark
    // Here the sum is 250 + 15 = 265, which would be 9 in a byte, nearly as bright as the
    // soldier's own tile. It has to be held at 255.
    EXPECT_EQ(At(41, 40)->light, 255);
    EXPECT_EQ(At(29, 29)->light, 255);

    lamp->light = 3;
    At(50, 50)->SetLightSourceTurns(2);   // a flare burning
    ComputeLighting(gGame);
    // The lamp gives 3 + 5 = 8 on its own tile and 3 + 25 = 28 two tiles away. The flare adds 1,
    // so it gives 6 on its tile and 26 at two tiles.
    EXPECT_EQ(At(40, 40)->light, 8);
    EXPECT_EQ(At(42, 40)->light, 28);
    EXPECT_EQ(At(50, 50)->light, 6);
    EXPECT_EQ(At(52, 49)->light, 26);
}

// A watcher east-facing with reactions 100 and a snap and auto weapon,
// and a mover with reactions 0 five tiles east.
class ReactionTest : public VoxelFixture {
protected:
    void SetUp() override {
        VoxelFixture::SetUp();
        MakeFloorMap(3, 2);
        rifle_ = NewItemType();
        // The entries are in the order auto, snap, aimed. Costs are percentages of the maximum
        // time units and accuracies are percentages of the unit's firing accuracy, so with 60
        // units a snap shot costs 15 and an auto shot 21.
        rifle_->timeCost = {35, 25, 50};
        rifle_->accuracy = {40, 60, 100};
        rifle_->roundsPerClip = 20;
        watcher_ = Place(kUnitVorlan, 10, 10, 0, 2);
        watcher_->reactions = 100;
        watcher_->morale = 50;
        watcher_->maxTimeUnits = 60;
        watcher_->timeUnits = 60;
        watcher_->firingAccuracy = 50;
        watcher_->handA = NewItem(rifle_, 10);
        mover_ = Place(kUnitArmour0, 15, 10, 0, 6);
        mover_->reactions = 0;
        gGame.selectedUnit = mover_;
    }

    // Seeding before each call gives the same rolls every time, so a different answer comes from
    // the changed condition and not from luck.
    bool Reacts() {
        SeedRandom(1234);
        return CollectReactors(*mover_);
    }

    ItemType* rifle_ = nullptr;
    Unit* watcher_ = nullptr;
    Unit* mover_ = nullptr;
};

// Starts from a setup that does react, then changes one condition per case and puts it back, so
// each refusal has a single cause.
TEST_F(ReactionTest, GatesOfReaction) {
    ASSERT_TRUE(Reacts());
    // The count covers the watchers only. Slot 0 holds the mover, and the reactors follow from
    // slot 1.
    EXPECT_EQ(gTurnController->reactorCount, 1);
    EXPECT_EQ(gTurnController->reactors[0], mover_);
    EXPECT_EQ(gTurnController->reactors[1], watcher_);
    EXPECT_EQ(gGame.shotInProgress, 0);
    EXPECT_EQ(gGame.tracingUnit, nullptr);
    EXPECT_FALSE(At(15, 10)->flags & kTileTrail);   // the line of fire leaves no mark

    struct Case {
        const char* name;
        std::function<void()> change;
        bool reacts;
    };
    // The pairs sit on both sides of a limit: morale 30 and 31, 15 and 16 tiles, 2 and 3 rounds.
    // Fourteen time units are one short of the snap shot's 15. The window lets sight through but
    // still stops the reaction, because the line of fire must be free too.
    const Case cases[] = {
        {"morale 30", [&] { watcher_->morale = 30; }, false},
        {"morale 31", [&] { watcher_->morale = 31; }, true},
        {"distance 0", [&] { mover_->PlaceOnTiles(10, 10, 0); watcher_->PlaceOnTiles(10, 10, 0); }, false},
        {"distance 16", [&] { mover_->PlaceOnTiles(26, 10, 0); }, false},
        {"distance 15", [&] { mover_->PlaceOnTiles(25, 10, 0); }, true},
        {"facing away", [&] { watcher_->facing = 6; }, false},
        {"2 rounds left", [&] { watcher_->handA->rounds = 2; }, false},
        {"3 rounds left", [&] { watcher_->handA->rounds = 3; }, true},
        {"too few time units", [&] { watcher_->timeUnits = 14; }, false},
        {"a wall between", [&] { At(13, 10)->parts[kSlotWestWall] = Wall(true); }, false},
        {"a window between", [&] { At(13, 10)->parts[kSlotWestWall] = Wall(true, false); }, false},
        {"the mover's own side", [&] { watcher_->side = kSidePlayer; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t morale = watcher_->morale;
        c.change();
        EXPECT_EQ(Reacts(), c.reacts);
        // Put everything back.
        watcher_->morale = morale;
        watcher_->facing = 2;
        watcher_->side = kSideAlien;
        watcher_->handA->rounds = 10;
        watcher_->timeUnits = 60;
        mover_->PlaceOnTiles(15, 10, 0);
        watcher_->PlaceOnTiles(10, 10, 0);
        At(13, 10)->parts[kSlotWestWall] = nullptr;
    }
}

// Bearings are in radians, with 0 to the east and growing clockwise. A watcher covers an eighth
// turn to each side of its facing. For facing 2 the limits are about 0.785 and 5.498, so the range
// runs through 0 and needs the wrap.
TEST(ReactionField, BearingsAWatcherReactsTo) {
    struct Case { int facing; double bearing; bool faces; };
    for (const Case& c : {Case{2, 0.78, true}, Case{2, 0.79, false}, Case{2, 5.50, true}, Case{2, 5.49, false},
                          Case{3, 0.0, true}, Case{3, 1.57075, true}, Case{3, 1.58, false}, Case{0, 4.71, true},
                          Case{0, 1.57, false}}) {
        SCOPED_TRACE(c.facing * 100 + c.bearing);
        EXPECT_EQ(FacesBearing(c.facing, c.bearing), c.faces);
    }
}

// The rounds, time units and hands changed in one step stay changed for the next, so the order of
// the steps matters.
TEST_F(ReactionTest, ChoosesHandBThenAutoWhenAffordable) {
    ItemType* pistol = NewItemType();
    pistol->timeCost = {0, 20, 40};
    pistol->accuracy = {0, 50, 80};
    pistol->roundsPerClip = 12;
    watcher_->handB = NewItem(pistol, 12);

    ASSERT_TRUE(ChooseReactionShot(*watcher_));
    EXPECT_EQ(gGame.actionItem, watcher_->handB);   // hand B first, even with a better A
    EXPECT_EQ(gGame.actionMode, kFireSnap);
    // 20 percent of 60 time units is 12, and 50 percent of firing accuracy 50 is 25.
    EXPECT_EQ(gGame.actionTuCost[kFireSnap], 12);
    EXPECT_EQ(gGame.actionAccuracy[kFireSnap], 25);

    watcher_->handB->rounds = 1;   // B cannot fire: A, auto when it fits
    ASSERT_TRUE(ChooseReactionShot(*watcher_));
    EXPECT_EQ(gGame.actionItem, watcher_->handA);
    EXPECT_EQ(gGame.actionMode, kFireAuto);
    // 35 percent of 60 is 21, and 40 percent of 50 is 20. The cost is taken from the maximum, so
    // it is still 21 below, when only 20 units are left.
    EXPECT_EQ(gGame.actionTuCost[kFireAuto], 21);
    EXPECT_EQ(gGame.actionAccuracy[kFireAuto], 20);

    watcher_->timeUnits = 20;   // auto 21 no longer fits, snap 15 does
    ASSERT_TRUE(ChooseReactionShot(*watcher_));
    EXPECT_EQ(gGame.actionMode, kFireSnap);
    EXPECT_EQ(gGame.actionTuCost[kFireSnap], 15);

    ItemType* clip = NewItemType();
    clip->itemKind = kItemKindClip;
    // These costs come to 6 time units, well within the 20 left, and the clip has 10 rounds, so
    // neither time nor rounds explain the refusal.
    clip->timeCost = {10, 10, 10};
    watcher_->handA = NewItem(clip, 10);
    EXPECT_FALSE(ChooseReactionShot(*watcher_));
}

TEST(ReactionContest, FacingAwayLosesTheToss) {
    // Both look away from each other: tier 0, so the reactor scores 0 when
    // it wins the toss and its own roll when it loses it.
    TurnController tc;
    Tile a;
    Tile b;
    a.x = 5;
    b.x = 9;
    Unit reactor;
    Unit mover;
    reactor.tile = &a;
    mover.tile = &b;
    reactor.facing = 6;
    mover.facing = 2;
    reactor.reactions = 100;
    mover.reactions = 100;
    // The tier is 2 for looking straight at the target, 1 for slightly off that line and 0 for
    // looking away.
    EXPECT_EQ(ReactionTier(reactor.facing, 4, 0), 0);
    EXPECT_EQ(ReactionTier(2, 4, 0), 2);
    EXPECT_EQ(ReactionTier(2, 4, 1), 1);
    for (uint32_t seed = 1; seed < 200; ++seed) {
        SeedRandom(seed);
        // Draws the numbers in the same order as the contest, then seeds again so that the contest
        // gets the same ones. Adding, dropping or reordering a draw inside the contest would break
        // this match.
        const int r1 = Random(100);
        const int r2 = Random(100);
        const int ta = Random(20);
        const int tb = Random(20);
        SeedRandom(seed);
        const bool won = tc.ReactionContest(reactor, mover);
        // An equal toss counts as lost for the reactor. It then needs a roll above the mover's 0,
        // so a roll of 0 still loses.
        if (tb < ta) EXPECT_FALSE(won) << seed;
        else EXPECT_EQ(won, 0 < r1) << seed << " " << r2;
    }
}

}  // namespace
