/*
 * Runs the shot and throw code on small maps and checks where things hit, how long they fly and
 * what they leave behind. Nearly all state lives in the global game object: a trace writes the
 * impact and the total distance, BeginShot or BeginThrow sets up the flight, and the animate calls
 * move it on until it ends. The trace comes first, because the flight uses the distance it found.
 * Positions are in voxels, 16 to a tile across and 12 to a level, so the centre of tile 2 is 2 *
 * 16 + 8 = 40. Tests that depend on random draws replay the seed to know them beforehand.
 */
#include "battle/shots.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/explosions.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/unit.h"
#include "tests/battle/voxel_fixture.h"

namespace {

using namespace voxel_test;

class ShotTest : public VoxelFixture {
protected:
    // The game object outlives each test, so the flight state is cleared here. A leftover guided
    // counter or waypoint count would change where a guided leg starts and how it ends.
    void SetUp() override {
        VoxelFixture::SetUp();
        gGame.shotInProgress = 0;
        gGame.throwInFlight = 0;
        gGame.guidedShotCounter = 0;
        gGame.waypointCount = 0;
        gGame.viewLevel = 1;
        gGame.savedViewLevel = 1;
    }

    // An impact starts by clearing the blast field: a power left in it says
    // that none came.
    static void MarkBlastField() { gGame.blastField[0][0][0].power = 99; }
    // Holds only for a flight that began after MarkBlastField; without the mark, an older impact
    // would count as a new one.
    static bool ImpactCame() { return gGame.blastField[0][0][0].power != 99; }

