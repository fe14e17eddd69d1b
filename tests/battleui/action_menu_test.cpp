// The action menu: what each item offers at what accuracy and cost, and what
// the rows, the fuse keys and the tools do when chosen.
#include "battleui/action_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/item_type.h"
#include "battle/path_search.h"
#include "battleui/battle_controls.h"
#include "battleui/hud.h"
#include "battleui/screen_state.h"
#include "battleui/frame_renderer.h"
#include "game/battle_presets.h"
#include "platform/surface.h"
#include "tests/battle/text_map.h"
#include "tests/support/battle_fixture.h"

namespace {

using textmap::Level;
using Row = std::array<int32_t, kActionRows>;

// These item numbers index the game's item table: NewBattleItem and FindItemType take them as they
// are, so they must agree with the item data the fixture loads.
constexpr int kSidearm = 1;
constexpr int kCarbine = 4;
constexpr int kSeekerTube = 13;
constexpr int kFlare = 14;
constexpr int kFragGrenade = 17;
constexpr int kTankSeeker = 35;

// A row holds twenty dots. The scanner test stands units as far out as column 14 and row 14, so a
// smaller field would leave it short of tiles.
Level Field() { return Level(20, " . . . . . . . . . . . . . . . . . . . ."); }

// Copies the texts below statusMessageCount, oldest slot first. Setting that count to 0 is how the
// tests forget earlier messages, so stale text in the higher slots does not show up here.
std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (int i = 0; i < gGame.statusMessageCount; ++i)
        texts.push_back(gGame.statusMessageTexts[static_cast<size_t>(i)].data());
    return texts;
}

// Expected messages are named by their number in the text table, so the checks hold whatever the
// wording is.
std::string Text(int id) { return gTexts[static_cast<size_t>(id)].data(); }

class ActionMenuTest : public textmap::Fixture {
protected:
    void SetUp() override {
        textmap::Fixture::SetUp();
        // The tests spend time units down to the exact cost of an action, which a reserve would
        // upset.
        ChooseTimeUnitReserve(kReserveNone);
        textmap::Build({Field()});
        // The soldier stands on (5, 5) facing east, so a unit placed on (6, 5) is the one in
        // front. The expected costs also count on it having 80 time units.
        unit_ = Walker(5, 5, 0, kUnitArmour0, kEast);
        // The two accuracies differ so that the table tells them apart: fire rows scale from 50,
        // while the throw row shows 60.
        unit_->firingAccuracy = 50;
        unit_->throwingAccuracy = 60;
        unit_->morale = 100;
    }

    void TearDown() override {
        // Items are freed through the game's list because Hold replaces handA without deleting
        // what was there. The count then goes to 0 so that no freed pointer is still listed.
        for (uint8_t i = 0; i < gGame.battleItemCount; ++i) delete gGame.battleItems[i];
        gGame.battleItemCount = 0;
        textmap::Fixture::TearDown();
    }

    // Gives the soldier a new item and works out its menu. The menu depends on the unit's type and
    // side and on the item type's numbers, so a test must set those before calling; a later change
    // needs another BuildActionMenu.
    BattleItem* Hold(int type, int rounds = 0) {
        BattleItem* item = NewBattleItem(gGame, type);
        item->rounds = static_cast<uint8_t>(rounds);
        unit_->handA = item;
        gGame.actionItem = item;
        gGame.BuildActionMenu();
        return item;
    }

    Unit* unit_ = nullptr;
};

