// Tiles and their parts: the part tests, item order, reuse of a tile, doors
// and their opened forms, destruction, voxel templates, and tile-part data
// that points past its set or its templates. Tile parts come from ".mc1"
// entries loaded by the sprite bank, as in a battle.
#include "battle/tile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/battle_item.h"
#include "battle/item_type.h"
#include "battle/loft_templates.h"
#include "battle/unit.h"
#include "platform/game_data.h"
#include "platform/sprite_bank.h"
#include "platform/tile_part.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/demo_items.h"

namespace {

using namespace datakit;

class Tiles : public testing::Test {
protected:
    void SetUp() override {
        // Two demo sets, so that global numbers differ from set indices,
        // and a short odd set at the end.
        DemoSet set;
        set.main.Add("jungle.mc1", BuildMc1(DemoTileParts()));
        set.main.Add("plane.mc1", BuildMc1(DemoTileParts()));
        TilePartRecord lone;                // a hinged door alone in its set,
        lone.hingedDoor = 1;                // with a destroyed form past it
        lone.destroyedForm = 200;
        lone.loft.fill(250);                // and templates nobody loaded
        lone.walking = 255;
        set.main.Add("odd.mc1", BuildMc1({lone}));
        set.main.Add("loftemps.dat", BuildLoftemps(DemoLoftTemplates()));
        Bytes torn = BuildLoftemps(DemoLoftTemplates());
        torn.resize(torn.size() + 11, 0xFF);   // five rows and a byte of a ninth template
        set.main.Add("torn.dat", torn);
        drawtest::LoadArchives(set);
        gSpriteBank.Reset();
        ASSERT_TRUE(gSpriteBank.LoadSet("jungle"));
        ASSERT_TRUE(gSpriteBank.LoadSet("plane"));
        ASSERT_TRUE(gSpriteBank.LoadSet("odd"));
        gSpriteBank.BuildIndex();
        gLoftTemplates.Load("loftemps.dat");
        ASSERT_EQ(gLoftTemplates.TemplateCount(), kDemoLoftCount);
    }
    void TearDown() override {
        gLoftTemplates.Free();
        gSpriteBank.Free();
        UnloadGameData();
    }

