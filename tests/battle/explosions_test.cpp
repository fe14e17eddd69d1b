// Explosions on a small hand-built battlefield: the spread of a blast, walls
// and doors in its way, the levels above and below, damage to parts, units
// and bodies, chain explosions, fire and smoke from turn to turn, fuses and
// proximity mines.
#include "tests/battle/blast_fixture.h"

namespace blasttest {
namespace {

class Explosions : public BlastFixture {};

// Power 60: half of it at the centre for high explosive, all of it for
// fire; 8 or 20 lost per tile straight on, 11 or 28 diagonally.
TEST_F(Explosions, BlastSpreadsOverOpenGround) {
    struct Case { int dx, dy, he, fire; };
    const Case cases[] = {
        {0, 0, 30, 60}, {1, 0, 22, 40}, {2, 0, 14, 20}, {3, 0, 6, 0},  {1, 1, 19, 32}, {2, 1, 11, 12},
        {2, 2, 8, 4},   {3, 1, 3, 0},   {0, -2, 14, 20}, {-1, 1, 19, 32}, {-2, -1, 11, 12}, {4, 0, 0, 0},
    };
    for (int type : {kHe60, kFire60}) {
        Blast(type, 5, 5);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << type << " at " << c.dx << "," << c.dy);
            EXPECT_EQ(FieldAt(c.dx, c.dy), type == kHe60 ? c.he : c.fire);
            EXPECT_EQ(FieldAt(c.dx, c.dy, kSlotFloor), type == kHe60 ? c.he : c.fire);
        }
    }
}

TEST_F(Explosions, ClosedSlidingDoorAbsorbsAndOpenOneLetsThrough) {
    T(6, 5)->parts[kSlotWestWall] = P(kWestDoor);
    Blast(kHe60, 5, 5);
    EXPECT_EQ(FieldAt(1, 0), 0);
    EXPECT_EQ(FieldAt(-1, 0), 22);
    EXPECT_EQ(T(6, 5)->marks & kWestWallCrossed, kWestWallCrossed);

    T(6, 5)->BeginSlidingDoorOpening(false);
    T(6, 5)->FinishSlidingDoorOpening();
    Blast(kHe60, 5, 5);
    EXPECT_EQ(FieldAt(1, 0), 22);
    EXPECT_EQ(FieldAt(2, 0), 14);
}

// A standing wall takes the blast and gives it its absorption; a broken one
// (damage at its armour) is no longer in the way.
TEST_F(Explosions, WallsAbsorbWhileTheyStand) {
    T(5, 4)->parts[kSlotNorthWall] = P(kNorthWall);
    T(5, 4)->partDamage[kSlotNorthWall] = 19;
    Blast(kHe60, 5, 5);
    // North from the centre: 22 reaches the wall's tile; the wall on its far
    // side takes what is left after that tile (14) and keeps 10 of it.
    EXPECT_EQ(FieldAt(0, -1), 22);
    EXPECT_EQ(FieldAt(0, -1, kSlotNorthWall), 14);
    EXPECT_EQ(FieldAt(0, -2), 4);
    EXPECT_EQ(T(5, 4)->NorthWall(), P(kNorthWall));
    EXPECT_EQ(T(5, 4)->partDamage[kSlotNorthWall], 19);

    // Broken (its damage at its armour), it is no longer in the way.
    T(5, 4)->partDamage[kSlotNorthWall] = 20;
    Blast(kHe60, 5, 5);
    EXPECT_EQ(FieldAt(0, -1, kSlotNorthWall), 0);
    EXPECT_EQ(FieldAt(0, -2), 14);
}