TEST_F(ActionMenuTest, EachItemOffersItsRowsWithAccuracyAndCost) {
    struct Case {
        const char* what;
        int type;
        uint8_t unitType;
        uint8_t side;
        // Indexed by row number: 0 to 2 are auto, snap and aimed, 3 primes, 6 stuns, 7 is guided,
        // 8 uses the item and 10 throws. A 0 means the row is not offered, and a plain 1 marks an
        // offered row that has no hit chance to show.
        Row accuracy;
        Row cost;   // of a unit with 80 TU at most
    };
    // Accuracy (int)(50 x percent x 0.01); cost percent x 80 / 100.
    const std::vector<Case> cases = {
        {"carbine: auto, snap, aimed, throw", kCarbine, kUnitArmour0, kSidePlayer,
         {17, 30, 55, 0, 0, 0, 0, 0, 0, 0, 60}, {28, 20, 64, 0, 0, 0, 0, 0, 0, 0, 28}},
        {"sidearm: no auto", kSidearm, kUnitArmour0, kSidePlayer,
         {0, 30, 39, 0, 0, 0, 0, 0, 0, 0, 60}, {0, 14, 24, 0, 0, 0, 0, 0, 0, 0, 28}},
        {"seeker tube: guided and throw", kSeekerTube, kUnitArmour0, kSidePlayer,
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 60}, {0, 0, 0, 0, 0, 0, 0, 56, 0, 0, 28}},
        {"an alien throws a seeker tube", kSeekerTube, kUnitOrbix, kSideAlien,
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 60}, {0, 0, 0, 0, 0, 0, 0, 56, 0, 0, 28}},
        {"a tank never throws", kSeekerTube, kUnitTankGun, kSidePlayer,
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 56, 0, 0, 0}},
        {"a tank's seeker: guided only", kTankSeeker, kUnitFlyingTankSeeker, kSidePlayer,
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 60, 0, 0, 0}},
        {"grenade: prime and throw", kFragGrenade, kUnitArmour0, kSidePlayer,
         {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 60}, {0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 28}},
        {"scanner", kItemScanner, kUnitArmour0, kSidePlayer,
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 60}, {0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 28}},
        {"medical kit", kItemMedicalKit, kUnitArmour0, kSidePlayer,
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 60}, {0, 0, 0, 0, 0, 0, 0, 0, 64, 64, 28}},
        {"stun rod", kItemStunRod, kUnitArmour0, kSidePlayer,
         {0, 50, 0, 0, 0, 0, 1, 0, 0, 0, 60}, {0, 0, 0, 0, 0, 0, 32, 0, 0, 0, 28}},
        {"psi lens", kItemPsiAmplifier, kUnitArmour0, kSidePlayer,
         {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 60}, {0, 0, 0, 0, 27, 40, 0, 0, 0, 0, 28}},
    };
    // Fractions are dropped in the expected accuracy: 35 percent of 50 is 17.5 and shows as 17. A
    // percentage above 100 is not capped, so 110 percent gives 55.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit_->unitType = c.unitType;
        unit_->side = c.side;
        // Type and side are already in place here, and they matter: the same seeker tube can be
        // thrown at 60 by a soldier or an alien, but has no throw row for a tank.
        Hold(c.type);
        EXPECT_EQ(gGame.actionAccuracy, c.accuracy);
        EXPECT_EQ(gGame.actionTuCost, c.cost);
        // Menu row n is control 32 + n, and its button must be enabled exactly when the row has an
        // accuracy.
        for (int row = 0; row < kActionRows; ++row)
            EXPECT_EQ(gBattleControls.At(32 + row).enabled != 0, c.accuracy[static_cast<size_t>(row)] != 0) << row;
    }
    // A primed grenade is only thrown; an aimed percentage of 0 hides the row.
    unit_->unitType = kUnitArmour0;
    unit_->side = kSidePlayer;
    BattleItem* grenade = Hold(kFragGrenade);
    grenade->primed = 1;
    // Hold built the menu while the grenade was still unprimed, so it has to be built again before
    // row 3 disappears.
    gGame.BuildActionMenu();
    EXPECT_EQ(gGame.actionAccuracy, (Row{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60}));
    // The percentage belongs to the item type, not to one carbine, so it is changed before Hold
    // builds a menu from it.
    gGame.FindItemType(kCarbine)->accuracy[kFireAimed] = 0;
    Hold(kCarbine);
    EXPECT_EQ(gGame.actionAccuracy[kFireAimed], 0);
    EXPECT_FALSE(gBattleControls.At(32 + kFireAimed).enabled);
    // Without an item nothing is offered.
    gGame.actionItem = nullptr;
    // The carbine's numbers are still in the arrays at this point, so a row of zeros shows that
    // building without an item clears them.
    gGame.BuildActionMenu();
    EXPECT_EQ(gGame.actionAccuracy, Row{});
}