    // Part i of the second demo set ("plane"), by its global number.
    static TilePart* Plane(int i) { return gSpriteBank.GetTilePart(kDemoPartCount + i); }
    static TilePart* Odd() { return gSpriteBank.GetTilePart(2 * kDemoPartCount); }
};

TEST_F(Tiles, PartTestsAnswerForMissingPartsAndOpenAir) {
    Tile air;
    for (int kind = 0; kind <= 8; ++kind) EXPECT_FALSE(air.TestPart(kind)) << kind;   // open air is not impassable

    struct Case { const char* what; int floor, west, north, content; std::array<bool, 7> answers; };
    const int none = -1;
    for (const Case& c : {
             Case{"plain ground", kPartGround, none, none, none, {false, false, false, false, false, true, false}},
             Case{"boulder on ground", kPartGround, none, none, kPartBoulder, {true, false, false, false, false, true, false}},
             Case{"bush on ground", kPartGround, none, none, kPartBush, {false, false, false, false, false, true, false}},
             Case{"rock fill, no floor", none, none, none, kPartFillRock, {true, false, false, false, false, false, false}},
             Case{"walls", kPartMetalFloor, kPartBrickWestWall, kPartBrickNorthWall, none, {false, true, true, false, false, true, false}},
             Case{"sliding doors", kPartMetalFloor, kPartSlidingWestDoor, kPartSlidingNorthDoor, none, {false, false, false, true, true, true, false}},
             Case{"lift", kPartLiftFloor, none, none, none, {false, false, false, false, false, true, true}},
             Case{"hinged doors", kPartGround, kPartHingedWestDoor, kPartHingedNorthDoor, none, {false, false, false, false, false, true, false}},
         }) {
        SCOPED_TRACE(c.what);
        auto part = [&](int i) { return i == none ? nullptr : Plane(i); };
        Tile t;
        t.SetParts(part(c.floor), part(c.west), part(c.north), part(c.content));
        for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(t.TestPart(kind), c.answers[static_cast<size_t>(kind)]) << kind;
        EXPECT_FALSE(t.TestPart(7));
        EXPECT_FALSE(t.TestPart(-1));
    }
    // An impassable floor counts only without content.
    Tile odd;
    odd.SetParts(Odd(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(odd.TestPart(kTestImpassable));
}

TEST_F(Tiles, ItemsStackByRank) {
    ItemType flat;
    ItemType tall;
    tall.twoHanded = 1;
    BattleItem a, b, c, d;
    a.itemType = &flat;
    b.itemType = &tall;
    c.itemType = &flat;
    d.itemType = &tall;
    Tile t;
    t.AddItem(&a);
    t.AddItem(&b);
    t.AddItem(&c);
    // Ranks 0, 1, 0 give 1, 0, 0: the later rank-0 item right behind the first.
    ASSERT_EQ(t.firstItem, &b);
    ASSERT_EQ(b.next, &c);
    ASSERT_EQ(c.next, &a);
    EXPECT_EQ(a.next, nullptr);
    t.AddItem(&d);   // same rank as the first: goes second
    EXPECT_EQ(b.next, &d);
    EXPECT_EQ(d.next, &c);

    BattleItem stranger;
    t.RemoveItem(&stranger);   // not in the list: nothing happens
    t.RemoveItem(&c);
    EXPECT_EQ(d.next, &a);
    EXPECT_EQ(c.next, nullptr);
    t.RemoveItem(&b);
    EXPECT_EQ(t.firstItem, &d);
    t.RemoveItem(&d);
    t.RemoveItem(&a);
    EXPECT_EQ(t.firstItem, nullptr);
    t.AddItem(nullptr);
    EXPECT_EQ(t.firstItem, nullptr);
}

TEST_F(Tiles, InitAndSetPartsClearWhatTheyOwn) {
    Tile t;
    t.SetParts(Plane(kPartGround), Plane(kPartBrickWestWall), nullptr, Plane(kPartTree));
    t.flags = 0xFF;
    t.fireState = 0xFFFFFFFFu;
    t.timers = 0xFFFFFFFFu;
    t.visibility = 0x03;
    t.fedFire = 1;
    t.partDamage = {1, 2, 3, 4};
    t.pathCost = 9;
    t.arrivalDirection = 5;
    t.light = 200;
    Unit u;
    t.SetOccupant(&u);
    Tile copy = t;

    // Map-block placement: given parts replace, the others stay.
    copy.SetParts(nullptr, nullptr, Plane(kPartBrickNorthWall), nullptr);
    EXPECT_EQ(copy.Floor(), Plane(kPartGround));
    EXPECT_EQ(copy.WestWall(), Plane(kPartBrickWestWall));
    EXPECT_EQ(copy.NorthWall(), Plane(kPartBrickNorthWall));
    EXPECT_EQ(copy.Content(), Plane(kPartTree));
    EXPECT_EQ(copy.occupant, nullptr);
    EXPECT_EQ(copy.fireState, 0xFFFFFF80u);
    EXPECT_EQ(copy.timers, 0xFFFFFF80u);
    EXPECT_EQ(copy.flags, 0xFF & ~kTileTrail);
    EXPECT_EQ(copy.visibility, kQueuedInSearch);
    EXPECT_EQ(copy.pathCost, 0);
    EXPECT_EQ(copy.partDamage, (std::array<uint8_t, 4>{1, 2, 3, 4}));

    t.Init(7, 8, 2);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(t.Part(slot), nullptr);
    EXPECT_EQ(t.flags, kTileStairs | 0x80);   // bits 3 and 7 stay
    EXPECT_EQ(t.fireState, 0xFFFFFF80u);
    EXPECT_EQ(t.timers, 0xFFFFFF80u);
    EXPECT_EQ(t.partDamage, (std::array<uint8_t, 4>{}));
    EXPECT_EQ((std::array<int, 3>{t.x, t.y, t.level}), (std::array<int, 3>{7, 8, 2}));
    EXPECT_EQ(t.light, 0);
    EXPECT_EQ(t.fedFire, 0);
    EXPECT_EQ(t.visibility, kQueuedInSearch);
    EXPECT_EQ(t.Part(4), nullptr);
}

TEST_F(Tiles, OnlyUnitsInPlayCount) {
    Tile t;
    EXPECT_FALSE(t.HasActiveUnit());
    Unit alien;
    alien.side = kSideAlien;
    t.SetOccupant(&alien);
    EXPECT_TRUE(t.HasActiveUnit());
    alien.side = kSideOutOfPlay;
    EXPECT_FALSE(t.HasActiveUnit());
    alien.side = 3;
    EXPECT_FALSE(t.HasActiveUnit());
}

TEST_F(Tiles, HingedDoorsSwingIntoTheOtherWall) {
    // A west-wall door becomes the next part, as the north wall; and back.
    Tile t;
    t.SetParts(Plane(kPartGround), Plane(kPartHingedWestDoor), nullptr, nullptr);
    t.partDamage[kSlotWestWall] = 7;
    EXPECT_FALSE(t.OpenHingedDoor(kDoorNorthWall));   // nothing there
    ASSERT_TRUE(t.OpenHingedDoor(kDoorWestWall));
    EXPECT_EQ(t.WestWall(), nullptr);
    EXPECT_EQ(t.NorthWall(), Plane(kPartHingedNorthDoor));
    EXPECT_EQ(t.partDamage[kSlotNorthWall], 7);
    EXPECT_EQ(t.partDamage[kSlotWestWall], 0);
    ASSERT_TRUE(t.OpenHingedDoor(kDoorNorthWall));
    EXPECT_EQ(t.WestWall(), Plane(kPartHingedWestDoor));
    EXPECT_EQ(t.NorthWall(), nullptr);

    // Other walls and other slot codes are no doors.
    Tile wall;
    wall.SetParts(nullptr, Plane(kPartBrickWestWall), Plane(kPartSlidingNorthDoor), nullptr);
    EXPECT_FALSE(wall.OpenHingedDoor(kDoorWestWall));
    EXPECT_FALSE(wall.OpenHingedDoor(kDoorNorthWall));
    EXPECT_FALSE(wall.OpenHingedDoor(kSlotWestWall));
    EXPECT_EQ(wall.WestWall(), Plane(kPartBrickWestWall));

    // A door whose opened form would lie in another set opens into nothing;
    // the other wall stays.
    Tile edge;
    edge.SetParts(nullptr, Odd(), Plane(kPartBrickNorthWall), nullptr);
    ASSERT_TRUE(edge.OpenHingedDoor(kDoorWestWall));
    EXPECT_EQ(edge.WestWall(), nullptr);
    EXPECT_EQ(edge.NorthWall(), Plane(kPartBrickNorthWall));
    Tile edge2;
    edge2.SetParts(nullptr, nullptr, Odd(), nullptr);   // one lower is the other set's last part
    ASSERT_TRUE(edge2.OpenHingedDoor(kDoorNorthWall));
    EXPECT_EQ(edge2.WestWall(), nullptr);
    EXPECT_EQ(edge2.NorthWall(), nullptr);
    // The first part of the first set has no part before it.
    TilePart first = *gSpriteBank.GetTilePart(0);
    first.hingedDoor = 1;
    EXPECT_EQ(first.OpenedHingedForm(true), nullptr);
}

TEST_F(Tiles, SlidingDoorsOpenAndLetThingsThrough) {
    Tile t;
    t.SetParts(Plane(kPartMetalFloor), Plane(kPartSlidingWestDoor), Plane(kPartBrickNorthWall), nullptr);
    EXPECT_FALSE(t.IsOpenSlidingDoor(kSlotWestWall));
    EXPECT_TRUE(t.WestWall()->IsVoxelSolid(6, 0, 8));   // a shut door stops a ray

    t.BeginSlidingDoorOpening(false);
    EXPECT_EQ(t.flags & (kTileDoorOpening | kTileOpenedPartNorth | kTileDoorOpen), kTileDoorOpening);
    EXPECT_FALSE(t.IsOpenSlidingDoor(kSlotWestWall));
    t.FinishSlidingDoorOpening();
    EXPECT_EQ(t.flags & (kTileDoorOpening | kTileDoorOpen), kTileDoorOpen);
    EXPECT_TRUE(t.IsOpenSlidingDoor(kSlotWestWall));
    EXPECT_FALSE(t.IsOpenSlidingDoor(kSlotNorthWall));   // a plain wall stays a wall
    EXPECT_FALSE(t.IsOpenSlidingDoor(kSlotFloor));
    t.CloseSlidingDoor();
    EXPECT_FALSE(t.IsOpenSlidingDoor(kSlotWestWall));

    Tile n;
    n.SetParts(nullptr, nullptr, Plane(kPartSlidingNorthDoor), nullptr);
    n.BeginSlidingDoorOpening(true);
    EXPECT_TRUE(n.flags & kTileOpenedPartNorth);
    n.FinishSlidingDoorOpening();
    EXPECT_TRUE(n.IsOpenSlidingDoor(kSlotNorthWall));
    n.BeginSlidingDoorOpening(false);
    EXPECT_FALSE(n.flags & kTileOpenedPartNorth);
}

TEST_F(Tiles, DestroyedPartsBecomeTheirDestroyedForm) {
    Tile t;
    t.SetParts(Plane(kPartGround), Plane(kPartBrickWestWall), Plane(kPartHingedNorthDoor), Plane(kPartTree));
    t.partDamage = {10, 20, 30, 40};
    t.DestroyPart(kSlotWestWall);
    EXPECT_EQ(t.WestWall(), Plane(kPartBrokenWestWall));   // within the part's own set
    EXPECT_EQ(t.partDamage[kSlotWestWall], 0);
    t.DestroyPart(kSlotContent);
    EXPECT_EQ(t.Content(), Plane(kPartStump));
    t.DestroyPart(kSlotContent);   // a stump has no destroyed form: it goes
    EXPECT_EQ(t.Content(), nullptr);
    t.DestroyPart(kSlotNorthWall);
    EXPECT_EQ(t.NorthWall(), nullptr);
    t.DestroyPart(kSlotFloor);
    EXPECT_EQ(t.Floor(), Plane(kPartScorched));
    EXPECT_EQ(t.partDamage, (std::array<uint8_t, 4>{}));
    t.DestroyPart(9);   // no such slot
    t.DestroyPart(kSlotContent);   // nothing there

    // A destroyed form past its set is none.
    Tile odd;
    odd.SetParts(nullptr, nullptr, nullptr, Odd());
    EXPECT_EQ(Odd()->DestroyedForm(), nullptr);
    odd.DestroyPart(kSlotContent);
    EXPECT_EQ(odd.Content(), nullptr);
    // So is one whose set number the bank does not hold.
    TilePart stray = *Plane(kPartBrickWestWall);
    stray.setNumber = 39;
    EXPECT_EQ(stray.DestroyedForm(), nullptr);
    stray.setNumber = 1000;
    EXPECT_EQ(stray.OpenedHingedForm(false), nullptr);
}

TEST_F(Tiles, VoxelTemplatesStayWithinWhatWasLoaded) {
    const TilePart& west = *Plane(kPartBrickWestWall);
    const TilePart& north = *Plane(kPartBrickNorthWall);
    for (int layer = 0; layer < 12; ++layer) {
        EXPECT_TRUE(west.IsVoxelSolid(layer, 1, 9));
        EXPECT_FALSE(west.IsVoxelSolid(layer, 2, 9));
        EXPECT_TRUE(north.IsVoxelSolid(layer, 12, 0));
        EXPECT_FALSE(north.IsVoxelSolid(layer, 12, 2));
    }
    const TilePart& floor = *Plane(kPartGround);
    EXPECT_TRUE(floor.IsVoxelSolid(0, 15, 15));
    EXPECT_FALSE(floor.IsVoxelSolid(1, 15, 15));
    // Outside the layers and the tile nothing is solid.
    for (auto [layer, x, y] : {std::array<int, 3>{12, 1, 1}, {-1, 1, 1}, {0, 16, 0}, {0, 0, 16}, {0, -1, 0}})
        EXPECT_FALSE(west.IsVoxelSolid(layer, x, y) || floor.IsVoxelSolid(layer, x, y));
    // Template 250 was never loaded: empty.
    for (int layer = 0; layer < 12; ++layer) EXPECT_FALSE(Odd()->IsVoxelSolid(layer, 8, 8));

    // Without templates every part is empty space.
    gLoftTemplates.Free();
    EXPECT_FALSE(west.IsVoxelSolid(3, 0, 0));
    // A torn last template is not used.
    gLoftTemplates.Load("torn.dat");
    EXPECT_EQ(gLoftTemplates.TemplateCount(), kDemoLoftCount);
    EXPECT_EQ(gLoftTemplates.Row(kDemoLoftCount, 0), 0);
    EXPECT_FALSE(gLoftTemplates.IsSolid(kDemoLoftCount, 0, 0));
    EXPECT_EQ(gLoftTemplates.Row(kLoftWestStrip, 5), 0xC000);
    EXPECT_EQ(gLoftTemplates.Row(kDemoLoftCount, 0), 0);
    EXPECT_EQ(gLoftTemplates.Row(kLoftFull, 16), 0);
}

TEST_F(Tiles, FireFlashAndLightFields) {
    Tile t;
    t.SetFireStage(4);
    t.SetFlashTicks(12);
    EXPECT_TRUE(t.IsBurning());
    EXPECT_FALSE(t.HasSmoke());
    EXPECT_EQ(t.FlashTicks(), 12);
    EXPECT_EQ(t.fireState, 4u | (12u << 3));
    t.SetFireStage(2);
    EXPECT_TRUE(t.HasSmoke());
    EXPECT_EQ(t.FlashTicks(), 12);
    t.SetFlashTicks(1);
    t.LowerFlash();
    t.LowerFlash();
    EXPECT_EQ(t.FlashTicks(), 0);
    EXPECT_EQ(t.FireStage(), 2);

    t.SetStageTurns(3);
    t.SetLightSourceTurns(kLightSourceForever);
    EXPECT_EQ(t.timers, 3u | (15u << 3));
    EXPECT_TRUE(t.IsLightSource());

    EXPECT_EQ(t.PartLight(), 0);
    t.SetParts(Plane(kPartGround), nullptr, nullptr, Plane(kPartLamp));
    EXPECT_EQ(t.PartLight(), Plane(kPartLamp)->light);
    EXPECT_GT(t.PartLight(), 0);
}

// The demo catalogue keeps the promises the battle relies on.
TEST(DemoTileParts, CatalogueIsConsistent) {
    std::vector<TilePartRecord> parts = DemoTileParts();
    ASSERT_EQ(parts.size(), static_cast<size_t>(kDemoPartCount));
    for (int i = 0; i < kDemoPartCount; ++i) {
        SCOPED_TRACE(i);
        const TilePartRecord& p = parts[static_cast<size_t>(i)];
        EXPECT_LT(p.destroyedForm, kDemoPartCount);
        for (uint8_t l : p.loft) EXPECT_LT(l, kDemoLoftCount);
        for (uint8_t f : p.frames) EXPECT_LT(f, kDemoTileSetFrames);
        if (p.hingedDoor) {
            // West and north halves of one door sit next to each other.
            bool westHalf = p.loft[5] == kLoftWestStrip;
            int other = westHalf ? i + 1 : i - 1;
            ASSERT_TRUE(other >= 0 && other < kDemoPartCount);
            EXPECT_TRUE(parts[static_cast<size_t>(other)].hingedDoor);
            EXPECT_EQ(parts[static_cast<size_t>(other)].loft[5], westHalf ? kLoftNorthStrip : kLoftWestStrip);
        }
        if (p.slidingDoor) {
            EXPECT_NE(p.frames[0], p.frames[7]);
        }
    }
    auto isFloor = [&](int i) { return parts[static_cast<size_t>(i)].loft[0] == kLoftFull && parts[static_cast<size_t>(i)].loft[1] == 0; };
    auto isWall = [&](int i, uint8_t strip) { return parts[static_cast<size_t>(i)].loft[11] == strip; };
    // The base joins and level fillers of the two base terrains.
    for (int i : {2, 10, 63, 66}) EXPECT_TRUE(isFloor(i)) << i;
    for (int i : {15, 87}) EXPECT_TRUE(isWall(i, kLoftNorthStrip)) << i;
    for (int i : {16, 88}) EXPECT_TRUE(isWall(i, kLoftWestStrip)) << i;
    for (int i : {3, 4, 20, 62}) EXPECT_EQ(parts[static_cast<size_t>(i)].walking, 255) << i;
    // The craft fix-up names walls 42..45.
    for (int i = 42; i <= 45; ++i) EXPECT_TRUE(isWall(i, kLoftWestStrip)) << i;
    // Every recovery kind the end of battle counts has a part.
    std::set<int> kinds;
    for (const TilePartRecord& p : parts) kinds.insert(p.recoveryKind);
    for (int k : {2, 3, 5, 7, 8, 9, 10}) EXPECT_TRUE(kinds.count(k)) << k;
    // Stairs tall enough to climb, a lift and a light.
    EXPECT_LE(parts[kPartStairsHigh].heightOffset, -16);
    EXPECT_TRUE(parts[kPartLiftFloor].verticalMoves);
    EXPECT_GT(parts[kPartLamp].light, 0);
}

}  // namespace
