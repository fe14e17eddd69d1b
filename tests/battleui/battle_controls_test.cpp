// The input routers on a deployed demo battle: the pen on the map and its
// scroll zones, double taps and long presses, the keys of every screen,
// what A does at the cursor and what gets through while an action plays.
#include "battleui/battle_controls.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "battle/item_type.h"
#include "battle/path_search.h"
#include "host/host.h"
#include "platform/game_data.h"
#include "platform/tile_part.h"
#include "shell/start_menu.h"
#include "tests/support/battle_ui_fixture.h"

namespace {

using namespace battleuitest;

// Feeds pen and key events straight into gBattleControls and reads the outcome back from globals:
// gGame, gScreenState, the action queue, the sounds and the call log. The tests on a battle begin
// with StartDemoBattle; the last one sets up the start menu by hand instead. Many tests loop over
// a table of cases on that one battle, so each round first puts back the state the round before
// may have changed. Small helpers put the cursor, an alien or a missing floor where a case needs
// it.
class BattleControlsTest : public BattleUiFixture {
protected:
    // A tile at an offset from a soldier, on its level, with a floor and
    // nobody on it.
    Tile* FreeTileNear(const Unit* u, int dx, int dy) {
        Tile* t = gGame.TileAt(u->tile->x + dx, u->tile->y + dy, u->tile->level);
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        // An occupant fails the test but the tile is still returned, so the remaining checks run
        // on it.
        EXPECT_EQ(t->occupant, nullptr);
        // The tile keeps a pointer to the part, which is why the floor is a member of the test
        // object and not a local here.
        if (!t->Floor()) t->parts[kSlotFloor] = &floor_;
        return t;
    }

    TilePart floor_{};

    void PutCursorOn(const Tile* t) {
        // viewLevel counts from 1 and a tile's level from 0: a tile on level 0 is shown at
        // viewLevel 1.
        gGame.viewLevel = static_cast<int8_t>(t->level + 1);
        gGame.MoveCursorTo(t->x, t->y);
    }

    // An alien of the battle moved onto a tile.
    Unit* AlienOn(Tile* t) {
        // It is the same first alien at every call, so a second call moves it instead of adding
        // another.
        Unit* a = gGame.alienUnits[0];
        EXPECT_NE(a, nullptr);
        a->PlaceOnTiles(t->x, t->y, t->level);
        return a;
    }

    // The tap points of two different tiles the selected soldier can reach.
    void TapPointsOfTwoReachableTiles(Point& p, Point& q) {
        Tile* target = ReachableTileNear(2);
        Tile* other = ReachableTileNear(3);
        // A fatal assertion leaves just this helper, which must return void for it; the points
        // therefore come back by reference, and callers wrap the call in ASSERT_NO_FATAL_FAILURE
        // so that they stop too.
        ASSERT_TRUE(target && other && target != other);
        p = TapPointOf(target->x, target->y);
        q = TapPointOf(other->x, other->y);
    }