TEST_F(ActionMenuTest, FireRowsSetTheShotCountAndAnEmptyWeaponChoosesNothing) {
    struct Case { void (*row)(); int rounds; int32_t chosen; int32_t shots; bool refused; };
    // Auto asks for three shots, snap and aimed for one. The empty weapon comes last, after aimed
    // has chosen row 2, so the check also shows that an old choice does not survive the refusal.
    for (const Case& c : {Case{OnActionAuto, 20, 0, 3, false}, Case{OnActionSnap, 20, 1, 1, false},
                          Case{OnActionAimed, 1, 2, 1, false}, Case{OnActionSnap, 0, kNoActionMode, 0, true}}) {
        // Builds a number that tells the cases apart in a failure report: aimed with one round
        // reads 201.
        SCOPED_TRACE(c.chosen * 100 + c.rounds);
        gGame.statusMessageCount = 0;
        // Zeroed so that the refused case can show that the row left the shot count alone.
        gGame.shotCount = 0;
        Hold(kCarbine, c.rounds);
        c.row();
        EXPECT_EQ(gGame.actionMode, c.chosen);
        EXPECT_EQ(gGame.shotCount, c.shots);
        EXPECT_EQ(Messages(), c.refused ? std::vector<std::string>{Text(6)} : std::vector<std::string>{});
    }
    // The guided row refuses an empty launcher the same way.
    gGame.statusMessageCount = 0;
    Hold(kSeekerTube, 0);
    OnActionGuided();
    EXPECT_EQ(gGame.actionMode, kNoActionMode);
    EXPECT_EQ(gGame.mapActionMode, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(6)});
    Hold(kSeekerTube, 1);
    // Stands for waypoints left over from an earlier launch, which choosing the guided row must
    // drop.
    gGame.waypointCount = 3;
    OnActionGuided();
    EXPECT_EQ(gGame.actionMode, 7);
    EXPECT_EQ(gGame.mapActionMode, 3);
    EXPECT_EQ(gGame.waypointCount, 0);
}

TEST_F(ActionMenuTest, PrimingAFlareAtOnceAGrenadeByItsFuseKey) {
    // A flare: primed and paid, no keypad.
    gGame.screenState = kActionMenu;
    BattleItem* flare = Hold(kFlare);
    OnActionPrime();
    EXPECT_TRUE(flare->primed);
    EXPECT_EQ(unit_->timeUnits, 80 - 16);
    EXPECT_EQ(gGame.screenState, kMapView);

    // The lowest, middle and highest of the nine fuse keys.
    for (int key = 0; key <= 8; key += 4) {
        SCOPED_TRACE(key);
        // The action before this one took 16 time units, so they are filled up again for the
        // subtraction below to hold.
        unit_->timeUnits = 80;
        gGame.screenState = kActionMenu;
        BattleItem* grenade = Hold(kFragGrenade);
        OnActionPrime();
        // Choosing the row opens the keypad and no more. The grenade stays unprimed and the time
        // unpaid until a key is pressed, and the key's number becomes the fuse.
        EXPECT_EQ(gGame.screenState, kPrimeTimer);
        EXPECT_FALSE(grenade->primed);
        EXPECT_EQ(unit_->timeUnits, 80);
        OnFuseKey(key);
        EXPECT_TRUE(grenade->primed);
        EXPECT_EQ(grenade->fuse, key);
        EXPECT_EQ(unit_->timeUnits, 80 - 16);
    }

    // Short of time: refused, no row chosen.
    unit_->timeUnits = 15;
    gGame.statusMessageCount = 0;
    Hold(kFragGrenade);
    OnActionPrime();
    // 15 is one less than the cost of 16, and the refusal comes before the keypad: the screen goes
    // back to the map.
    EXPECT_EQ(gGame.screenState, kMapView);
    EXPECT_EQ(gGame.actionMode, kNoActionMode);
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(1)});
}

