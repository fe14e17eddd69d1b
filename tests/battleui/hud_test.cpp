// The HUD on a deployed demo battle: its digits, the reserve toggles, the
// minimised strip, the unit buttons' tests, the hands, the enemy tabs,
// selecting units and the status messages.
#include "battleui/hud.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_item.h"
#include "battle/item_type.h"
#include "battleui/frame_renderer.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/tile_part.h"
#include "tests/support/battle_ui_fixture.h"

namespace {

using namespace battleuitest;

// Fill colour for the back buffer before a draw that is probed: a pixel still holding it was not
// painted. A probe is only telling where the pictures do not use this colour themselves.
constexpr uint16_t kBackground = 0x0841;

// Pixel tests go in the order clear, draw, probe, because the back buffer keeps whatever was
// painted last. Sound tests call MarkSounds just before the tap, so that Sounds lists what came
// after the mark.
class HudTest : public BattleUiFixture {
protected:
    // Pixels are two bytes each, row after row, so with a width of 240 the point (20, 38) lies at
    // byte 2 * (38 * 240 + 20) = 18280. There is no bounds check; x and y must lie on the screen.
    static uint16_t PixelAt(int x, int y) {
        const uint8_t* p = gBackBuffer->GetPixels() + 2 * (y * gBackBuffer->GetWidth() + x);
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }

    static void ClearScreen() {
        uint8_t* p = gBackBuffer->GetPixels();
        for (int i = 0; i < gBackBuffer->GetWidth() * gBackBuffer->GetHeight(); ++i)
            std::memcpy(p + 2 * i, &kBackground, 2);
    }

    // A tap at a HUD button's middle, after a frame has placed the buttons.
    void TapHud(int button) {
        gFrameRenderer.DrawHud();
        const Button& b = gBattleControls.HudButton(button);
        Tap({b.x + b.width / 2, b.y + b.height / 2});
    }

    // The loop needs the four reserve buttons to have consecutive numbers. The result is in button
    // order with Snap at index 1 and Aimed at index 2, so {0, 0, 1, 0} means that only Aimed is
    // on.
    std::vector<int> ReserveStates() {
        std::vector<int> s;
        for (int b = kHudReserveNone; b <= kHudReserveAuto; ++b) s.push_back(gBattleControls.HudButton(b).state);
        return s;
    }

    // The newest message is in the last slot used. The test for zero keeps n - 1 from wrapping
    // round to a huge index when there are no messages.
    std::string LastMessage() const {
        const int n = gGame.statusMessageCount;
        return n > 0 ? gGame.statusMessageTexts[static_cast<size_t>(n - 1)].data() : "";
    }

    // Parts for the level-change fixtures.
    TilePart lift_{};
    // Left zeroed, so its verticalMoves is 0: a floor that is no lift.
    TilePart plainFloor_{};
    TilePart wall_{};