    // The newest message sits at index count - 1. With no message the result is an empty string,
    // so a comparison fails cleanly instead of reading index -1.
    std::string LastMessage() const {
        const int n = gGame.statusMessageCount;
        return n > 0 ? gGame.statusMessageTexts[static_cast<size_t>(n - 1)].data() : "";
    }
};

TEST_F(BattleControlsTest, ScrollZonesAndMapTapsByPoint) {
    StartDemoBattle();
    ASSERT_EQ(HudTop(), 224);   // T 74, B 150
    struct Case {
        int x, y;
        std::array<uint8_t, 4> zones;   // left, right, up, down
    };
    // The first four points lie in the gaps between zones: on the top edge x 80 and 160 hit
    // nothing, while 120 scrolls up and 200 scrolls up and right. The last row holds the corners,
    // where two zones are set at once. With the HUD's top at 224, y 215 is still map.
    const Case cases[] = {
        {80, 5, {0, 0, 0, 0}},  {160, 5, {0, 0, 0, 0}}, {5, 74, {0, 0, 0, 0}},   {5, 150, {0, 0, 0, 0}},
        {5, 100, {1, 0, 0, 0}}, {230, 100, {0, 1, 0, 0}}, {120, 5, {0, 0, 1, 0}}, {120, 215, {0, 0, 0, 1}},
        {5, 40, {1, 0, 1, 0}},  {230, 200, {0, 1, 0, 1}}, {200, 5, {0, 1, 1, 0}}, {40, 215, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        gGame.cursorX = 1000;   // a map tap moves the cursor, a zone hit does not
        // The expected column is worked out before the touch, from the view as it stands: the
        // view's origin plus the tile offset of the point.
        gGame.ScreenToTileOffset(c.x, c.y, true);
        const int tileX = gGame.ViewOriginX(gGame.scrollX, gGame.scrollY) + gGame.tileOffsetX;
        gBattleControls.OnStylusDown(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 1);
        EXPECT_EQ(gGame.scrollZones, c.zones);
        const bool mapTap = c.zones == std::array<uint8_t, 4>{};
        // A point may lie beyond the map's columns; for such a tap just the zones are checked.
        const bool onMap = tileX >= 0 && tileX < gGame.MapColumns();
        if (mapTap && onMap) {
            EXPECT_EQ(gGame.cursorX, tileX);
        }
        if (!mapTap) {
            EXPECT_EQ(gGame.cursorX, 1000);
        }
        gBattleControls.OnStylusUp();
        EXPECT_EQ(gGame.scrollZones, (std::array<uint8_t, 4>{}));
    }

    // Without pen scrolling the edge is map like the rest.
    gGame.scrollbypen = 0;
    // The same point set the left zone in the table above; now it has to move the cursor off 1000.
    gGame.cursorX = 1000;
    gBattleControls.OnStylusDown(5, 100, 1);
    EXPECT_EQ(gGame.scrollZones, (std::array<uint8_t, 4>{}));
    EXPECT_NE(gGame.cursorX, 1000);
}

TEST_F(BattleControlsTest, AHeldZoneScrollsOneStepATick) {
    StartDemoBattle();
    const int x0 = gGame.scrollX;
    const int y0 = gGame.scrollY;
    // The touch itself must not scroll: after three ticks the view has moved by exactly 3 both
    // ways.
    gBattleControls.OnStylusDown(230, 200, 1);   // right and down
    Ticks(3);
    EXPECT_EQ(gGame.scrollX, x0 + 3);
    EXPECT_EQ(gGame.scrollY, y0 + 3);
    gBattleControls.OnStylusUp();
    // Lifting the pen clears the zones, so further ticks leave the view where it was.
    Ticks(2);
    EXPECT_EQ(gGame.scrollX, x0 + 3);
}

TEST_F(BattleControlsTest, ASecondTapOnTheSameTileWithinTheWindowActsLikeA) {
    StartDemoBattle();
    Point p{}, q{};
    ASSERT_NO_FATAL_FAILURE(TapPointsOfTwoReachableTiles(p, q));
    struct Case {
        const char* name;
        int ticks;
        bool otherTileFirst;
        bool acts;
    };
    // A tap opens a window of 8 ticks. After 7 ticks 1 is left and the second tap acts; after 8 it
    // has run out. A tap on another tile does not pair up even one tick later.
    for (const Case& c : {Case{"7 ticks", 7, false, true}, Case{"8 ticks", 8, false, false},
                          Case{"another tile", 1, true, false}}) {
        SCOPED_TRACE(c.name);
        // The second and third cases end with a window of 8 just reopened; without this reset the
        // next case's first tap could count as a second one.
        gGame.doubleTapWindow = 0;
        ClearQueue();
        Tap(c.otherTileFirst ? q : p);
        EXPECT_EQ(gGame.doubleTapWindow, 8);
        Ticks(c.ticks);
        Tap(p);
        EXPECT_EQ(gActionQueue->running, c.acts ? 1 : 0);
        EXPECT_EQ(Queued(kStep) > 0, c.acts);
        // A double tap uses the window up, so a third tap starts afresh. A tap that did not act
        // opens a new window of its own.
        EXPECT_EQ(gGame.doubleTapWindow, c.acts ? 0 : 8);
    }
}

TEST_F(BattleControlsTest, HoldingThePenStillOpensThePenMenuOrTurns) {
    StartDemoBattle();
    Point p{}, q{};
    ASSERT_NO_FATAL_FAILURE(TapPointsOfTwoReachableTiles(p, q));
    struct Case {
        const char* name;
        bool menubypen;
        std::function<void()> during;   // after the touch, before the ticks
        uint16_t state;
        std::vector<int> sounds;
        int turns;
    };
    // The long press is broken by moving to another tile, by lifting the pen and by a running
    // action. The move passes 0 as the last argument, where a fresh touch passes 1.
    const Case cases[] = {
        {"pen menu", true, [] {}, kPenMenu, {15}, 0},
        {"turn", false, [] {}, kMapView, {}, 1},
        {"moved to another tile", true,
         [&] { gBattleControls.OnStylusDown(static_cast<int16_t>(q.x), static_cast<int16_t>(q.y), 0); }, kMapView,
         {}, 0},
        {"lifted", true, [] { gBattleControls.OnStylusUp(); }, kMapView, {}, 0},
        {"busy", true, [] { gActionQueue->running = 1; }, kMapView, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gScreenState = kMapView;
        ClearQueue();
        gGame.menubypen = c.menubypen;
        gGame.turnbypen = 1;
        gGame.runbydblclick = 0;
        gBattleControls.OnStylusDown(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), 1);
        // Marked after the touch, so that a sound of the touch itself is not counted with those of
        // the hold.
        MarkSounds();
        c.during();
        Ticks(15);
        EXPECT_EQ(gScreenState, c.state);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(Queued(kTurn), c.turns);
        // The queue is emptied before the pen is lifted: the busy case leaves it running, and a
        // running action keeps a pen release from getting through.
        ClearQueue();
        gBattleControls.OnStylusUp();
    }
}

TEST_F(BattleControlsTest, WhileAnActionPlaysOnlyTheReleasesOfAAndBAndStartDownGetThrough) {
    StartDemoBattle();
    GameObject& g = gGame;
    struct Case {
        const char* name;
        uint16_t state;
        std::function<void()> event;
        std::function<bool()> acted;
        bool actsWhileBusy;
    };
    const int sx = g.scrollX;
    const int sy = g.scrollY;
    // Each case pairs an event with a check for its visible effect, on a screen where that event
    // would do something if the queue were idle. Only the releases of B and A are expected to act
    // while it runs.
    const Case cases[] = {
        {"left", kMapView, [] { gBattleControls.OnKeyLeft(); }, [&] { return g.scrollX != sx; }, false},
        {"right", kMapView, [] { gBattleControls.OnKeyRight(); }, [&] { return g.scrollX != sx; }, false},
        {"up", kMapView, [] { gBattleControls.OnKeyUp(); }, [&] { return g.scrollY != sy; }, false},
        {"down", kMapView, [] { gBattleControls.OnKeyDown(); }, [&] { return g.scrollY != sy; }, false},
        {"C down", kMapView, [] { gBattleControls.OnKeyCDown(); }, [&] { return g.hudMinimised != 0; }, false},
        {"B down", kScanner, [] { gBattleControls.OnKeyBDown(); }, [] { return gScreenState == kMapView; }, false},
        {"A down", kScanner, [] { gBattleControls.OnKeyADown(); }, [] { return gScreenState == kMapView; }, false},
        {"Start up", kMapView, [] { gBattleControls.OnKeyStartUp(); }, [] { return gScreenState != kMapView; },
         false},
        {"map tap", kMapView, [] { gBattleControls.OnStylusDown(120, 100, 1); },
         [&] { return g.cursorX != -5; }, false},
        {"pen up", kBriefing, [] { gBattleControls.OnStylusUp(); }, [] { return gScreenState == kMapView; }, false},
        {"C up", kConfirmQuit, [] { gBattleControls.OnKeyCUp(); }, [] { return gScreenState == kMapView; }, false},
        {"B up", kConfirmQuit, [] { gBattleControls.OnKeyBUp(); }, [] { return gScreenState == kMapView; }, true},
        {"A up", kConfirmAbort, [] { gBattleControls.OnKeyAUp(); },
         [&] { return g.aborted == 1; }, true},
    };
    for (const Case& c : cases) {
        // Every event is tried twice, with the battle going on and with it decided, because the
        // second lets two more releases through.
        for (int over = 0; over < 2; ++over) {
            SCOPED_TRACE(testing::Message() << c.name << (over ? ", battle over" : ""));
            // The checks compare with the saved scroll position and with the values set here, so
            // all of them are put back before each event.
            g.scrollX = sx;
            g.scrollY = sy;
            g.hudMinimised = 0;
            // A column no tap on the map gives: any other value afterwards means the tap got
            // through.
            g.cursorX = -5;
            g.savedScreenState = kMapView;
            g.battleOver = static_cast<uint8_t>(over);
            g.battleOver2 = 0;
            g.aborted = 0;
            gCallLog.Clear();
            gScreenState = c.state;
            // Set in every round just before the event, since an event that got through may have
            // changed the queue.
            gActionQueue->running = 1;
            c.event();
            // Pen up and C up get through once the battle is decided.
            const bool lateRelease = over && (std::string(c.name) == "pen up" || std::string(c.name) == "C up");
            EXPECT_EQ(c.acted(), c.actsWhileBusy || lateRelease);
        }
    }
    g.battleOver = 0;

    // The debriefing's button always works: a touch there clears what was
    // left running.
    gScreenState = kDebriefing;
    // Four separate marks of something still playing; the touch has to clear them all before
    // IsBusy turns false.
    g.shotInProgress = 1;
    g.impactShown = 1;
    g.throwInFlight = 1;
    gActionQueue->running = 1;
    Button& b = gBattleControls.buttons[kDebriefingButton];
    b.width = 40;   // the debriefing's art comes with its screen
    b.height = 17;
    // Cleared so that the one OpenStrategyMode counted below comes from this release.
    gCallLog.Clear();
    gBattleControls.OnStylusDown(static_cast<int16_t>(b.x + 2), static_cast<int16_t>(b.y + 2), 1);
    EXPECT_FALSE(g.IsBusy());
    g.secondDebriefingPage = 0;
    gBattleControls.OnStylusUp();
    // Nobody was promoted: the battle closes back to the world map.
    EXPECT_EQ(g.battleActive, 0);
    EXPECT_EQ(gStrategyMode, 1);
    EXPECT_EQ(gCallLog.Count("OpenStrategyMode"), 1);
}

TEST_F(BattleControlsTest, ATapFiresTheScannerAndPenMenuButtonsOnTheirOwnScreenOnly) {
    StartDemoBattle();
    struct Case {
        uint16_t state;
        int button;
        const char* fired;
    };
    const Case cases[] = {
        {kScanner, kScannerCloseButton, "OnScannerClose"},
        {kPenMenu, kPenMenuRowsFirst, "OnPenMenuB"},
        {kPenMenu, kPenMenuRowsFirst + 2, "OnPenMenuBDownUp"},
    };
    for (const Case& c : cases) {
        // Every button is tried on every case's screen, nine rounds in all. The scanner's button
        // fires in one of them and the two pen menu rows in two each, as they share a screen; in
        // the other four the screen stays.
        for (const Case& screen : cases) {
            SCOPED_TRACE(testing::Message() << c.fired << " tapped on screen " << screen.state);
            Button& b = gBattleControls.buttons[static_cast<size_t>(c.button)];
            b.width = 20;   // the screens' art comes with their drawers
            b.height = 10;
            gScreenState = screen.state;
            // The B row turns the soldier: no turn is left playing.
            gActionQueue->Reset();
            gBattleControls.OnStylusDown(static_cast<int16_t>(b.x + 2), static_cast<int16_t>(b.y + 2), 1);
            EXPECT_EQ(gScreenState, screen.state);   // a button fires as the pen lets go
            gBattleControls.OnStylusUp();
            // Each of these buttons gives the map back.
            EXPECT_EQ(gScreenState, screen.state == c.state ? static_cast<uint16_t>(kMapView) : screen.state);
        }
    }
}

TEST_F(BattleControlsTest, KeysByScreenState) {
    StartDemoBattle();
    GameObject& g = gGame;
    struct Case {
        const char* name;
        uint16_t state;
        // A pointer to the handler lets one loop call them all on gBattleControls.
        void (BattleControls::*key)();
        uint16_t after;
        std::vector<int> sounds;
    };
    // An empty sound list means the key must be silent, not that its sound is left unchecked.
    const Case cases[] = {
        {"Start up on the map", kMapView, &BattleControls::OnKeyStartUp, kBattleMenu, {14}},
        {"C down in the battle menu", kBattleMenu, &BattleControls::OnKeyCDown, kMapView, {14}},
        {"C down in the scanner", kScanner, &BattleControls::OnKeyCDown, kMapView, {16}},
        {"A down in the options", kOptions, &BattleControls::OnKeyADown, kMapView, {}},
        {"B down in the load list", kLoadList, &BattleControls::OnKeyBDown, kMapView, {}},
        {"Start up in the pen menu", kPenMenu, &BattleControls::OnKeyStartUp, kMapView, {}},
        {"B up in the quit question", kConfirmQuit, &BattleControls::OnKeyBUp, kMapView, {}},
        {"C down in the statistics", kUnitStats, &BattleControls::OnKeyCDown, kMapView, {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gScreenState = c.state;
        MarkSounds();
        (gBattleControls.*c.key)();
        EXPECT_EQ(gScreenState, c.after);
        EXPECT_EQ(Sounds(), c.sounds);
    }

    // C on the map folds the HUD to its strip and back.
    gScreenState = kMapView;
    MarkSounds();
    gBattleControls.OnKeyCDown();
    EXPECT_EQ(g.hudMinimised, 1);
    // Folded, the HUD starts at 303 instead of 224, which leaves more of the screen to the map.
    EXPECT_EQ(HudTop(), 303);
    gBattleControls.OnKeyCDown();
    EXPECT_EQ(g.hudMinimised, 0);
    EXPECT_EQ(Sounds(), (std::vector<int>{7, 7}));

    // The minimap: Up at the top level stays and still sounds; C centres on
    // the minimap's centre tile.
    gScreenState = kMinimap;
    // 4 is the top view level, so Up has nowhere to go.
    g.viewLevel = 4;
    MarkSounds();
    gBattleControls.OnKeyUp();
    EXPECT_EQ(g.viewLevel, 4);
    // Back to the lowest level, so that the centre tile looked up below is on level 0.
    g.viewLevel = 1;
    // Minimap position 2, -30 stands for the tile in column 32, row 10.
    g.minimapX = 2;
    g.minimapY = -30;
    gBattleControls.OnKeyCDown();
    EXPECT_EQ(gScreenState, kMapView);
    EXPECT_EQ(Sounds(), (std::vector<int>{17, 16}));
    // Centres the view on the tile again and sees whether the scroll position changes; it does not
    // if the view was centred there already. A failed check leaves the view moved.
    const auto centredOn = [&g](int x, int y, int level) {
        const int scrollX = g.scrollX;
        const int scrollY = g.scrollY;
        g.CentreViewOnTile(g.TileAt(x, y, level));
        return scrollX == g.scrollX && scrollY == g.scrollY;
    };
    EXPECT_TRUE(centredOn(32, 10, 0));
    EXPECT_EQ(g.viewLevel, 1);

    // A minimap centre past the map: the nearest tile on it.
    gScreenState = kMinimap;
    // Each axis is limited on its own: x 500 ends in the last column and y -500 in row 0.
    g.minimapX = 500;
    g.minimapY = -500;
    gBattleControls.OnKeyCDown();
    EXPECT_TRUE(centredOn(g.MapColumns() - 1, 0, 0));
}

TEST_F(BattleControlsTest, ScrollingStopsAtTheMapsMargins) {
    StartDemoBattle();
    GameObject& g = gGame;
    // The margins of 4 columns and 11 rows checked below go with these spans, so a view of another
    // size stops the test here and not in the scroll checks.
    ASSERT_EQ(g.spanX, 9);
    ASSERT_EQ(g.spanY, 47);
    // Far more presses than the way to the margin needs. Going right the way is 10 * mapWidth
    // steps, so at one step a press 200 are enough up to a mapWidth of 20.
    for (int i = 0; i < 200; ++i) gBattleControls.OnKeyLeft();
    EXPECT_EQ(g.scrollX, -4);
    for (int i = 0; i < 200; ++i) gBattleControls.OnKeyRight();
    // The range is as long as the map is wide, shifted by the margin: a mapWidth of 5 would give
    // -4 to 46.
    EXPECT_EQ(g.scrollX, 10 * g.mapWidth - 4);
    for (int i = 0; i < 200; ++i) gBattleControls.OnKeyUp();
    EXPECT_EQ(g.scrollY, -11);
    for (int i = 0; i < 200; ++i) gBattleControls.OnKeyDown();
    EXPECT_EQ(g.scrollY, 10 * g.mapLength - 11);

    // A held key scrolls on the timer, once per tick.
    gBattleControls.leftHeld = 1;
    Ticks(3);
    EXPECT_EQ(g.scrollX, 10 * g.mapWidth - 7);
}

TEST_F(BattleControlsTest, TheDebriefingsAndTheQuitQuestionsKeysEndTheBattle) {
    StartDemoBattle();
    // C's release on the second page leaves the battle the same way as the first page's button
    // does when nobody was promoted.
    gScreenState = kDebriefingPage2;
    gBattleControls.OnKeyCUp();
    EXPECT_EQ(gGame.battleActive, 0);
    EXPECT_EQ(gStrategyMode, 1);
    EXPECT_EQ(gCallLog.Last("OpenStrategyMode")->args[0], 1);
}

TEST_F(BattleControlsTest, AUpOnTheQuitQuestionClosesTheBattleAndQuits) {
    StartDemoBattle();
    gScreenState = kConfirmQuit;
    gBattleControls.OnKeyAUp();
    EXPECT_EQ(gGame.battleActive, 0);
    // The quit is posted to the host and does not end the process, which is why the test can still
    // check it.
    EXPECT_TRUE(host::QuitPosted());
}

TEST_F(BattleControlsTest, ActAtCursorSelectsOrWalks) {
    StartDemoBattle();
    GameObject& g = gGame;
    Unit* first = Soldier(0);
    Unit* second = Soldier(1);
    // The steps below tell the two soldiers apart by who is selected, so the start has to be
    // known.
    ASSERT_EQ(g.selectedUnit, first);

    // Another soldier: selected, its name shown.
    PutCursorOn(second->tile);
    gBattleControls.ActAtCursor();
    EXPECT_EQ(g.selectedUnit, second);
    EXPECT_EQ(LastMessage(), std::string(second->FormatDisplayName()));
    // The first soldier is needed again: the own tile and the walk below are his.
    g.SelectUnit(first);

    // The cursor on the unit's own tile: nothing.
    PutCursorOn(first->tile);
    gBattleControls.ActAtCursor();
    EXPECT_EQ(gActionQueue->count, 0);

    // A free tile: a running walk there.
    Tile* free = ReachableTileNear(3);
    ASSERT_NE(free, nullptr);
    PutCursorOn(free);
    gBattleControls.ActAtCursor();
    EXPECT_EQ(gActionQueue->running, 1);
    EXPECT_GT(Queued(kStep), 0);
    // The path is held with its destination at index 0.
    EXPECT_EQ(g.stepTiles[0], free);

    // A spotted alien there: nothing; an unspotted one does not stop the
    // walk.
    ClearQueue();
    // Placed on the very tile just walked to, so that the alien is the one thing that differs from
    // the walk above.
    Unit* alien = AlienOn(free);
    alien->spottedMark = 1;
    gBattleControls.ActAtCursor();
    EXPECT_EQ(gActionQueue->count, 0);
    alien->spottedMark = 0;
    gBattleControls.ActAtCursor();
    EXPECT_EQ(gActionQueue->running, 1);
}

TEST_F(BattleControlsTest, AWalkerWithoutWingsAimsAtTheHighestFloorBelowTheCursor) {
    StartDemoBattle();
    GameObject& g = gGame;
    Unit* u = Soldier(0);
    // The rule under test is for units that cannot fly; a flier would make the result meaningless.
    ASSERT_FALSE(u->Flies());
    // A tile it can reach, with two floorless levels above it.
    Tile* ground = ReachableTileNear(2);
    ASSERT_NE(ground, nullptr);
    // Two levels above must exist, and the top level is 3.
    ASSERT_LE(ground->level, 1);
    for (int level = ground->level + 1; level <= ground->level + 2; ++level) {
        ASSERT_NE(g.TileAt(ground->x, ground->y, level), nullptr);
        // Emptying all the parts takes the floor away too, so nothing on these levels can hold a
        // walker.
        g.TileAt(ground->x, ground->y, level)->parts = {};
    }
    // With the ground on level 0 the cursor is on level 2, and the walk must still end on level 0.
    PutCursorOn(g.TileAt(ground->x, ground->y, ground->level + 2));
    gBattleControls.ActAtCursor();
    EXPECT_EQ(gActionQueue->running, 1);
    EXPECT_EQ(g.stepTiles[0], ground);
}

TEST_F(BattleControlsTest, AUnitBelowATallObjectIsPickedFromTheTileAbove) {
    StartDemoBattle();
    GameObject& g = gGame;
    Unit* second = Soldier(1);
    Tile* under = second->tile;
    Tile* above = g.TileAt(under->x, under->y, under->level + 1);
    ASSERT_NE(above, nullptr);
    // The tile under the cursor must be empty, or its own occupant would be picked instead of the
    // one below.
    above->occupant = nullptr;
    TilePart tall{};
    // The negative offset is what makes the object tall, so that what stands with it reaches into
    // the level above.
    tall.heightOffset = -24;
    under->parts[kSlotContent] = &tall;
    PutCursorOn(above);
    gBattleControls.ActAtCursor();
    EXPECT_EQ(g.selectedUnit, second);
    // An alien there is never walked onto from above.
    g.SelectUnit(Soldier(0));
    // The same soldier changes sides, which leaves the tiles, the object and the cursor exactly as
    // in the pick that worked.
    second->side = kSideAlien;
    gBattleControls.ActAtCursor();
    EXPECT_EQ(g.selectedUnit, Soldier(0));
    EXPECT_EQ(gCallLog.Count("WalkSelectedUnitTo"), 0);
    // The part is a local, so the tile must let go of it before the test returns.
    under->parts[kSlotContent] = nullptr;
}

TEST_F(BattleControlsTest, ActAtCursorThrowsFiresAndTargetsWithTheChosenRow) {
    StartDemoBattle();
    GameObject& g = gGame;
    Tile* t = FreeTileNear(Soldier(0), 3, 1);
    PutCursorOn(t);
    // Row 1 is the chosen one. Its cost and accuracy are set by hand to 17 and 64, numbers that
    // must turn up unchanged in the queued entry, and 40 time units cover the cost.
    g.actionMode = 1;
    g.actionTuCost[1] = 17;
    g.actionAccuracy[1] = 64;
    g.selectedUnit->timeUnits = 40;
    g.mapActionMode = kMapModeThrow;
    gBattleControls.ActAtCursor();
    const ActionEntry* throwEntry = FirstQueued(kThrow);
    ASSERT_NE(throwEntry, nullptr);
    EXPECT_EQ((std::vector<int>{throwEntry->x, throwEntry->y, throwEntry->level, throwEntry->timeUnitCost,
                                throwEntry->accuracy}),
              (std::vector<int>{t->x, t->y, t->level, 17, 64}));
    EXPECT_EQ(gActionQueue->running, 1);
    ClearQueue();
    g.mapActionMode = kMapModeFire;
    gBattleControls.ActAtCursor();
    const ActionEntry* shot = FirstQueued(kFire);
    ASSERT_NE(shot, nullptr);
    // A shot also carries the row itself as its mode, here 1.
    EXPECT_EQ((std::vector<int>{shot->mode, shot->x, shot->y, shot->level, shot->timeUnitCost, shot->accuracy}),
              (std::vector<int>{1, t->x, t->y, t->level, 17, 64}));
    EXPECT_EQ(gActionQueue->running, 1);

    // Target a unit: a small alien gets the close action, a large one and
    // an empty tile a refusal.
    struct Case {
        const char* name;
        uint8_t alienType;   // 255 = no alien
        int closeActions;
        int text;
    };
    // The text is the index of the refusal expected in gTexts, with -1 for no message at all.
    for (const Case& c : {Case{"small alien", kUnitVorlan, 1, -1}, Case{"large alien", kUnitOrbix, 0, 47},
                          Case{"nobody", 255, 0, 7}}) {
        SCOPED_TRACE(c.name);
        ClearQueue();
        g.statusMessageCount = 0;
        g.mapActionMode = kMapModeTargetUnit;
        Tile* spot = FreeTileNear(Soldier(0), 4, 2);
        if (c.alienType != 255) {
            Unit* a = AlienOn(spot);
            a->unitType = c.alienType;
        }
        PutCursorOn(spot);
        gBattleControls.ActAtCursor();
        EXPECT_EQ(Queued(kCloseAction), c.closeActions);
        if (c.closeActions) {
            EXPECT_EQ(FirstQueued(kCloseAction)->targetUnit, gGame.alienUnits[0]);
            EXPECT_EQ(FirstQueued(kCloseAction)->mode, 1);
        }
        // After the close action is queued the map goes back to selecting and walking. A refusal
        // leaves the targeting on, so the player can pick another tile.
        EXPECT_EQ(g.mapActionMode, c.closeActions ? kMapModeSelectOrWalk : kMapModeTargetUnit);
        EXPECT_EQ(g.statusMessageCount, c.text >= 0 ? 1 : 0);
        if (c.text >= 0) {
            EXPECT_EQ(LastMessage(), std::string(gTexts[static_cast<size_t>(c.text)].data()));
        }
        if (c.closeActions) {
            EXPECT_EQ(g.closeTargetX, spot->x);
        }
        // The next round asks for the same tile and expects it free, so the alien is moved out of
        // the way.
        if (c.alienType != 255) gGame.alienUnits[0]->PlaceOnTiles(0, 0, 0);
    }
}

TEST_F(BattleControlsTest, GuidedWaypointsComeAndGoWithTheLaunchButton) {
    StartDemoBattle();
    GameObject& g = gGame;
    g.mapActionMode = kMapModeWaypoints;
    std::vector<Tile*> tiles;
    // Nine different tiles in a block of three by three: i 0 is at offset 2, -1 and i 8 at 4, 1.
    for (int i = 0; i < 9; ++i) tiles.push_back(FreeTileNear(Soldier(0), 2 + i % 3, -1 + i / 3));
    for (int i = 0; i < 9; ++i) {
        PutCursorOn(tiles[static_cast<size_t>(i)]);
        MarkSounds();
        gBattleControls.ActAtCursor();
        // The first waypoint brings up the launch button, placed its own width left of the
        // screen's edge, and sounds once. The later ones are silent.
        if (i == 0) {
            EXPECT_TRUE(gLaunchButton->enabled);
            EXPECT_EQ(gLaunchButton->x, -gLaunchButton->width);
            EXPECT_EQ(Sounds(), (std::vector<int>{14}));
        } else {
            EXPECT_TRUE(Sounds().empty());
        }
    }
    // Eight is the limit: the ninth tile is turned down without a sound and is not marked.
    EXPECT_EQ(g.waypointCount, 8);
    EXPECT_FALSE(tiles[8]->flags & kTileWaypoint);
    EXPECT_TRUE(tiles[7]->flags & kTileWaypoint);

    // The launch button slides in.
    for (int i = 0; i < 40; ++i) SlideLaunchButton();
    EXPECT_EQ(gLaunchButton->x, 0);

    // B takes the waypoints back from the newest. The count left is also the index of the tile
    // just cleared: with 7 left it is tile 7. The button goes with the last one.
    for (int left = 7; left >= 0; --left) {
        gBattleControls.OnKeyBDown();
        EXPECT_EQ(g.waypointCount, left);
        EXPECT_FALSE(tiles[static_cast<size_t>(left)]->flags & kTileWaypoint);
        EXPECT_EQ(gLaunchButton->enabled != 0, left > 0);
    }
    // One more press with none left must not take the count below 0.
    gBattleControls.OnKeyBDown();
    EXPECT_EQ(g.waypointCount, 0);
}

TEST_F(BattleControlsTest, CCancelsAMapActionAndItsWaypoints) {
    StartDemoBattle();
    GameObject& g = gGame;
    BattleItem launcher{};
    ItemType type{};
    type.itemNumber = 13;
    launcher.itemType = &type;
    g.actionItem = &launcher;
    g.mapActionMode = kMapModeWaypoints;
    Tile* t = FreeTileNear(Soldier(0), 2, 0);
    PutCursorOn(t);
    gBattleControls.ActAtCursor();
    // Without a waypoint really set, the checks after the cancel would pass with nothing
    // cancelled.
    ASSERT_TRUE(t->flags & kTileWaypoint);
    MarkSounds();
    // The key that folds the HUD on the plain map cancels here instead: the HUD stays open and the
    // folding sound is not heard.
    gBattleControls.OnKeyCDown();
    EXPECT_EQ(g.mapActionMode, kMapModeSelectOrWalk);
    EXPECT_EQ(g.waypointCount, 0);
    EXPECT_FALSE(t->flags & kTileWaypoint);
    EXPECT_FALSE(gLaunchButton->enabled);
    EXPECT_EQ(g.hudMinimised, 0);
    EXPECT_TRUE(Sounds().empty());
    // The item and its type are locals, so the game must not keep pointing at them.
    g.actionItem = nullptr;
}

TEST_F(BattleControlsTest, BTurnsTowardsTheCursorAndOpensTheDoorInFront) {
    StartDemoBattle();
    GameObject& g = gGame;
    Unit* u = Soldier(0);
    // Facing a free neighbour straight ahead, the cursor on it, a hinged
    // door in the wall between.
    Tile* ahead = nullptr;
    // Only the even directions are tried, as these are the straight ones; the first free neighbour
    // is taken.
    for (int f = 0; f < 8 && !ahead; f += 2) {
        Tile* t = g.TileAt(u->tile->x + gDirections[static_cast<size_t>(f)].dx,
                           u->tile->y + gDirections[static_cast<size_t>(f)].dy, u->tile->level);
        if (t && !t->occupant) {
            ahead = t;
            u->facing = static_cast<uint8_t>(f);
        }
    }
    ASSERT_NE(ahead, nullptr);
    TilePart door{};
    door.hingedDoor = 1;
    // A tile holds just its north and west walls. Facing 0 or 6 the wall between belongs to the
    // soldier's own tile, facing 2 or 4 to the one ahead. Facing 2, for example, the door goes
    // into the west wall of the tile ahead.
    Tile* doorTile = u->facing == 0 || u->facing == 6 ? u->tile : ahead;
    doorTile->parts[u->facing == 2 || u->facing == 6 ? kSlotWestWall : kSlotNorthWall] = &door;
    PutCursorOn(ahead);
    gBattleControls.OnKeyBDown();
    EXPECT_EQ(Queued(kOpenHingedDoor), 1);
    EXPECT_EQ(Queued(kTurn), 1);
    EXPECT_EQ(gActionQueue->running, 1);
    // Both walls are cleared, whichever held the door, because the door is a local and the
    // diagonal turn below must meet none.
    doorTile->parts[kSlotWestWall] = doorTile->parts[kSlotNorthWall] = nullptr;

    // Facing a diagonal: a turn only.
    ClearQueue();
    // The facing is even and at most 6, so adding one gives a diagonal up to 7 and never wraps.
    u->facing = static_cast<uint8_t>(u->facing + 1);
    gBattleControls.OnKeyBDown();
    EXPECT_EQ(QueuedCodes(), (std::vector<int>{kTurn}));

    // Without a selected unit, nothing.
    ClearQueue();
    // B and the action at the cursor both have to cope with no selection and leave the queue
    // empty.
    g.selectedUnit = nullptr;
    gBattleControls.OnKeyBDown();
    gBattleControls.ActAtCursor();
    EXPECT_EQ(gActionQueue->count, 0);
}

TEST_F(BattleControlsTest, ReleasingAnActionMenuRowSetsTheMapAction) {
    StartDemoBattle();
    GameObject& g = gGame;
    BattleItem probe{};
    ItemType probeType{};
    probeType.itemNumber = 23;
    probe.itemType = &probeType;
    struct Case {
        int row;
        bool probe;
        uint8_t modeBefore;
        int tu;
        uint16_t stateLeft;   // where the row's action left the screen
        uint8_t mode;
        int rowAfter;
        uint16_t stateAfter;
        bool message;
    };
    // Every row costs 20. With 5 time units, row 1 released on the action menu falls back to row
    // 11 with a message, but not if the row's action has already left for another screen. Row 8
    // keeps the menu open, and with the probe it also keeps the mode set before.
    const Case cases[] = {
        {0, false, 0, 50, kActionMenu, kMapModeFire, 0, kMapView, false},
        {2, false, 0, 50, kActionMenu, kMapModeFire, 2, kMapView, false},
        {10, false, 0, 50, kActionMenu, kMapModeThrow, 10, kMapView, false},
        {8, false, 0, 50, kActionMenu, kMapModeSelectOrWalk, 8, kActionMenu, false},
        {8, true, kMapModeTargetUnit, 50, kActionMenu, kMapModeTargetUnit, 8, kActionMenu, false},
        {3, false, 0, 50, kPrimeTimer, kMapModeSelectOrWalk, 3, kPrimeTimer, false},
        {11, false, kMapModeFire, 50, kActionMenu, kMapModeSelectOrWalk, 11, kMapView, false},
        {1, false, 0, 5, kActionMenu, kMapModeSelectOrWalk, 11, kMapView, true},
        {1, false, 0, 5, kScanner, kMapModeFire, 1, kMapView, false},
        {1, false, 0, 5, kMapView, kMapModeFire, 1, kMapView, false},
        {40, false, kMapModeFire, 50, kActionMenu, kMapModeSelectOrWalk, 40, kMapView, false},
    };
    // The first row button stands for the row's action: it leaves the
    // screen where the case says.
    static uint16_t leave;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " tu " << c.tu << " state " << c.stateLeft);
        // One cost for all rows: the 50 time units of most cases pay for it, the 5 do not.
        g.actionTuCost.fill(20);
        g.actionItem = c.probe ? &probe : nullptr;
        g.mapActionMode = c.modeBefore;
        g.actionMode = c.row;
        g.selectedUnit->timeUnits = static_cast<uint16_t>(c.tu);
        g.statusMessageCount = 0;
        Button& row = gBattleControls.buttons[kActionRowsFirst];
        // Marked as pressed by hand, so the release runs the row's callback without a touch first.
        row.state = kButtonPressed;
        leave = c.stateLeft;
        // The lambda captures nothing; it can read the case's screen because that variable is
        // static.
        row.callback = [] { gScreenState = leave; };
        gScreenState = kActionMenu;
        gBattleControls.OnStylusUp();
        EXPECT_EQ(g.mapActionMode, c.mode);
        EXPECT_EQ(g.actionMode, c.rowAfter);
        EXPECT_EQ(gScreenState, c.stateAfter);
        EXPECT_EQ(g.statusMessageCount, c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(LastMessage(), std::string(gTexts[1].data()));
        }
    }
}

TEST_F(BattleControlsTest, TheDialogAnswersTheButtonItDrew) {
    StartDemoBattle();
    GameObject& g = gGame;
    // Static, so that the two actions can set it without capturing anything.
    static int answered;
    MessageDialog& d = g.messageDialog;
    d.open = 1;
    d.buttonY = 200;
    d.button1X = 40;
    d.button2X = 140;
    d.firstAction = [] { answered = 1; };
    d.secondAction = [] { answered = 2; };
    struct Case {
        int buttons, x, y, pressed;
    };
    // Button 1 starts at x 40 and button 2 at x 140, both at y 200. The point 145, 205 answers 2
    // when two are drawn and nothing when one is; y 230 lies below both.
    for (const Case& c : {Case{2, 45, 205, 1}, Case{2, 145, 205, 2}, Case{1, 145, 205, 0}, Case{2, 145, 230, 0},
                          Case{0, 45, 205, 0}}) {
        SCOPED_TRACE(testing::Message() << c.buttons << " buttons at " << c.x << ", " << c.y);
        // An answer closes the dialog, so it is opened again for every case.
        d.open = 1;
        d.buttonCount = c.buttons;
        answered = 0;
        const int cursorX = g.cursorX;
        gBattleControls.OnStylusDown(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 1);
        EXPECT_EQ(d.pressedButton, c.pressed);
        (void)cursorX;
        gBattleControls.OnStylusUp();
        EXPECT_EQ(answered, c.pressed);
        // A release that hit no button leaves the dialog open.
        EXPECT_EQ(d.open, c.pressed ? 0 : 1);
    }
    d.open = 0;
}

TEST_F(BattleControlsTest, StartMenuItemsLightUnderThePenAndRunOnRelease) {
    // Tells by its value which callbacks ran and how often; static so that they need no capture.
    static int ran;
    ran = -1;
    gScreenState = kStartMenu;
    gMenuPage = 0;
    // Index 1 of the hotspots is item 1 of the first page.
    gBattleControls.buttons[kStartMenuHotspotsFirst + 1].callback = [] { ran = 1; };
    gBattleControls.OnStylusDown(60, 140, 1);   // item 1: y 137..155
    // Just the touched item lights up, and nothing has run yet; the release does that.
    EXPECT_EQ(gMenuHighlight, (std::array<uint8_t, kMenuItems>{0, 1, 0, 0, 0, 0, 0}));
    gBattleControls.OnStylusUp();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(gMenuHighlight[1], 0);

    // The load page's slots. The back button is released after them only
    // while the menu is still up: a load that worked has freed it.
    gMenuPage = 2;
    // The load page's slots start 8 hotspots further on, so this is slot 2.
    gBattleControls.buttons[kStartMenuHotspotsFirst + 8 + 2].callback = [] {
        // A count of 0 stands for a load that works, which leaves the start menu; at -1 the screen
        // stays.
        if (ran == 0) gScreenState = kFrontEndClosed;
        ran += 100;
    };
    Button back;
    back.Init();
    back.callback = [] { ran += 1000; };
    gStartMenuBackButton = &back;
    for (int loads = 0; loads < 2; ++loads) {
        SCOPED_TRACE(loads ? "the load works" : "the load fails");
        // Failing: -1 plus 100 from the slot plus 1000 from the back button gives 1099. Working: 0
        // plus 100 gives 100, as the back button must not run.
        ran = loads ? 0 : -1;
        gScreenState = kStartMenu;
        gBattleControls.OnStylusDown(60, 65 + 44 + 5, 1);   // slot 2: y 109..127
        EXPECT_EQ(gMenuHighlight[2], 1);
        // Pressed by hand, so that the release would fire it if the menu were still up.
        back.state = kButtonPressed;
        gBattleControls.OnStylusUp();
        EXPECT_EQ(ran, loads ? 100 : 1099);
    }
    // The button is a local, so the global pointer must not outlive it.
    gStartMenuBackButton = nullptr;
}

}  // namespace