// Each floor between two levels takes 4 (20 for fire) and its armour off the
// blast; armour 255 stops it.
TEST_F(Explosions, BlastReachesTheLevelsAboveAndBelowThroughTheirFloors) {
    // Level 1 is hit with 30 at the centre; on level 2 the crate (armour 50)
    // takes trunc(p - 75).
    LayFloors(kGround, {0, 1});
    for (int armour : {0, 10, 255}) {
        SCOPED_TRACE(armour);
        TilePart floor = MakePart(kGround, static_cast<uint8_t>(armour), 0);
        for (int y = 0; y < kBlockTiles; ++y)
            for (int x = 0; x < kBlockTiles; ++x) T(x, y, 2)->parts[kSlotFloor] = &floor;
        TilePart target = MakePart(kCrate, 10, 0);
        T(5, 5, 2)->parts[kSlotContent] = &target;
        T(5, 5, 2)->partDamage[kSlotContent] = 0;
        Blast(kHe60, 5, 5, 1);
        const int p = std::max(0, 30 - 4 - armour);
        // Held: armour 10 against trunc(p - 15).
        if (p - 15 > 10) {
            EXPECT_EQ(T(5, 5, 2)->Content(), nullptr);
        } else {
            EXPECT_EQ(T(5, 5, 2)->Content(), &target);
            EXPECT_EQ(T(5, 5, 2)->partDamage[kSlotContent], std::max(0, p - 15));
        }
        // The field left over is level 0's: level 1's less 4 and the armour
        // of level 1's floor (20).
        EXPECT_EQ(FieldAt(0, 0), 30 - 4 - 20);
        EXPECT_EQ(FieldAt(1, 0), 0);
        T(5, 5, 2)->parts[kSlotContent] = nullptr;
        for (int y = 0; y < kBlockTiles; ++y)
            for (int x = 0; x < kBlockTiles; ++x) T(x, y, 2)->parts[kSlotFloor] = nullptr;
    }
}