TEST_F(ActionMenuTest, TheScannerMarksUnitsWithinNineTiles) {
    struct Case { int x, y; bool marked; };
    // Distance is measured in a straight line from (5, 5), with 9 still inside. (14, 6) is 9
    // across and 1 down, about 9.06, and is missed; (11, 11) is 6 and 6, about 8.5, and is marked;
    // (12, 12) is about 9.9.
    const std::vector<Case> cases = {{14, 5, true}, {5, 14, true}, {14, 6, false}, {11, 11, true}, {12, 12, false}};
    std::vector<Unit*> others;
    for (const Case& c : cases) others.push_back(Place(c.x, c.y, 0, kUnitVorlan));
    Hold(kItemScanner);
    OnActionUseItem();
    EXPECT_EQ(gGame.screenState, kScanner);
    EXPECT_EQ(unit_->timeUnits, 80 - 32);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(others[i]->scannerMark != 0, cases[i].marked) << i;
    // The soldier holding the scanner is at distance 0 and gets a mark too.
    EXPECT_TRUE(unit_->scannerMark);
}

TEST_F(ActionMenuTest, TheMedicalKitTreatsWhoIsThereAndRefusesTheUnhurt) {
    // Nobody faced: the unconscious soldier on the medic's own tile.
    Unit* body = gGame.CreateUnit(0);
    body->unitType = kUnitArmour1;
    body->side = kSideOutOfPlay;
    body->flags = kUnitDown;
    body->health = 10;
    body->maxHealth = 40;
    // The body shares the medic's tile and is also entered in the list of downed units below. At
    // 10 of 40 health it has something to treat.
    body->tile = unit_->tile;
    gGame.downUnits[static_cast<size_t>(gGame.downCount++)] = body;
    Hold(kItemMedicalKit);
    OnActionUseItem();
    ASSERT_EQ(gActionQueue->count, 1);
    EXPECT_EQ(gActionQueue->entries[0].code, kCloseAction);
    EXPECT_EQ(gActionQueue->entries[0].targetUnit, body);
    // The queued entry carries the cost and row number from the menu: 64 time units and row 8, as
    // in the table of items.
    EXPECT_EQ(gActionQueue->entries[0].timeUnitCost, 64);
    EXPECT_EQ(gActionQueue->entries[0].mode, 8);
    EXPECT_EQ(gGame.closeTargetX, 5);

    // A calm, unhurt soldier in front, and the medic itself: nothing to do.
    body->health = 40;
    Unit* fit = Place(6, 5, 0);
    fit->morale = 100;
    struct Case { void (*row)(); };
    for (const Case& c : {Case{OnActionUseItem}, Case{OnActionUseOnSelf}}) {
        // The treatment queued above would otherwise still be counted.
        gActionQueue->Reset();
        gGame.statusMessageCount = 0;
        c.row();
        EXPECT_EQ(gActionQueue->count, 0);
        EXPECT_EQ(Messages(), (std::vector<std::string>{Text(11), Text(12)}));
    }
    // An alien in front is no patient.
    fit->side = kSideAlien;
    gGame.statusMessageCount = 0;
    OnActionUseItem();
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(9), Text(10)}));
}

TEST_F(ActionMenuTest, StunNeedsSomeoneInFrontAndSaysShortTimeOnce) {
    Hold(kItemStunRod);
    gGame.statusMessageCount = 0;
    OnActionStun();
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(35), Text(36)}));
    EXPECT_EQ(gActionQueue->count, 0);

    Unit* alien = Place(6, 5, 0, kUnitVorlan);
    // One below the stun cost of 32. The exact cost further down must be accepted.
    unit_->timeUnits = 31;
    gGame.statusMessageCount = 0;
    OnActionStun();
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(1)});
    EXPECT_EQ(gGame.actionMode, kNoActionMode);
    EXPECT_EQ(gActionQueue->count, 0);

    unit_->timeUnits = 32;
    OnActionStun();
    ASSERT_EQ(gActionQueue->count, 1);
    EXPECT_EQ(gActionQueue->entries[0].targetUnit, alien);
    EXPECT_EQ(gActionQueue->entries[0].mode, 6);
    EXPECT_TRUE(gActionQueue->running);

    // Without a selected unit no row does anything.
    gActionQueue->Reset();
    gGame.selectedUnit = nullptr;
    // The stun just queued may have left its row chosen, so the mode is cleared to make the last
    // check depend on these two calls alone.
    gGame.actionMode = kNoActionMode;
    OnActionStun();
    OnActionSnap();
    EXPECT_EQ(gActionQueue->count, 0);
    EXPECT_EQ(gGame.actionMode, kNoActionMode);
}

}  // namespace