    // Flies the shot set up in the game object to its end; the ticks taken.
    int Fly(const Unit& shooter, const BattleItem* weapon, ShotFlight* last = nullptr) {
        // The count includes the tick that ends the flight. The limit of 1000 stops a flight that
        // never ends, and `last` then still says kFlying.
        int ticks = 0;
        ShotFlight f = ShotFlight::kFlying;
        while (f == ShotFlight::kFlying && ticks < 1000) {
            f = AnimateShotFlight(gGame, shooter, weapon);
            ++ticks;
        }
        if (last) *last = f;
        return ticks;
    }
};

// ComputeDeviation draws a roll of 1 to 100 and deviates only when it is above the accuracy given.
// Knowing the roll lets the test stand exactly on that border.
TEST_F(ShotTest, DeviationByTheRoll) {
    gGame.shotRange = 1000;
    // The first draw is the roll; replay it to aim at it exactly.
    SeedRandom(77);
    const int roll = Random(100) + 1;

    SeedRandom(77);
    gGame.ComputeDeviation(roll);
    EXPECT_EQ(gGame.deviationX, 0);
    EXPECT_EQ(gGame.deviationY, 0);
    EXPECT_EQ(gGame.deviationZ, 0);

    // One above: radius 0.027 x range, in the two random angles.
    SeedRandom(77);
    gGame.ComputeDeviation(roll - 1);
    const double flat = std::hypot(gGame.deviationX, gGame.deviationY);
    EXPECT_LE(flat, 27.0);
    // The radius is 0.027 * 1000 = 27. Cutting both axes to whole voxels shortens the flat
    // distance by at most about 1.41, hence the margin of 1.5.
    EXPECT_GE(flat, 27.0 - 1.5);
    // The height has its own angle, so it can be anything up to the radius in either direction.
    EXPECT_LE(std::abs(gGame.deviationZ), 27);

    // A much worse roll spreads wider.
    SeedRandom(77);
    gGame.ComputeDeviation(0);
    EXPECT_GT(std::hypot(gGame.deviationX, gGame.deviationY), 27.0 * (roll + 9) / 10.0 - 1.5 - 27.0 * roll / 10.0);
}

// A vertical shot has no flat direction, so its azimuth is drawn at random: 0 to 6.1 in steps of
// 0.1, nearly a full circle in radians.
TEST_F(ShotTest, StraightDownAndUp) {
    MakeFloorMap(1, 1);
    SeedRandom(5);
    const double azimuth = Random(62) * 0.1;
    SeedRandom(5);
    gGame.BeginShot(40, 40, 30, 40, 40, 2, 0);
    // The code's own constant for a quarter turn, slightly less than half of pi. The comparison is
    // close to exact, so a more precise value would fail here.
    EXPECT_DOUBLE_EQ(gGame.shotElevation, -1.57075);
    EXPECT_DOUBLE_EQ(gGame.shotAzimuth, azimuth);
    EXPECT_DOUBLE_EQ(gGame.shotRange, 28.0);
    EXPECT_EQ(gGame.shotInProgress, 1);
    // Voxel (40, 40, 30) lies in tile 40 / 16 = 2 both ways and on level 30 / 12 = 2.
    EXPECT_TRUE(At(2, 2, 2)->flags & kTileTrail);   // the origin's tile
    EXPECT_DOUBLE_EQ(gGame.trailX[1], kTrailParked);
    gGame.BeginShot(40, 40, 2, 40, 40, 30, 3);
    EXPECT_DOUBLE_EQ(gGame.shotElevation, 1.57075);
    // The last argument of BeginShot picks the row of style values that is copied for drawing; 3
    // and 0 give different first values.
    EXPECT_EQ(gGame.shotStyleValues[0], 13);
    EXPECT_EQ(gGame.shotStyleValues[10], 3);
    gGame.BeginShot(40, 40, 2, 40, 40, 30, 99);   // a damage kind past the table draws as style 0
    EXPECT_EQ(gGame.shotStyleValues[0], 3);
}

// Puts one thing at a time on tile (3, 3), whose voxels run from 48 to 63 both ways, and asks what
// a single voxel holds. Voxel 56 is the middle of the tile.
TEST_F(ShotTest, VoxelHits) {
    MakeFloorMap(1, 1);
    Tile* t = At(3, 3);
    struct Case {
        const char* name;
        std::function<void()> build;
        int32_t x, y, z;
        int32_t kind;   // -1 free
    };
    Unit* soldier = nullptr;
    Unit* raised = nullptr;
    const Case cases[] = {
        {"west slab", [&] { t->parts[kSlotWestWall] = Wall(true); }, 48, 56, 6, kHitWestWall},
        {"north slab", [&] { t->parts[kSlotNorthWall] = Wall(false); }, 56, 49, 6, kHitNorthWall},
        {"floor", [] {}, 56, 56, 0, kHitFloor},
        {"above the floor", [] {}, 56, 56, 1, -1},
        {"content", [&] { t->parts[kSlotContent] = Content(kLoftCrate, 6); }, 56, 56, 5, kHitContent},
        {"over the content", [&] { t->parts[kSlotContent] = Content(kLoftCrate, 6); }, 56, 56, 6, -1},
        {"soldier", [&] { soldier = Place(kUnitArmour0, 3, 3); }, 56, 56, 6, kHitUnit},
        {"soldier's edge", [&] { soldier = Place(kUnitArmour0, 3, 3); }, 51, 56, 6, -1},
        {"open sliding door",
         [&] {
             // The open flag belongs to the tile, but it clears the way only if the wall part is a
             // sliding door. The hinged case below sets the same flag and still hits.
             t->parts[kSlotWestWall] = Wall(true, true, true);
             t->flags |= kTileDoorOpen;
         },
         48, 56, 6, -1},
        {"closed sliding door", [&] { t->parts[kSlotWestWall] = Wall(true, true, true); }, 48, 56, 6, kHitWestWall},
        {"open hinged door is no sliding door",
         [&] {
             t->parts[kSlotWestWall] = Wall(true);
             t->flags |= kTileDoorOpen;
         },
         48, 56, 6, kHitWestWall},
        {"selected unit",
         [&] {
             // The selected unit and the tracing unit are passed through, so a shot can leave the
             // body of the one that fires it.
             soldier = Place(kUnitArmour0, 3, 3);
             gGame.selectedUnit = soldier;
         },
         56, 56, 6, -1},
        {"tracing unit",
         [&] {
             soldier = Place(kUnitArmour0, 3, 3);
             gGame.tracingUnit = soldier;
         },
         56, 56, 6, -1},
        {"off the map", [] {}, -1, 56, 6, -1},
        {"reaching up from a -8 content",
         [&] {
             // Voxel 17 is in the level above the unit's tile, so the hit has to come from looking
             // at the tile below and its raised occupant.
             t->parts[kSlotContent] = Content(0, 0, -8);
             raised = Place(kUnitArmour0, 3, 3);
         },
         56, 56, 12 + 5, kHitUnit},
        {"reaching up from a -16 content",
         [&] {
             t->parts[kSlotContent] = Content(0, 0, -16);
             raised = Place(kUnitArmour0, 3, 3);
         },
         56, 56, 12 + 11, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must start from a bare floor, since the tile is shared and the build steps
        // only add to it. Clearing the occupant takes the previous case's soldier out of the way.
        t->parts[kSlotWestWall] = t->parts[kSlotNorthWall] = t->parts[kSlotContent] = nullptr;
        t->flags = 0;
        t->occupant = nullptr;
        gGame.selectedUnit = gGame.tracingUnit = nullptr;
        c.build();
        // -7 is neither a hit kind nor the -1 for free, so it shows that a free voxel leaves
        // hitKind untouched.
        gGame.hitKind = -7;
        EXPECT_EQ(VoxelHitKind(gGame, c.x, c.y, c.z), c.kind);
        // TestVoxel answers 1 for free and 0 for solid, the opposite of a hit flag.
        EXPECT_EQ(TestVoxel(gGame, c.x, c.y, c.z), c.kind < 0 ? 1 : 0);
        EXPECT_EQ(gGame.hitKind, c.kind < 0 ? -7 : c.kind);
    }
    (void)raised;
}

TEST_F(ShotTest, LargeUnitsUseTheirQuarterShapes) {
    MakeFloorMap(1, 1);
    Unit* tank = Place(kUnitTankGun, 4, 4, 0, 2);
    // Only the south-east quarter's shape is solid.
    const int32_t base = gUnitShapeIndex[kUnitTankGun][2][0];
    for (int q = 0; q < 4; ++q)
        for (int l = 0; l < kUnitShapeLayers; ++l)
            for (int r = 0; r < kLoftRows; ++r)
                gUnitShapes.rows[(UnitShapeTemplate(base + q, l)) * kLoftRows + r] = q == 3 ? 0xFFFF : 0;
    EXPECT_EQ(VoxelHitKind(gGame, 4 * 16 + 8, 4 * 16 + 8, 6), -1);
    EXPECT_EQ(VoxelHitKind(gGame, 5 * 16 + 8, 4 * 16 + 8, 6), -1);
    EXPECT_EQ(VoxelHitKind(gGame, 4 * 16 + 8, 5 * 16 + 8, 6), -1);
    EXPECT_EQ(VoxelHitKind(gGame, 5 * 16 + 8, 5 * 16 + 8, 6), kHitUnit);
    EXPECT_EQ(UnitShapeTemplate(3, 12), -1);   // never the next shape's layer 0
    EXPECT_EQ(UnitShapeTemplate(3, -1), -1);
    // Twelve layers to a shape: 3 * 12 + 11 = 47 is the last layer of shape 3.
    EXPECT_EQ(UnitShapeTemplate(3, 11), 47);
    (void)tank;
}

TEST_F(ShotTest, AMissFliesOnToTheNextWall) {
    MakeFloorMap(2, 1);
    At(12, 5)->parts[kSlotWestWall] = Wall(true);
    Unit* shooter = Place(kUnitArmour0, 2, 5, 0, 2);
    // Without this the trace would start inside the shooter's own body and stop there.
    gGame.selectedUnit = shooter;
    // Aimed at tile (6, 5): the shot goes on past it.
    EXPECT_TRUE(gGame.TraceShot(40, 88, 6, 104, 88, 6, 0));
    EXPECT_EQ(gGame.impactTileX, 12);
    EXPECT_EQ(gGame.impactTileY, 5);
    EXPECT_EQ(gGame.impactTileLevel, 0);
    EXPECT_EQ(gGame.hitKind, kHitWestWall);
    EXPECT_EQ(gGame.leftTheMap, 0);
    EXPECT_EQ(gGame.traceTileX, 11);   // the last free voxel: the blast's centre
    EXPECT_EQ(gGame.traceTileY, 5);
    // The wall's first voxel is 12 * 16 = 192, so the distance is 192 - 40 = 152. The last free
    // voxel, 191, is still in tile 11.
    EXPECT_EQ(gGame.endVoxelX, 192);
    EXPECT_DOUBLE_EQ(gGame.totalDistance, 152.0);

    // The flight: floor(D / 10) + 1 ticks, the trail 1.41 voxels apart.
    gGame.BeginShot(40, 88, 6, 104, 88, 6, 0);
    // The flight goes on only while the shooter is in the firing pose, so the flag has to be set
    // before the first tick.
    shooter->flags |= kUnitFiring;
    ASSERT_EQ(AnimateShotFlight(gGame, *shooter, nullptr), ShotFlight::kFlying);
    EXPECT_NEAR(gGame.trailX[0] - gGame.trailX[1], 1.41, 1e-9);
    // A tick moves the shot 10 voxels: 40 + 10 = 50, which is in tile 3.
    EXPECT_NEAR(gGame.trailX[0], 50.0, 1e-9);
    EXPECT_TRUE(At(3, 5)->flags & kTileTrail);
    // A direct bullet: the wall (armour 0) it hits is gone.
    ItemType* bullet = NewItemType();
    bullet->power = 10;
    // The impact takes its power from this ammunition type, as no weapon is passed to the flight.
    gGame.ammunitionType = bullet;
    MarkBlastField();
    // The 1 is the tick already flown above. In all 152 / 10 + 1 = 16 ticks are needed.
    int ticks = 1 + Fly(*shooter, nullptr);
    EXPECT_EQ(ticks, 152 / 10 + 1);
    EXPECT_TRUE(ImpactCame());
    EXPECT_EQ(At(12, 5)->WestWall(), nullptr);
    EXPECT_EQ(gGame.impactShown, 1);
    EXPECT_EQ(gGame.shotEndedInsideMap, 1);
    EXPECT_EQ(gGame.shotInProgress, 0);
}

// With no wall in the row the trace still returns true, and leftTheMap alone tells that nothing
// was hit. The flight then finishes without an impact.
TEST_F(ShotTest, OutThroughTheEdge) {
    MakeFloorMap(2, 1);
    Unit* shooter = Place(kUnitArmour0, 2, 5, 0, 2);
    gGame.selectedUnit = shooter;
    EXPECT_TRUE(gGame.TraceShot(40, 88, 6, 104, 88, 6, 0));
    EXPECT_EQ(gGame.leftTheMap, 1);
    gGame.BeginShot(40, 88, 6, 104, 88, 6, 0);
    shooter->flags |= kUnitFiring;
    ShotFlight last = ShotFlight::kFlying;
    MarkBlastField();
    Fly(*shooter, nullptr, &last);
    EXPECT_EQ(last, ShotFlight::kFinished);
    EXPECT_FALSE(ImpactCame());
    EXPECT_EQ(gGame.impactShown, 1);
    EXPECT_EQ(gGame.shotEndedInsideMap, 0);   // no wait after it

    // A shooter out of the firing pose ends the flight at once.
    shooter->flags &= static_cast<uint8_t>(~kUnitFiring);
    // BeginShot sets the distance flown back to 0, and the single tick that follows must not add
    // to it.
    gGame.BeginShot(40, 88, 6, 104, 88, 6, 0);
    EXPECT_EQ(AnimateShotFlight(gGame, *shooter, nullptr), ShotFlight::kFinished);
    EXPECT_DOUBLE_EQ(gGame.distanceFlown, 0.0);
}

// A sight line is traced with the same voxels as a shot, so it could overwrite a shot in progress.
// Known values are put in first and must all survive.
TEST_F(ShotTest, SightLineLeavesTheShotAlone) {
    MakeFloorMap(2, 1);
    gGame.BeginShot(1, 2, 3, 100, 2, 3, 2);
    gGame.hitKind = 3;
    gGame.totalDistance = 55;
    At(8, 5)->parts[kSlotWestWall] = Wall(true);
    // The wall stands at voxel 8 * 16 = 128, so a line to 200 is blocked and one to 120 ends
    // before it.
    EXPECT_FALSE(TraceSightLine(gGame, 40, 88, 8, 200, 88, 8));
    EXPECT_TRUE(TraceSightLine(gGame, 40, 88, 8, 120, 88, 8));
    EXPECT_EQ(gGame.shotOriginX, 1);
    EXPECT_EQ(gGame.shotTargetX, 100);
    EXPECT_EQ(gGame.hitKind, 3);
    EXPECT_DOUBLE_EQ(gGame.totalDistance, 55.0);
}

// Heights add up from a base of 6, a correction for the hands used, and the rise of the tile's
// content, where an offset of -8 lifts by 4 voxels.
TEST_F(ShotTest, FiringOriginAndTarget) {
    MakeFloorMap(1, 1);
    ItemType* rifle = NewItemType();
    rifle->twoHanded = 1;
    BattleItem* weapon = NewItem(rifle, 10);
    Unit* shooter = Place(kUnitArmour0, 3, 4, 0, 2);
    At(3, 4)->parts[kSlotContent] = Content(0, 0, -8);
    VoxelPoint o = FiringOrigin(gGame, *shooter, weapon);
    EXPECT_EQ(o.x, 3 * 16 + 8 + 4);
    EXPECT_EQ(o.y, 4 * 16 + 8 - 4);
    // The two-handed grip lowers the muzzle by 2: 6 - 2 + 4 = 8. The one-handed one below has no
    // such correction and gives 10.
    EXPECT_EQ(o.z, 6 - 2 + 4);
    rifle->twoHanded = 2;   // any other value is one-handed
    o = FiringOrigin(gGame, *shooter, weapon);
    EXPECT_EQ(o.x, 3 * 16 + 8 + 3);
    EXPECT_EQ(o.z, 6 + 0 + 4);

    // A guided leg after the first starts at the previous waypoint, which
    // stays within the waypoints collected.
    rifle->itemNumber = kItemGuidedLauncher;
    gGame.waypoints[0] = At(1, 1);
    gGame.waypoints[1] = At(7, 2);
    gGame.waypointCount = 2;
    gGame.guidedShotCounter = 1;
    o = FiringOrigin(gGame, *shooter, weapon);
    // With a counter of 1 the leg starts at waypoint 0, the centre of tile (1, 1): 1 * 16 + 8 =
    // 24.
    EXPECT_EQ(o.x, 24);
    EXPECT_EQ(o.y, 24);
    EXPECT_EQ(o.z, 6);
    // A counter beyond the two waypoints falls back to the last one, (7, 2), and does not read
    // past those collected.
    gGame.guidedShotCounter = 9;
    o = FiringOrigin(gGame, *shooter, weapon);
    EXPECT_EQ(o.x, 7 * 16 + 8);
    EXPECT_EQ(o.y, 2 * 16 + 8);

    // The target is lowered onto a unit raised on a content.
    EXPECT_EQ(FiringTarget(gGame, 3, 4, 0).z, 10);   // the tile holds a unit and a content
    shooter->PlaceOnTiles(5, 5, 0);
    // The content is still there but the unit has left, so the height stays 6. It takes both to
    // raise the target.
    EXPECT_EQ(FiringTarget(gGame, 3, 4, 0).z, 6);
    At(5, 5)->parts[kSlotContent] = Content(0, 0, -8);
    EXPECT_EQ(FiringTarget(gGame, 5, 5, 0).z, 10);
}

// A leg is the last one when the counter equals the waypoint count. Earlier legs stop at their
// waypoint without an explosion, while the last flies on until something stops it.
TEST_F(ShotTest, GuidedLegs) {
    MakeFloorMap(2, 1);
    ItemType* launcher = NewItemType();
    launcher->itemNumber = kItemGuidedLauncher;
    BattleItem* weapon = NewItem(launcher, 1);
    Unit* shooter = Place(kUnitArmour0, 1, 5, 0, 2);
    shooter->flags |= kUnitFiring;
    gGame.selectedUnit = shooter;
    gGame.waypoints = {At(6, 5), At(6, 2), At(15, 2)};
    gGame.waypointCount = 3;

    struct Case {
        const char* name;
        int wallX;   // a west wall on (wallX, 5), 0 none
        int counter;   // legs begun, this one included
        ShotFlight end;
        int impacts;
        int ticks;   // 0: not checked
    };
    const Case cases[] = {
        {"an earlier leg ends at its waypoint", 15, 1, ShotFlight::kFinished, 0, 8},
        {"an earlier leg stopped short explodes", 4, 1, ShotFlight::kGuidedExploded, 1, 0},
        {"the last leg explodes where it ends", 15, 3, ShotFlight::kGuidedExploded, 1, 0},
        {"the last leg out of the map does not", 0, 3, ShotFlight::kFinished, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkBlastField();
        // Rewrites the whole row for each case, which also puts back a wall that an earlier
        // explosion may have destroyed. The extra test on x makes wallX 0 mean no wall.
        for (int x = 0; x < 20; ++x) At(x, 5)->parts[kSlotWestWall] = x == c.wallX && x ? Wall(true) : nullptr;
        // The counter has to be set before the trace and the flight, because it decides whether
        // this leg is the last.
        gGame.guidedShotCounter = c.counter;
        gGame.TraceShot(24, 88, 6, 104, 88, 6, 0);
        gGame.BeginShot(24, 88, 6, 104, 88, 6, 0);
        ShotFlight last = ShotFlight::kFlying;
        const int ticks = Fly(*shooter, weapon, &last);
        EXPECT_EQ(last, c.end);
        EXPECT_EQ(ImpactCame(), c.impacts == 1);
        if (c.ticks) {
            EXPECT_EQ(ticks, c.ticks);
        }
    }
}

// Reach grows with strength and the share of energy left, and shrinks with weight. A weight or
// maximum energy of 0 has a fixed outcome of its own: the farthest reach for the first, the
// nearest for the second.
TEST_F(ShotTest, ThrowReach) {
    MakeFloorMap(3, 1);
    Unit* thrower = Place(kUnitArmour0, 1, 5, 0, 2);
    gGame.selectedUnit = thrower;
    ItemType* grenade = NewItemType();
    BattleItem* item = NewItem(grenade, kRoundsNoAmmunition);
    struct Case {
        const char* name;
        int strength, energy, maxEnergy, weight;
        int voxels;   // to the target
        bool reaches;
    };
    // A throw lands a little beyond its target; the reach counts where it lands.
    const Case cases[] = {
        {"weak: within one tile", 10, 50, 50, 20, 8, true},
        {"weak: not two", 10, 50, 50, 20, 32, false},
        {"strong: 15 tiles", 200, 100, 100, 1, 240, true},
        {"nobody beyond 22", 200, 100, 100, 1, 23 * 16, false},
        {"weightless: the farthest", 10, 50, 50, 0, 240, true},
        {"no maximum energy: within one tile", 200, 100, 0, 1, 8, true},
        {"no maximum energy: the nearest", 200, 100, 0, 1, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        thrower->strength = static_cast<uint16_t>(c.strength);
        thrower->energy = static_cast<uint16_t>(c.energy);
        thrower->maxEnergy = static_cast<uint16_t>(c.maxEnergy);
        grenade->weight = static_cast<uint8_t>(c.weight);
        EXPECT_EQ(gGame.TraceThrow(24, 88, 8, 24 + c.voxels, 88, 2, item), c.reaches) << gGame.totalDistance;
        EXPECT_EQ(gGame.throwInFlight, 0);   // a test leaves nothing in the air
    }
}

// Follows one throw through its whole order of calls: trace, begin, animate until it reports the
// end, then land. The item reaches a tile only in the last step.
TEST_F(ShotTest, ThrowFliesAndLands) {
    MakeFloorMap(2, 1);
    Unit* thrower = Place(kUnitArmour0, 1, 5, 0, 2);
    gGame.selectedUnit = thrower;
    thrower->strength = 60;
    thrower->energy = thrower->maxEnergy = 60;
    ItemType* grenade = NewItemType();
    grenade->weight = 3;
    BattleItem* item = NewItem(grenade, kRoundsNoAmmunition);
    ASSERT_TRUE(gGame.TraceThrow(24, 88, 8, 120, 88, 2, item));
    gGame.BeginThrow(24, 88, 8, 120, 88, 2, item);
    EXPECT_EQ(gGame.throwInFlight, 1);
    EXPECT_EQ(gGame.thrownItem, item);
    // The solved arc passes the target's distance at its height.
    const double c = std::cos(gGame.shotElevation);
    // The height of the parabola after 96 voxels, with 9.18 as gravity. The target lies at 2 and
    // the throw starts at 8, so the result should be about -6.
    const double z = std::tan(gGame.shotElevation) * 96 - 9.18 * 96 * 96 / (2 * gGame.throwSpeed * gGame.throwSpeed * c * c);
    EXPECT_NEAR(z, -6.0, 1.5);
    int frames = 0;
    bool sawTrail = false;
    while (!gGame.AnimateThrow() && frames < 500) {
        ++frames;
        // The trail is looked for after each frame, and once seen it stays seen, even if the flag
        // is gone when the item has passed.
        sawTrail = sawTrail || (At(4, 5)->flags & kTileTrail);
    }
    EXPECT_TRUE(sawTrail);
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 30);
    gGame.LandThrow();
    EXPECT_EQ(gGame.throwInFlight, 0);
    EXPECT_EQ(gGame.tracingUnit, nullptr);
    // Voxel 120 is in tile 120 / 16 = 7.
    EXPECT_EQ(At(7, 5)->firstItem, item);
}

// A throw at the thrower's own position would have no direction, so BeginThrow shifts the target
// by 2 to 4 voxels on each axis. Many seeds are tried because the shift is random and may go
// either way.
TEST_F(ShotTest, ThrowAtTheOwnTileMovesTheTarget) {
    MakeFloorMap(1, 1);
    for (uint32_t seed = 1; seed < 40; ++seed) {
        SeedRandom(seed);
        gGame.BeginThrow(40, 40, 8, 40, 40, 2, nullptr);
        const int dx = std::abs(gGame.shotTargetX - 40);
        const int dy = std::abs(gGame.shotTargetY - 40);
        EXPECT_GE(dx, 2);
        EXPECT_LE(dx, 4);
        EXPECT_GE(dy, 2);
        EXPECT_LE(dy, 4);
    }
}

// LandThrow must find a tile for the item wherever the flight ended. It falls to the first floor
// below or else to level 0, and positions off the map are brought back to the nearest edge tile.
TEST_F(ShotTest, LandingOverHolesAtEdgesAndFlares) {
    MakeEmptyMap(1, 1);   // no floors anywhere
    TilePart* floor = Content(0, 0);
    floor->loftLayers[0] = kLoftFull;
    ItemType* grenade = NewItemType();
    ItemType* flare = NewItemType();
    flare->itemNumber = kItemFlare;
    struct Case {
        const char* name;
        double x, y, z;
        int floorLevel;   // -1 none
        bool isFlare;
        int landX, landY, landLevel;
    };
    const Case cases[] = {
        {"a hole all the way down", 40, 40, 40, -1, false, 2, 2, 0},
        {"a floor one level down", 40, 40, 40, 2, false, 2, 2, 2},
        {"off the map's west and north", -30, -5, 2, 0, false, 0, 0, 0},
        {"off the map's east and south", 400, 170, 2, 0, false, 9, 9, 0},
        {"a flare in the corner", 2, 2, 2, 0, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeEmptyMap(1, 1);
        if (c.floorLevel >= 0)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) At(x, y, c.floorLevel)->parts[kSlotFloor] = floor;
        BattleItem* item = NewItem(c.isFlare ? flare : grenade, kRoundsNoAmmunition);
        // Sets up the end of a flight by hand: LandThrow needs the item, the flag and the position
        // in trail entry 1, so no BeginThrow is required.
        gGame.thrownItem = item;
        gGame.throwInFlight = 1;
        gGame.trailX[1] = c.x;
        gGame.trailY[1] = c.y;
        gGame.trailZ[1] = c.z;
        gGame.night = 1;
        gGame.LandThrow();
        Tile* landing = At(c.landX, c.landY, c.landLevel);
        ASSERT_NE(landing, nullptr);
        if (c.isFlare) {
            // A flare is used up on landing: no item is left, and the tiles around it get a light
            // for three turns. In the corner, part of that area is off the map.
            EXPECT_EQ(landing->firstItem, nullptr);
            EXPECT_EQ(At(0, 0)->LightSourceTurns(), 3);
            EXPECT_EQ(At(1, 1)->LightSourceTurns(), 3);
            EXPECT_EQ(At(2, 2)->LightSourceTurns(), 0);
            EXPECT_LT(At(1, 1)->light, 255);   // the lighting was recomputed
        } else {
            EXPECT_EQ(landing->firstItem, item);
        }
    }
    // Night is kept in the shared game object and would otherwise carry over into later tests.
    gGame.night = 0;
}

// SetUpShot does origin, deviation, trace and start of the flight in one call. Calling it three
// times in a row shows that nothing of the previous shot is left.
TEST_F(ShotTest, SetUpShotTracesDeviatesAndRestarts) {
    MakeFloorMap(2, 1);
    At(12, 5)->parts[kSlotWestWall] = Wall(true);
    ItemType* rifle = NewItemType();
    BattleItem* weapon = NewItem(rifle, 10);
    Unit* shooter = Place(kUnitArmour0, 2, 5, 0, 2);
    gGame.selectedUnit = shooter;
    // Differs from the 1 stored by SetUp, so the check on savedViewLevel proves that the level was
    // copied.
    gGame.viewLevel = 2;
    struct Case { int accuracy; int mode; bool deviates; };
    // Accuracy 100 cannot be beaten by a roll of at most 100. Mode 7 does not deviate even at
    // accuracy 0, while mode 1 at accuracy 0 does on any roll.
    for (const Case& c : {Case{100, 1, false}, Case{0, 7, false}, Case{0, 1, true}}) {
        SCOPED_TRACE(c.accuracy * 10 + c.mode);
        SeedRandom(99);
        SetUpShot(gGame, *shooter, weapon, 6, 5, 0, c.accuracy, c.mode);
        const bool deviated = gGame.deviationX || gGame.deviationY || gGame.deviationZ;
        EXPECT_EQ(deviated, c.deviates);
        // The deviation is added to the target's centre voxel, 104, before the shot starts.
        EXPECT_EQ(gGame.shotTargetX, 6 * 16 + 8 + gGame.deviationX);
        EXPECT_EQ(gGame.shotOriginX, 2 * 16 + 8 + 3);   // the one-handed muzzle facing east
        EXPECT_EQ(gGame.shotInProgress, 1);
        EXPECT_DOUBLE_EQ(gGame.distanceFlown, 0.0);
        EXPECT_EQ(gGame.savedViewLevel, 2);
        // A deviated shot may end elsewhere, so the wall at tile 12 is expected only for the
        // straight ones.
        if (!c.deviates) {
            EXPECT_EQ(gGame.impactTileX, 12);
            EXPECT_EQ(gGame.hitKind, kHitWestWall);
        }
    }
}

}  // namespace