// Damage is trunc(p - 1.5 x armour); a part breaks once its armour is below
// what it has taken.
TEST_F(Explosions, PartsHoldBreakOrGoByTheirArmour) {
    struct Case {
        const char* what;
        int slot, level, part, power, recordedBefore;
        int expectPart;   // -1: gone
        int expectRecorded;
    };
    const Case cases[] = {
        {"floor holds", kSlotFloor, 0, kGround, 50, 0, kGround, 20},
        {"wall breaks on the ground", kSlotWestWall, 0, kWestWall, 31, 20, kBrokenWestWall, 0},
        {"wall goes above it", kSlotWestWall, 1, kWestWall, 31, 20, -1, 0},
        {"too weak to count", kSlotContent, 0, kBush, 10, 0, kBush, 0},
        {"no repair", kSlotContent, 0, kCrate, 10, 30, kCrate, 30},
        {"indestructible", kSlotFloor, 0, kSolidFloor, 255, 0, kSolidFloor, 0},
        {"ground floor without a form stays", kSlotFloor, 0, kScorched, 255, 0, kScorched, 0},
        {"upper floor replaced, keeps the rest", kSlotFloor, 1, kGround, 100, 0, kScorched, 50},
        {"upper floor replaced and gone", kSlotFloor, 1, kGround, 255, 0, -1, 0},
        {"weak upper floor without a form", kSlotFloor, 1, kWeakFloor, 50, 0, -1, 0},
        {"content becomes its form", kSlotContent, 1, kDrum, 60, 0, kRubble, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tile* t = T(5, 5, c.level);
        t->parts = {};
        t->partDamage = {};
        t->parts[static_cast<size_t>(c.slot)] = P(c.part);
        t->partDamage[static_cast<size_t>(c.slot)] = static_cast<uint8_t>(c.recordedBefore);
        SetType(kDirect50, kDamageDirect, c.power);
        gGame.Impact(5, 5, c.level, c.slot, &Type(kDirect50));
        EXPECT_EQ(t->parts[static_cast<size_t>(c.slot)], c.expectPart < 0 ? nullptr : P(c.expectPart));
        EXPECT_EQ(t->partDamage[static_cast<size_t>(c.slot)], c.expectRecorded);
    }
}

TEST_F(Explosions, ItemsOnARemovedFloorFallToTheNextFloorDown) {
    LayFloors(kGround, {0});
    T(5, 5, 2)->parts[kSlotFloor] = P(kWeakFloor);
    BattleItem* item = AddItem(kFragItem, 5, 5, 2);
    // Strong enough for the floor (armour 10), too weak to destroy items.
    SetType(kDirect50, kDamageDirect, 30);
    gGame.Impact(5, 5, 2, kSlotFloor, &Type(kDirect50));
    EXPECT_EQ(T(5, 5, 2)->Floor(), nullptr);
    EXPECT_FALSE(OnTile(item, T(5, 5, 2)));
    EXPECT_TRUE(OnTile(item, T(5, 5, 0)));
}

// A direct hit on a unit: kind 4 goes to the content slot (a unit stands
// there); the unit on the tile, else the one on the tile below, is hit.
TEST_F(Explosions, DirectHitOnAUnitHitsTheUnitOnTheTileOrBelow) {
    Unit* below = AddUnit(5, 5, 0);
    SetType(kDirect50, kDamageDirect, 30);
    SeedForZeroDraws({15});
    gGame.Impact(5, 5, 1, 4, &Type(kDirect50));
    EXPECT_EQ(below->health, 20);
    EXPECT_EQ(FieldAt(0, 0, kSlotContent), 30);

    // Nobody on the tile or below: nothing is damaged, nothing is written
    // past the column's slots.
    below->health = 50;
    gGame.Impact(3, 3, 1, 4, &Type(kDirect50));
    gGame.Impact(5, 5, 0, 5, &Type(kDirect50));
    EXPECT_EQ(below->health, 50);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(FieldAt(0, 0, slot), 0);
}

TEST_F(Explosions, BlastHurtsEveryUnitOnceAndSparesNothingBehindIt) {
    Unit* near = AddUnit(4, 5);
    Unit* large = AddUnit(6, 5, 0, kUnitOrbix, 200);
    Unit* far = AddUnit(9, 1);
    Blast(kHe60, 5, 5);
    // 22 at one tile, less up to a quarter of it.
    EXPECT_GE(near->health, 50 - 22);
    EXPECT_LE(near->health, 50 - 22 + 5);
    EXPECT_EQ(near->hitByExplosion, 1);
    // The large unit stands on four tiles of the blast and is hit once, by
    // the first of them.
    EXPECT_GE(large->health, 200 - 22);
    EXPECT_LE(large->health, 200 - 22 + 5);
    EXPECT_EQ(large->fatalWounds, 0);
    EXPECT_EQ(far->health, 50);
    EXPECT_EQ(far->hitByExplosion, 0);
}

// A drum that the blast breaks explodes at its own tile with 2.5 x its
// explosive power, reaching further than the first blast could.
TEST_F(Explosions, ExplosiveScenerySetsOffAChain) {
    T(7, 5)->parts[kSlotContent] = P(kDrum);
    T(9, 5)->parts[kSlotContent] = P(kCrate);
    Blast(kHe60, 5, 5);
    // 14 at two tiles does not break a drum of armour 15.
    EXPECT_EQ(T(7, 5)->Content(), P(kDrum));
    EXPECT_EQ(FieldAt(4, 0), 0);

    T(6, 5)->parts[kSlotContent] = P(kDrum);
    Blast(kHe60, 5, 5);
    // The drum one tile away takes 22 and goes off with 150 from its own
    // tile, which sets off the other one as well; both become rubble and
    // the crate four tiles away is reached.
    EXPECT_EQ(T(6, 5)->Content(), P(kRubble));
    EXPECT_EQ(T(7, 5)->Content(), P(kRubble));
    EXPECT_EQ(gGame.blastField[kBlastCentre][kBlastCentre + 1][kSlotContent].mark, 1);
    EXPECT_EQ(gGame.blastField[kBlastCentre][kBlastCentre + 2][kSlotContent].mark, 1);
    EXPECT_GT(FieldAt(4, 0), 0);
    EXPECT_TRUE(T(9, 5)->IsBurning());
}

TEST_F(Explosions, BodiesAreHurtAndAStrongBlastDestroysLooseItems) {
    Unit* sleeper = AddUnit(5, 5);
    sleeper->stun = 60;
    gActionQueue->DownUnit(sleeper);
    ASSERT_TRUE(sleeper->IsDown());
    BattleItem* body = BodyItemOf(*sleeper);
    ASSERT_NE(body, nullptr);
    BattleItem* loose = AddItem(kFragItem, 5, 5);
    sleeper->health = 10;
    gGame.DamageBodies(*T(5, 5), 40, &Type(kHe60));
    EXPECT_EQ(sleeper->health, 0);
    EXPECT_EQ(body->owner, nullptr);   // a corpse now, nobody's
    EXPECT_TRUE(OnTile(loose, T(5, 5)));
    gGame.DamageBodies(*T(5, 5), 41, &Type(kHe60));
    EXPECT_FALSE(OnTile(loose, T(5, 5)));
    EXPECT_FALSE(OnTile(body, T(5, 5)));
}

TEST_F(Explosions, IncendiaryFireBurnsThreeAlienTurnsThenSmokes) {
    T(5, 5)->parts[kSlotContent] = P(kBush);
    Blast(kFire60, 5, 5);
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_TRUE(T(5, 5)->IsBurning());
        gGame.BurnAndAgeTile(*T(5, 5));
    }
    EXPECT_EQ(T(5, 5)->FireStage(), kStageThickSmoke);
    // Smoke thins out one stage at a time to nothing.
    for (int k = 0; k < 20 && T(5, 5)->FireStage() > 0; ++k) gGame.BurnAndAgeTile(*T(5, 5));
    EXPECT_EQ(T(5, 5)->FireStage(), 0);
}