namespace {

// Views the back buffer as 16-bit pixels. It must exist by now, which the frame fixture's SetUp
// asserts.
uint16_t* Pixels() { return reinterpret_cast<uint16_t*>(gBackBuffer->pixels); }

// Returns a copy, because the next frame is drawn into the same buffer. The screen state stays as
// set, so a test that goes on afterwards must change it itself.
std::vector<uint16_t> RenderState(uint16_t state) {
    gGame.screenState = state;
    gFrameRenderer.RenderFrame();
    return std::vector<uint16_t>(Pixels(), Pixels() + kBackBufferWidth * kBackBufferHeight);
}

// Pixels that differ between two frames, and whether all of them lie in the
// rectangle given.
struct Difference {
    int count = 0;
    // Stays true when nothing differs, so a test has to check the count as well.
    bool inside = true;
};
// Both frames must be whole back buffers, as RenderState returns them. The rectangle includes its
// right and bottom edges.
Difference Compare(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0, int y0, int x1, int y1) {
    Difference d;
    for (int y = 0; y < kBackBufferHeight; ++y)
        for (int x = 0; x < kBackBufferWidth; ++x) {
            const size_t i = static_cast<size_t>(y * kBackBufferWidth + x);
            if (a[i] == b[i]) continue;
            d.count++;
            if (x < x0 || x > x1 || y < y0 || y > y1) d.inside = false;
        }
    return d;
}

class ActionMenuFrame : public battletest::BattleFixture {
protected:
    void SetUp() override {
        battletest::BattleFixture::SetUp();
        // A failed assertion here keeps the test body from running, so the tests can use the
        // selected unit without checking it again.
        ASSERT_TRUE(battlepreset::StartNamedBattle("demo"));
        ASSERT_NE(gBackBuffer, nullptr);
        ASSERT_NE(gGame.selectedUnit, nullptr);
    }
};

TEST_F(ActionMenuFrame, OfferedRowsStackFromTheTopWithTheirNumbers) {
    Unit* u = gGame.selectedUnit;
    BattleItem* rifle = u->handA ? u->handA : u->handB;
    ASSERT_NE(rifle, nullptr);
    gGame.actionItem = nullptr;
    // The same screen with no item gives a background to compare with, so the difference is what
    // the rows draw.
    const std::vector<uint16_t> bare = RenderState(kActionMenu);
    gGame.actionItem = rifle;
    gGame.BuildActionMenu();
    const std::vector<uint16_t> menu = RenderState(kActionMenu);
    // Auto, snap, aimed and throw, one under the other.
    int y = 67;
    // Rows that are not offered take up no space: throw is row 10 but sits fourth, at y 67 + 3 x
    // 23 = 136.
    for (int row : {0, 1, 2, 10}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(gBattleControls.At(32 + row).x, 27);
        EXPECT_EQ(gBattleControls.At(32 + row).y, y);
        y += 23;
    }
    const Difference d = Compare(bare, menu, 27, 67, kBackBufferWidth - 1, 67 + 4 * 23);
    EXPECT_GT(d.count, 500);
    EXPECT_TRUE(d.inside);

    // The keypad: the title around y 100 and nine keys.
    const std::vector<uint16_t> keypad = RenderState(kPrimeTimer);
    gGame.screenState = kMapView;
    int drawn = 0;
    for (int y2 = 100; y2 < 112; ++y2)
        for (int x = 0; x < kBackBufferWidth; ++x)
            drawn += keypad[static_cast<size_t>(y2 * kBackBufferWidth + x)] != bare[static_cast<size_t>(y2 * kBackBufferWidth + x)];
    EXPECT_GT(drawn, 20);
}

TEST_F(ActionMenuFrame, TheLaunchFiresOneLegPerWaypointFromTheLeftAboveTheHud) {
    GameObject& g = gGame;
    Unit* u = g.selectedUnit;
    BattleItem* tube = NewBattleItem(g, kSeekerTube);
    ASSERT_NE(tube, nullptr);
    tube->rounds = 1;
    u->handA = tube;
    u->timeUnits = u->maxTimeUnits;
    g.actionItem = tube;
    g.BuildActionMenu();
    OnActionGuided();
    ASSERT_EQ(g.mapActionMode, 3);
    ASSERT_NE(gLaunchButton, nullptr);
    EXPECT_EQ(gLaunchButton->y + gLaunchButton->height, HudTop());

    // Three waypoints on tiles near the unit, as A at the cursor adds them.
    std::vector<Tile*> tiles;
    for (int dx = 1; dx <= 3; ++dx)
        if (Tile* t = g.TileAt(u->tile->x + dx, u->tile->y, u->tile->level)) tiles.push_back(t);
    ASSERT_EQ(tiles.size(), 3u);
    for (Tile* t : tiles) {
        g.cursorX = t->x;
        g.cursorY = t->y;
        // The view level counts from 1 and the tile's level from 0.
        g.viewLevel = static_cast<int8_t>(t->level + 1);
        gBattleControls.ActAtCursor();
    }
    ASSERT_EQ(g.waypointCount, 3);

    // It slides in from the left by a third of the way each step.
    gLaunchButton->x = -10;
    std::vector<int> xs;
    for (int i = 0; i < 8; ++i) {
        SlideLaunchButton();
        xs.push_back(gLaunchButton->x);
    }
    EXPECT_EQ(xs, (std::vector<int>{-7, -5, -4, -3, -2, -1, 0, 0}));

    // Emptied so that the fire entries counted below come from the launch alone.
    gActionQueue->Reset();
    OnLaunchButton();
    EXPECT_EQ(g.mapActionMode, 0);
    EXPECT_FALSE(gLaunchButton->enabled);
    EXPECT_EQ(g.waypointCount, 0);
    // One shot per waypoint, although the tube holds a single round.
    EXPECT_EQ(g.shotCount, 3);
    std::vector<const Tile*> legs;
    for (int i = 0; i < gActionQueue->count; ++i) {
        const ActionEntry& e = gActionQueue->entries[static_cast<size_t>(i)];
        // Other kinds of entry are passed over. The fire entries must name the waypoint tiles in
        // the order they were set.
        if (e.code == kFire) legs.push_back(g.TileAt(e.x, e.y, e.level));
    }
    EXPECT_EQ(legs, (std::vector<const Tile*>(tiles.begin(), tiles.end())));
    for (Tile* t : tiles) EXPECT_FALSE(t->flags & kTileWaypoint);
    EXPECT_TRUE(gActionQueue->running);
}

TEST_F(ActionMenuFrame, ExactlyTheRowsCostInTimeUnitsMayChooseIt) {
    GameObject& g = gGame;
    Unit* u = g.selectedUnit;
    BattleItem* rifle = u->handA ? u->handA : u->handB;
    ASSERT_NE(rifle, nullptr);
    // Enough ammunition that a refusal can come from the time units alone.
    rifle->rounds = 10;
    struct Case { int spare; int32_t row; uint8_t mode; int messages; };
    for (const Case& c : {Case{0, 1, 2, 0}, Case{-1, kNoActionMode, 0, 1}}) {
        SCOPED_TRACE(c.spare);
        g.statusMessageCount = 0;
        g.mapActionMode = 0;
        g.actionItem = rifle;
        g.BuildActionMenu();
        // The cost is read from the menu just built, so this must follow BuildActionMenu. A spare
        // of 0 leaves exactly the cost, and -1 leaves one too few.
        u->timeUnits = static_cast<uint16_t>(g.actionTuCost[kFireSnap] + c.spare);
        RenderState(kActionMenu);   // the drawer stacks the rows where the pen finds them
        const Button& snap = gBattleControls.At(32 + kFireSnap);
        gBattleControls.OnStylusDown(static_cast<int16_t>(snap.x + 10), static_cast<int16_t>(snap.y + 5), 1);
        gBattleControls.OnStylusUp();
        EXPECT_EQ(g.actionMode, c.row);
        EXPECT_EQ(g.mapActionMode, c.mode);
        // The menu closes in both cases; a refusal differs in choosing no row and leaving one
        // message.
        EXPECT_EQ(g.screenState, kMapView);
        EXPECT_EQ(g.statusMessageCount, c.messages);
    }
}

}  // namespace