    // Call this before any tile is given these parts. Until then lift_ is as zeroed as
    // plainFloor_, and the cases that expect a move would have no lift to ride.
    void SetUpLevelParts() {
        lift_.verticalMoves = 1;
        wall_.walking = kImpassable;
    }
};

// The value 7 in three places gives two blanks and a seven. Each picture moves the pen on by its
// own width plus one empty column.
TEST_F(HudTest, NumbersArePaddedWithBlanksAndSpacedByTheirPicturesWidths) {
    StartDemoBattle();
    ClearScreen();
    const Picture* blank = gHudPictures.digits[10];
    const Picture* seven = gHudPictures.digits[7];
    ASSERT_TRUE(blank && seven && blank->width > 0 && seven->width > 0);
    // With equal widths, the checks below could not tell a step by each picture's own width from a
    // fixed step.
    ASSERT_NE(blank->width, seven->width);
    DrawNumber(20, 30, 7, 3, true);
    const int step = blank->width + 1;
    // The blank shows only its base line; the seven its top bar.
    for (int k = 0; k < 2; ++k) {
        EXPECT_NE(PixelAt(20 + k * step, 38), kBackground) << k;
        EXPECT_EQ(PixelAt(20 + k * step, 30), kBackground) << k;
        EXPECT_EQ(PixelAt(20 + k * step + blank->width, 38), kBackground) << k;   // the gap
    }
    EXPECT_NE(PixelAt(20 + 2 * step, 30), kBackground);
    EXPECT_NE(PixelAt(20 + 2 * step + seven->width - 1, 33), kBackground);
    // The seven covers columns 0 to width - 1 from its start, so this column is the gap after it.
    EXPECT_EQ(PixelAt(20 + 2 * step + seven->width, 30), kBackground);

    // Zero padding uses the zero picture; a longer value is never cut.
    ClearScreen();
    // Four digits are asked to fit a minimum of two places. After the loop x is one past the gap
    // behind the four, which puts the four's last column at x - 2.
    DrawNumber(20, 30, 1234, 2, false);
    int x = 20;
    for (int d : {1, 2, 3, 4}) x += gHudPictures.digits[static_cast<size_t>(d)]->width + 1;
    EXPECT_NE(PixelAt(x - 2, 30), kBackground);   // the four's right column
}

TEST_F(HudTest, ExactlyOneReserveToggleIsOn) {
    StartDemoBattle();
    EXPECT_EQ(ReserveStates(), (std::vector<int>{1, 0, 0, 0}));
    TapHud(kHudReserveAimed);
    EXPECT_EQ(ReserveStates(), (std::vector<int>{0, 0, 1, 0}));
    TapHud(kHudReserveAimed);   // tapping the one that is on leaves it on
    EXPECT_EQ(ReserveStates(), (std::vector<int>{0, 0, 1, 0}));
    // Marked only now, so the two taps on Aimed are left out and the single 17 belongs to the tap
    // on Snap.
    MarkSounds();
    TapHud(kHudReserveSnap);
    EXPECT_EQ(ReserveStates(), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(Sounds(), (std::vector<int>{17}));
}

TEST_F(HudTest, TheMinimisedPanelKeepsItsTopStripButtons) {
    StartDemoBattle();
    gGame.hudMinimised = 1;
    // The draw moves the panel and its buttons to their minimised places. The taps below use Tap
    // directly, without the draw that TapHud makes, so they depend on this one.
    gFrameRenderer.DrawHud();
    EXPECT_EQ(gHudPictures.panel->y, 303);
    const Button& menu = gBattleControls.HudButton(kHudBattleMenu);
    EXPECT_EQ(menu.y, 306);
    // A tap at y 304 is the HUD's, not the map's.
    const int cursorX = gGame.cursorX;
    const int cursorY = gGame.cursorY;
    Tap({120, 304});
    EXPECT_EQ(gGame.cursorX, cursorX);
    EXPECT_EQ(gGame.cursorY, cursorY);
    EXPECT_EQ(gScreenState, kMapView);
    MarkSounds();
    Tap({menu.x + 4, 308});
    EXPECT_EQ(gScreenState, kBattleMenu);
    EXPECT_EQ(Sounds(), (std::vector<int>{14}));
}

// The same end-of-turn tap is made twice, first in fire mode and then in walking mode. The second
// one working shows that the mode stopped the first, not a missed button.
TEST_F(HudTest, OnlyTheViewButtonsCentreAndPenMenuWorkWhileAiming) {
    StartDemoBattle();
    gGame.mapActionMode = kMapModeFire;
    gGame.viewLevel = 2;
    TapHud(kHudViewUp);
    EXPECT_EQ(gGame.viewLevel, 3);
    TapHud(kHudEndTurn);
    TapHud(kHudKneel);
    EXPECT_EQ(gTurnController->alienTurn, 0);
    EXPECT_EQ(gGame.selectedUnit->flags & kUnitKneeling, 0);
    gGame.mapActionMode = kMapModeSelectOrWalk;
    TapHud(kHudEndTurn);
    EXPECT_EQ(gTurnController->alienTurn, 1);
}

// The view level runs from 1 to 4. At either end a tap leaves it as it is but still makes the
// button's sound, so a sound is no sign that something changed.
TEST_F(HudTest, TheViewLevelButtonsStopAtTheLevelsThereAre) {
    StartDemoBattle();
    struct Case {
        int button, before, after;
    };
    for (const Case& c : {Case{kHudViewUp, 3, 4}, Case{kHudViewUp, 4, 4}, Case{kHudViewDown, 2, 1},
                          Case{kHudViewDown, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.button << " at " << c.before);
        gGame.viewLevel = static_cast<int8_t>(c.before);
        MarkSounds();
        TapHud(c.button);
        EXPECT_EQ(gGame.viewLevel, c.after);
        EXPECT_EQ(Sounds(), (std::vector<int>{17}));
    }
}

// Each case rebuilds the shaft, places the unit, spoils one thing and taps. The verdict is read
// from the action queue, since the tap only queues the change of level.
TEST_F(HudTest, AUnitGoesUpOrDownOnlyWhereTheTilesLetIt) {
    StartDemoBattle();
    SetUpLevelParts();
    GameObject& g = gGame;
    Unit* u = Soldier(0);
    // A lift shaft of four levels, free, beside nothing that blocks.
    const int x = u->tile->x;
    const int y = u->tile->y;
    // Two columns by two rows are cleared on all four levels because the tank cases need room for
    // a large unit. The walls go as well, and the unit becomes a walker again after the flier and
    // tank cases.
    auto reset = [&] {
        for (int level = 0; level < 4; ++level)
            for (int dx = 0; dx < 2; ++dx)
                for (int dy = 0; dy < 2; ++dy) {
                    Tile* t = g.TileAt(x + dx, y + dy, level);
                    ASSERT_NE(t, nullptr);
                    t->parts = {&lift_, nullptr, nullptr, nullptr};
                    // The unit's own tile keeps its occupant, so tile and unit still point at each
                    // other until the move below.
                    if (t->occupant != u) t->occupant = nullptr;
                }
        u->unitType = kUnitArmour0;
    };
    // Levels count from 0 here, unlike the view level. The change is 1 or -1; it picks the button
    // and is also the value expected in the queue entry.
    struct Case {
        const char* name;
        int level;
        int change;
        std::function<void()> edit;
        bool moves;
    };
    Unit* other = Soldier(1);
    // The edits capture by reference and run only when their case comes up, after the shaft has
    // been reset and the unit placed.
    const Case cases[] = {
        {"up a lift", 1, 1, [] {}, true},
        {"down a lift", 1, -1, [] {}, true},
        {"up from the top level", 3, 1, [] {}, false},
        {"down from the ground", 0, -1, [] {}, false},
        {"up under a soldier", 1, 1, [&] { g.TileAt(x, y, 2)->occupant = other; }, false},
        {"up into a wall", 1, 1, [&] { g.TileAt(x, y, 2)->parts[kSlotContent] = &wall_; }, false},
        {"up without a lift above", 1, 1, [&] { g.TileAt(x, y, 2)->parts[kSlotFloor] = &plainFloor_; }, false},
        {"a flier up into an open level", 1, 1,
         [&] {
             // Both floors go, the one under the unit and the one above it. The walker case below
             // makes the same edit, so the unit's type alone decides between the two.
             u->unitType = kUnitFlyingArmour;
             g.TileAt(x, y, 1)->parts[kSlotFloor] = nullptr;
             g.TileAt(x, y, 2)->parts[kSlotFloor] = nullptr;
         },
         true},
        {"a walker up into an open level", 1, 1,
         [&] {
             g.TileAt(x, y, 1)->parts[kSlotFloor] = nullptr;
             g.TileAt(x, y, 2)->parts[kSlotFloor] = nullptr;
         },
         false},
        {"a large unit under a west wall", 1, 1,
         [&] {
             u->unitType = kUnitTankGun;
             // This wall stands between the two columns a large unit would fill. The tile straight
             // above is free, yet the unit must not go up.
             g.TileAt(x + 1, y, 2)->parts[kSlotWestWall] = &wall_;
         },
         false},
        {"a large unit with room", 1, 1, [&] { u->unitType = kUnitTankGun; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The old tile lets go before the unit's tile pointer changes; afterwards that tile could
        // no longer be reached through the unit. The edit comes last, so that it works on the
        // final placement.
        u->tile->occupant = nullptr;
        u->tile = g.TileAt(x, y, c.level);
        u->tile->occupant = u;
        c.edit();
        // An entry left by the case before would spoil the count and take the place of entries[0].
        ClearQueue();
        MarkSounds();
        TapHud(c.change > 0 ? kHudUnitUp : kHudUnitDown);
        EXPECT_EQ(Sounds(), (std::vector<int>{17}));
        EXPECT_EQ(Queued(kChangeLevel), c.moves ? 1 : 0);
        if (c.moves) {
            EXPECT_EQ(gActionQueue->entries[0].value, c.change);
            EXPECT_EQ(gActionQueue->running, 1);
        }
    }
}

// Two time units are just enough and are spent to 0; with one left nothing changes and the one is
// kept. A tank stays up however many it has.
TEST_F(HudTest, KneelingCostsTwoTimeUnitsAndChangesThePose) {
    StartDemoBattle();
    Unit* u = Soldier(0);
    ASSERT_NE(u->tile->Floor(), nullptr);
    struct Case {
        const char* name;
        uint8_t type;
        int tu;
        bool kneels;
    };
    for (const Case& c : {Case{"two left", kUnitArmour1, 2, true}, Case{"one left", kUnitArmour1, 1, false},
                          Case{"a tank", kUnitTankGun, 40, false}}) {
        SCOPED_TRACE(c.name);
        u->unitType = c.type;
        // The first case leaves the soldier kneeling. The flag is cleared and the pose worked out
        // again, so that standing really is the upright pose for this type.
        u->flags &= static_cast<uint8_t>(~kUnitKneeling);
        u->UpdatePose();
        const uint8_t standing = u->pose;
        u->timeUnits = static_cast<uint16_t>(c.tu);
        TapHud(kHudKneel);
        EXPECT_EQ(u->HasFlag(kUnitKneeling), c.kneels);
        EXPECT_EQ(u->timeUnits, c.kneels ? c.tu - 2 : c.tu);
        EXPECT_EQ(u->pose, c.kneels ? standing - 1 : standing);
    }
    // And up again.
    u->unitType = kUnitArmour1;
    // The flag is set directly rather than by a tap, so this part does not depend on kneeling down
    // having worked. The pose follows the flag only after UpdatePose.
    u->flags |= kUnitKneeling;
    u->UpdatePose();
    const uint8_t kneeling = u->pose;
    u->timeUnits = 10;
    TapHud(kHudKneel);
    EXPECT_FALSE(u->HasFlag(kUnitKneeling));
    EXPECT_EQ(u->pose, kneeling + 1);
}

TEST_F(HudTest, HandButtonsOpenTheActionMenuOnlyWhenSomethingIsAffordable) {
    StartDemoBattle();
    GameObject& g = gGame;
    Unit* u = Soldier(0);
    BattleItem* held = u->handA ? u->handA : u->handB;
    ASSERT_NE(held, nullptr) << "the demo soldiers carry carbines";
    const int button = u->handA == held ? kHudLeftHand : kHudRightHand;
    struct Case {
        const char* name;
        bool empty;
        int tu;
        uint16_t state;
        bool message;
    };
    for (const Case& c : {Case{"empty hand", true, 50, kMapView, false}, Case{"nothing affordable", false, 0, kMapView, true},
                          Case{"a shot affordable", false, 50, kActionMenu, false}}) {
        SCOPED_TRACE(c.name);
        // State, messages and time units start afresh in each case, so the counts below come from
        // this one tap.
        gScreenState = kMapView;
        g.statusMessageCount = 0;
        g.actionMode = 0;
        u->timeUnits = static_cast<uint16_t>(c.tu);
        // The hands are emptied only for the tap and refilled before the checks, so that the cases
        // after it find the weapon again.
        BattleItem* keepA = u->handA;
        BattleItem* keepB = u->handB;
        if (c.empty) u->handA = u->handB = nullptr;
        MarkSounds();
        TapHud(c.empty ? kHudLeftHand : button);
        u->handA = keepA;
        u->handB = keepB;
        EXPECT_EQ(gScreenState, c.state);
        EXPECT_EQ(g.statusMessageCount, c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(LastMessage(), std::string(gTexts[1].data()));
        }
        if (c.state == kActionMenu) {
            EXPECT_EQ(g.actionItem, held);
            EXPECT_EQ(g.actionMode, 11);
        }
        EXPECT_EQ(Sounds(), (std::vector<int>{17}));
    }
}

TEST_F(HudTest, TheHandsShowTheirItemsAndTheRoundsLeft) {
    StartDemoBattle();
    Unit* u = Soldier(0);
    BattleItem* rifle = u->handA ? u->handA : u->handB;
    ASSERT_NE(rifle, nullptr);
    // The weapon goes into hand A wherever it was carried, because the boxes probed below are the
    // ones for that hand.
    u->handA = rifle;
    u->handB = nullptr;
    ItemType& type = *rifle->itemType;
    // The reference changes the item type itself, not a copy. Each change is undone from this copy
    // before the next question is asked.
    const ItemType saved = type;
    gFrameRenderer.DrawHud();
    const int px = gHudPictures.panel->x;
    const int py = gHudPictures.panel->y;
    // A box of the panel as the HUD draws it afresh.
    const auto drawnBox = [&](int x, int y, int w, int h) {
        ClearScreen();
        gFrameRenderer.DrawHud();
        std::vector<uint16_t> box;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) box.push_back(PixelAt(px + x + dx, py + y + dy));
        return box;
    };
    // The count's box as drawn, against the same frame without a count.
    const auto countBox = [&] { return drawnBox(22, 42, 14, 9); };
    // A type without ammunition draws no count, which gives the picture that the later frames are
    // compared with.
    type.roundsPerClip = kRoundsNoAmmunition;
    const std::vector<uint16_t> none = countBox();
    type = saved;
    const auto countShown = [&] { return countBox() != none; };
    rifle->rounds = 20;
    EXPECT_TRUE(countShown());
    type.roundsPerClip = kRoundsNoAmmunition;
    EXPECT_FALSE(countShown());
    type = saved;
    type.category = kCategoryDevice;
    EXPECT_FALSE(countShown());
    u->unitType = kUnitTankGun;   // a large unit's weapon counts whatever it is
    EXPECT_TRUE(countShown());
    type = saved;
    u->unitType = kUnitArmour0;

    // The item's picture shows in the hand's box.
    const auto handBox = [&] { return drawnBox(9, 39, 34, 53); };
    // With no count drawn, the two boxes can differ only by the item's picture. The count's box
    // lies inside this larger one and would otherwise blur the result.
    rifle->rounds = 0;
    type.roundsPerClip = kRoundsNoAmmunition;
    const std::vector<uint16_t> held = handBox();
    u->handA = nullptr;
    EXPECT_NE(handBox(), held);
    u->handA = rifle;
    type = saved;
}

TEST_F(HudTest, SelectingAnOwnUnitAnnouncesItAndMovesTheCursor) {
    StartDemoBattle();
    GameObject& g = gGame;
    Unit* second = Soldier(1);
    g.statusMessageCount = 0;
    g.SelectUnit(second);
    EXPECT_EQ(g.selectedUnit, second);
    EXPECT_EQ(g.statusMessageCount, 1);
    EXPECT_EQ(LastMessage(), std::string(second->FormatDisplayName()));
    EXPECT_EQ(g.cursorX, second->tile->x);
    EXPECT_EQ(g.cursorY, second->tile->y);
    // Selecting the unit already selected adds no second message. An alien can be selected as
    // well, but is not announced.
    g.SelectUnit(second);   // the same again
    EXPECT_EQ(g.statusMessageCount, 1);
    Unit* alien = g.alienUnits[0];
    g.SelectUnit(alien);
    EXPECT_EQ(g.selectedUnit, alien);
    EXPECT_EQ(g.statusMessageCount, 1);
}

// With a single soldier the next unit is that same soldier, so the view must be centred again even
// though the selection does not change.
TEST_F(HudTest, NextUnitWrapsAndRecentres) {
    StartDemoBattle(1);
    GameObject& g = gGame;
    ASSERT_EQ(g.playerUnitCount, 1);
    const int scrollX = g.scrollX;
    const int scrollY = g.scrollY;
    // The view is pushed off its place first; otherwise a button that did nothing would pass.
    g.scrollX += 7;
    g.scrollY -= 3;
    MarkSounds();
    TapHud(kHudNextUnit);
    EXPECT_EQ(g.selectedUnit, Soldier(0));
    EXPECT_EQ(g.scrollX, scrollX);
    EXPECT_EQ(g.scrollY, scrollY);
    EXPECT_EQ(Sounds(), (std::vector<int>{17}));

    // Without a selection the first soldier is taken.
    g.selectedUnit = nullptr;
    TapHud(kHudNextUnit);
    EXPECT_EQ(g.selectedUnit, Soldier(0));
}

TEST_F(HudTest, EnemyTabsStandBesideTheMapAndCentreOnTheirEnemy) {
    StartDemoBattle();
    GameObject& g = gGame;
    Unit* u = Soldier(0);
    ASSERT_GE(g.alienCount, 1);
    // The same alien fills all three places, so three tabs show while every one of them leads to
    // the same spot.
    for (int i = 0; i < 3; ++i) u->spottedUnits[static_cast<size_t>(i)] = g.alienUnits[0];
    u->spottedCount = 3;
    ClearScreen();
    gFrameRenderer.DrawEnemyTabs();
    // Tabs are stacked upwards, 18 rows apart, and the last of those rows is a gap. A fourth would
    // start at 150, where the check below finds nothing.
    for (int y : {204, 186, 168}) {
        EXPECT_NE(PixelAt(210, y + 8), kBackground) << y;
        EXPECT_EQ(PixelAt(210, y + 17), kBackground) << y;
    }
    EXPECT_EQ(PixelAt(210, 150 + 8), kBackground);

    struct Case {
        int x, y;
        bool centres;
    };
    // All three taps are level with the lowest tab; 206 falls left of it and 238 right of it.
    for (const Case& c : {Case{220, 210, true}, Case{206, 210, false}, Case{238, 210, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        CentreOnSelectedUnit();
        const int sx = g.scrollX;
        const int sy = g.scrollY;
        // The view is centred on the alien once to learn the scroll a hit must give, then put back
        // on the soldier.
        g.CentreViewOnTile(g.alienUnits[0]->tile);
        const int ax = g.scrollX;
        const int ay = g.scrollY;
        CentreOnSelectedUnit();
        // If both views had the same scroll, a tap that did nothing would look like a hit.
        ASSERT_TRUE(ax != sx || ay != sy);
        gBattleControls.OnStylusDown(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 1);
        gBattleControls.OnStylusUp();
        EXPECT_EQ(g.scrollX == ax && g.scrollY == ay, c.centres);
    }
}

// Outside the alien turn, a push onto a full list drops the oldest message and moves the others
// up, so the newest is at index 2.
TEST_F(HudTest, StatusMessagesKeepTheNewestThree) {
    StartDemoBattle();
    GameObject& g = gGame;
    g.statusMessageCount = 0;
    for (const char* text : {"one", "two", "three", "four"}) g.PushStatusMessage(text, false);
    EXPECT_EQ(g.statusMessageCount, 3);
    EXPECT_STREQ(g.statusMessageTexts[0].data(), "two");
    EXPECT_STREQ(g.statusMessageTexts[2].data(), "four");
    EXPECT_EQ(g.statusMessageTimers[2], 90);

    // A long text is cut to the slot.
    const std::string longText(150, 'x');
    g.PushStatusMessage(longText.c_str(), false);
    EXPECT_EQ(std::strlen(g.statusMessageTexts[2].data()), 99u);

    // In the alien turn only forced ones come, and never past the third.
    gTurnController->alienTurn = 1;
    // One message is there already and two forced ones fill the list. The next forced one is
    // dropped instead of pushing out the oldest, as it would in the player's turn.
    g.statusMessageCount = 1;
    g.PushStatusMessage("unforced", false);
    EXPECT_EQ(g.statusMessageCount, 1);
    g.PushStatusMessage("forced", true);
    g.PushStatusMessage("forced", true);
    g.PushStatusMessage("forced too many", true);
    EXPECT_EQ(g.statusMessageCount, 3);
    EXPECT_STREQ(g.statusMessageTexts[2].data(), "forced");
    gTurnController->alienTurn = 0;
}

}  // namespace

namespace {

using namespace battleuitest;

// The green of the status light's segment k, as drawn.
int LampGreenAt(int k) {
    // Segments are 6 pixels apart, so segment 5 is read 85 + 30 = 115 columns into the panel.
    const int x = gHudPictures.panel->x + 85 + 6 * k;
    const int y = gHudPictures.panel->y + 13;
    uint16_t v;
    std::memcpy(&v, gBackBuffer->GetPixels() + 2 * (y * gBackBuffer->GetWidth() + x), 2);
    // Green is the middle six bits of a 5-6-5 pixel, giving 0 to 63.
    return (v >> 5) & 63;
}

TEST_F(HudTest, TheStatusLightPulsesInItsPatternAndPicksTheNextAtTheEnd) {
    StartDemoBattle();
    GameObject& g = gGame;
    // The sweep: the segment at the sweep's place is the brightest.
    g.hudLampColour = 2;
    // The counter is set before each draw because drawing uses it and may change it. At 5 the
    // sweep is on segment 5 and the light falls off evenly on both sides, so 4 and 6 match.
    g.hudLampCounter = 5;
    gFrameRenderer.DrawHud();
    EXPECT_GT(LampGreenAt(5), LampGreenAt(4));
    EXPECT_GT(LampGreenAt(4), LampGreenAt(0));
    EXPECT_GT(LampGreenAt(5), LampGreenAt(11));
    EXPECT_EQ(LampGreenAt(4), LampGreenAt(6));
    // The slow pulse: all segments alike, rising, then held.
    g.hudLampColour = 0;
    g.hudLampCounter = 4;
    gFrameRenderer.DrawHud();
    const int rising = LampGreenAt(0);
    EXPECT_EQ(LampGreenAt(11), rising);
    g.hudLampCounter = 60;
    gFrameRenderer.DrawHud();
    EXPECT_GT(LampGreenAt(3), rising);
    // At its end the counter starts again, in a pattern of the three.
    g.hudLampCounter = 128;
    gFrameRenderer.DrawHud();
    EXPECT_EQ(g.hudLampCounter, 0);
    // Only the range is checked, since any of the three patterns may come next.
    EXPECT_GE(g.hudLampColour, 0);
    EXPECT_LE(g.hudLampColour, 2);
    g.hudLampColour = 2;
    // The sweep is already over at 120, while the slow pulse above was taken to 128.
    g.hudLampCounter = 120;
    gFrameRenderer.DrawHud();
    EXPECT_EQ(g.hudLampCounter, 0);
}

}  // namespace