// A fire only adds its heat to the test: unfed 5, fed 20. The part goes
// once that would take it past its armour, and is otherwise left alone.
TEST_F(Explosions, FireBurnsPartsNearTheirArmour) {
    struct Case { int recorded; int fed; bool gone; };
    for (const Case& c : {Case{46, 0, true}, Case{45, 0, false}, Case{31, 1, true}, Case{30, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.recorded << " fed " << c.fed);
        Tile* t = T(5, 5);
        t->parts[kSlotContent] = P(kCrate);
        t->partDamage[kSlotContent] = static_cast<uint8_t>(c.recorded);
        t->SetFireStage(kStageBurning);
        t->SetStageTurns(2);
        t->fedFire = static_cast<uint8_t>(c.fed);
        gGame.BurnAndAgeTile(*t);
        EXPECT_EQ(t->Content(), c.gone ? nullptr : P(kCrate));
        EXPECT_EQ(t->partDamage[kSlotContent], c.gone ? 0 : c.recorded);
    }
}

TEST_F(Explosions, FireHurtsWhoeverStandsInIt) {
    Unit* u = AddUnit(5, 5);
    u->armour = 6;
    T(5, 5)->SetFireStage(kStageBurning);
    SeedForZeroDraws({4});
    gGame.BurnAndAgeTile(*T(5, 5));
    EXPECT_EQ(u->health, 50 - (20 - 2));
}

// Fuses are counted signed and kept at 0, so a fuse of 0 goes off at the
// next countdown instead of wrapping round.
TEST_F(Explosions, FusesGoOffWhenTheyRunOut) {
    struct Case { int fuse; int countdowns; };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.fuse);
        BattleItem* grenade = AddPrimed(kFragItem, c.fuse, 5, 5);
        for (int k = 1; k < c.countdowns; ++k) gTurnController->CountDownFuses(*T(5, 5));
        EXPECT_TRUE(OnTile(grenade, T(5, 5)));
        gTurnController->CountDownFuses(*T(5, 5));
        EXPECT_FALSE(OnTile(grenade, T(5, 5)));
        EXPECT_EQ(gActionQueue->explosionAnimation, 1);
        gActionQueue->explosionAnimation = 0;
    }
    // An unprimed grenade never counts.
    BattleItem* idle = AddItem(kFragItem, 5, 5);
    for (int k = 0; k < 3; ++k) gTurnController->CountDownFuses(*T(5, 5));
    EXPECT_TRUE(OnTile(idle, T(5, 5)));
}

// A fuse blast the player sees centres the view and holds the queue while
// its flash lasts; a direct-class one starts no flash and holds nothing.
TEST_F(Explosions, ASeenFuseBlastIsShownWhileItsFlashLasts) {
    struct Case { uint8_t damageClass; bool seen; bool held; };
    for (const Case& c : {Case{kDamageHighExplosive, true, true}, Case{kDamageDirect, true, false},
                          Case{kDamageHighExplosive, false, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.damageClass) << " seen " << c.seen);
        gGame.explosionInProgress = 0;
        gGame.viewLevel = 3;
        gActionQueue->explosionAnimation = 0;
        Type(kFragItem).damageClass = c.damageClass;
        T(5, 5, 1)->visibility = c.seen ? kVisibleNow : 0;
        AddPrimed(kFragItem, 1, 5, 5, 1);
        gTurnController->CountDownFuses(*T(5, 5, 1));
        EXPECT_EQ(gGame.explosionInProgress, c.held ? 1 : 0);
        EXPECT_EQ(gGame.viewLevel, c.seen ? 2 : 3);
    }
}

TEST_F(Explosions, FlareLightsItsTileForSevenTurns) {
    BattleItem* flare = AddPrimed(kFlareItem, 1, 5, 5);
    BattleItem* frag = AddPrimed(kFragItem, 3, 5, 5);
    gTurnController->CountDownFuses(*T(5, 5));
    EXPECT_FALSE(OnTile(flare, T(5, 5)));
    EXPECT_EQ(T(5, 5)->LightSourceTurns(), 7);
    // The countdown went on past the flare.
    EXPECT_EQ(frag->fuse, 2);
    for (int turn = 0; turn < 7; ++turn) gGame.BurnAndAgeTile(*T(5, 5));
    EXPECT_EQ(T(5, 5)->LightSourceTurns(), 0);
}

TEST_F(Explosions, SmokeGrenadeFillsItsColumnWithThickSmoke) {
    LayFloors(kGround, {0, 3});
    Unit* u = AddUnit(5, 5);
    BattleItem* smoke = AddPrimed(kSmokeItem, 1, 5, 5);
    gTurnController->CountDownFuses(*T(5, 5));
    EXPECT_FALSE(OnTile(smoke, T(5, 5)));
    for (int level : {0, 1, 2}) EXPECT_EQ(T(5, 5, level)->FireStage(), kStageThickSmoke) << level;
    EXPECT_EQ(T(5, 5, 3)->FireStage(), 0);
    EXPECT_EQ(u->health, 50);
    EXPECT_EQ(T(5, 5)->Floor(), P(kGround));
    EXPECT_EQ(T(5, 5)->partDamage[kSlotFloor], 0);
}

// A mine senses a unit within 2 tiles on any level, unless a wall that
// blocks sight is in the way.
TEST_F(Explosions, MineSensesUnitsWithinTwoTiles) {
    struct Case { int dx, dy, level; bool wall; bool sensed; };
    const Case cases[] = {
        {2, 0, 0, false, true},  {1, 1, 0, false, true},  {2, 0, 3, false, true}, {1, 1, 2, false, true},
        {0, -2, 1, false, true}, {2, 1, 0, false, false}, {3, 0, 0, false, false}, {2, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " level " << c.level << " wall " << c.wall);
        if (c.wall) T(6, 5, c.level)->parts[kSlotWestWall] = P(kWestWall);
        Unit* u = AddUnit(5 + c.dx, 5 + c.dy, c.level);
        EXPECT_EQ(gGame.MineSensesUnit(*T(5, 5)), c.sensed);
        u->tile->occupant = nullptr;
        u->tile = nullptr;
        u->side = kSideOutOfPlay;
        T(6, 5, c.level)->parts[kSlotWestWall] = nullptr;
    }
    // At the map's corner the window and the rays stay on the map.
    BattleItem* corner = AddPrimed(kMineItem, 0, 0, 0);
    AddUnit(1, 0);
    gGame.CheckMinesAround(T(1, 0));
    EXPECT_FALSE(OnTile(corner, T(0, 0)));
}

TEST_F(Explosions, ExpiredMineWaitsForSomebodyToCome) {
    BattleItem* mine = AddPrimed(kMineItem, 1, 5, 5);
    gTurnController->CountDownFuses(*T(5, 5));
    gTurnController->CountDownFuses(*T(5, 5));
    EXPECT_TRUE(OnTile(mine, T(5, 5)));
    EXPECT_EQ(mine->fuse, 0);
    Unit* u = AddUnit(7, 5);
    gTurnController->CountDownFuses(*T(5, 5));
    EXPECT_FALSE(OnTile(mine, T(5, 5)));
    EXPECT_LT(u->health, 50);
}

TEST_F(Explosions, MovingNextToAnArmedMineSetsItOff) {
    BattleItem* armed = AddPrimed(kMineItem, 0, 5, 5);
    BattleItem* counting = AddPrimed(kMineItem, 2, 5, 6);
    Unit* u = AddUnit(8, 5);
    gGame.CheckMinesAround(T(8, 5));
    EXPECT_TRUE(OnTile(armed, T(5, 5)));
    u->PlaceOnTiles(6, 4, 0);
    gGame.CheckMinesAround(T(6, 4));
    EXPECT_FALSE(OnTile(armed, T(5, 5)));
    EXPECT_EQ(gActionQueue->mineTriggered, 1);
    EXPECT_LT(u->health, 50);
    // A mine still counting down is not armed yet; the first blast's
    // strength was too little to destroy it.
    EXPECT_TRUE(OnTile(counting, T(5, 6)));
}

}  // namespace
}  // namespace blasttest
