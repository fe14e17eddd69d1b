// The battle menu on a demo battle, driven through the routers: the
// options and how they are kept, the abort and quit confirmations, and the
// slot lists.
#include "battleui/battle_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/inventory.h"
#include "battleui/screen_state.h"
#include "host/headless/headless.h"
#include "platform/game_data.h"
#include "platform/settings.h"
#include "platform/surface.h"
#include "platform/timers.h"
#include "shell/saved_game.h"
#include "shell/start_menu.h"
#include "tests/support/battle_fixture.h"

namespace {

using namespace battletest;

// At namespace scope so that the captureless lambda installed in SetUp can count into it.
int gShutdowns = 0;

// Each test starts in a running battle with three recruits aboard a craft and the inventory
// closed. Input goes through gBattleControls, and results are read back from the global game,
// settings and screen state.
class BattleMenu : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        AddBase(0);
        AddCraft(0);
        squad_ = RecruitSquad(3, 0);
        ZavSiteMission(1, 0, 0, kPlane, 0);
        StartBattle(0);
        CloseInventory();
        gProgramActions.shutdown = [] { gShutdowns++; };
        // The counter outlives a single test in the same process, so it starts from zero each
        // time.
        gShutdowns = 0;
    }

    // A tap on a button as the pen gives it: down inside, then up.
    static void Tap(int button) {
        // One pixel in from the top left corner lands inside the button wherever the layout puts
        // it.
        const Button& b = gBattleControls.At(button);
        gBattleControls.OnStylusDown(static_cast<int16_t>(b.x + 1), static_cast<int16_t>(b.y + 1), 1);
        gBattleControls.OnStylusUp();
    }
    static void TapAt(int x, int y) {
        gBattleControls.OnStylusDown(static_cast<int16_t>(x), static_cast<int16_t>(y), 1);
        gBattleControls.OnStylusUp();
    }
    // Setting the map view first lets a test call this while the menu is still open, as the hide
    // test does. A failed ASSERT here returns from this helper only, not from the calling test.
    static void OpenMenu() {
        gScreenState = kMapView;
        gBattleControls.OnKeyStartUp();
        ASSERT_EQ(gScreenState, kBattleMenu);
    }

    // Copies the pixels out, so a frame drawn later can't change an earlier capture. It reads 240
    // x 320 16-bit pixels in one run, which needs rows without padding between them.
    static std::vector<uint16_t> BackBuffer() {
        const auto* p = reinterpret_cast<const uint16_t*>(gBackBuffer->GetPixels());
        return {p, p + 240 * 320};
    }

    // Splits each line at its first '=', so "gamma=3" becomes gamma -> "3"; lines without one are
    // skipped. A file that was never written gives an empty map, which is how a test sees that
    // nothing was stored.
    std::map<std::string, std::string> StoredSettings() const {
        std::map<std::string, std::string> values;
        std::ifstream in(dir_ + "/config/settings");
        std::string line;
        while (std::getline(in, line))
            if (auto eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        return values;
    }

    std::vector<Unit*> squad_;
};

// Button indexes for gBattleControls.At, as Tap takes them; the six menu rows fill 52 to 57
// without a gap.
constexpr int kRowOptions = 54;
constexpr int kRowAbort = 55;
constexpr int kRowQuit = 56;
constexpr int kRowLoad = 52;
constexpr int kRowSave = 53;
constexpr int kRowHide = 57;

// Each case is one tap on the options screen, from a known set of settings to the full set
// expected after it.
TEST_F(BattleMenu, OptionsActAtOnceAndKeepTheirCouplings) {
    struct Case {
        const char* name;
        Settings before;
        int button;
        Settings after;
    };
    // Takes the settings by value, so changing the copy leaves base as it was for the other cases.
    auto with = [](Settings s, auto change) {
        change(s);
        return s;
    };
    // The four options that affect one another are set explicitly here; the rest keep their
    // defaults.
    const Settings base = with(Settings{}, [](Settings& s) {
        s.scrollbypen = 1;
        s.showborder = 1;
        s.turnbypen = 0;
        s.menubypen = 1;
    });
    // Where before and after are the same, the tap must be refused: the border can't go on while
    // scrolling is off. The speed buttons start at 59, so 61 is speed 2.
    const std::vector<Case> cases = {
        {"scrolling off takes the border", base, 69, with(base, [](Settings& s) { s.scrollbypen = s.showborder = 0; })},
        {"no border without scrolling", with(base, [](Settings& s) { s.scrollbypen = s.showborder = 0; }), 70,
         with(base, [](Settings& s) { s.scrollbypen = s.showborder = 0; })},
        {"the border with scrolling", with(base, [](Settings& s) { s.showborder = 0; }), 70, base},
        {"turning by pen ends the pen menu", base, 72, with(base, [](Settings& s) { s.turnbypen = 1, s.menubypen = 0; })},
        {"the pen menu ends turning by pen", with(base, [](Settings& s) { s.turnbypen = 1, s.menubypen = 0; }), 73, base},
        {"double taps off", base, 71, with(base, [](Settings& s) { s.runbydblclick = 0; })},
        {"speed 2", base, 61, with(base, [](Settings& s) { s.gamespeed = 2; })},
        {"gamma 0", base, 64, with(base, [](Settings& s) { s.gamma = 0; })},
        {"music volume 3", base, 79, with(base, [](Settings& s) { s.musicvolume = 3; })},
        {"sound volume 1", base, 82, with(base, [](Settings& s) { s.soundvolume = 1; })},
        {"music off", base, 75, with(base, [](Settings& s) { s.musicoff = 1; })},
        {"sound off", base, 76, with(base, [](Settings& s) { s.soundoff = 1; })},
        {"two taps to move items", base, 87, with(base, [](Settings& s) { s.forcenodrag = 1; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings = c.before;
        OpenMenu();
        Tap(kRowOptions);
        ASSERT_EQ(gScreenState, kOptions);
        // Opened with drag mode: its button shows on.
        EXPECT_EQ(gBattleControls.At(87).state, c.before.forcenodrag ? kButtonOff : kButtonOn);
        Tap(c.button);
        const Settings& s = gSettings;
        // All twelve options are compared, not just the tapped one, so a tap that disturbs an
        // unrelated option fails too.
        EXPECT_EQ(std::make_tuple(s.gamespeed, s.gamma, s.soundvolume, s.musicvolume, s.musicoff, s.soundoff),
                  std::make_tuple(c.after.gamespeed, c.after.gamma, c.after.soundvolume, c.after.musicvolume,
                                  c.after.musicoff, c.after.soundoff));
        EXPECT_EQ(std::make_tuple(s.forcenodrag, s.menubypen, s.runbydblclick, s.scrollbypen, s.showborder, s.turnbypen),
                  std::make_tuple(c.after.forcenodrag, c.after.menubypen, c.after.runbydblclick, c.after.scrollbypen,
                                  c.after.showborder, c.after.turnbypen));
        // The buttons show the settings.
        EXPECT_EQ(gBattleControls.At(70).state == kButtonOn, s.showborder != 0);
        EXPECT_EQ(gBattleControls.At(72).state == kButtonOn, s.turnbypen != 0);
        EXPECT_EQ(gBattleControls.At(73).state == kButtonOn, s.menubypen != 0);
        // Exactly one of the five speed buttons may be on: at speed 2 that is button 61, and 59,
        // 60, 62 and 63 must be off.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(gBattleControls.At(59 + k).state == kButtonOn, k == s.gamespeed) << k;
        gBattleControls.OnKeyBDown();
        EXPECT_EQ(gScreenState, kMapView);
    }
}

// Compares the settings in memory with those in the settings file after leaving the options in
// three ways. The order matters: the file must still be missing when the A key is checked.
TEST_F(BattleMenu, OnlyTheCloseButtonOrCStoresTheOptions) {
    gSettings = Settings{};
    OpenMenu();
    Tap(kRowOptions);
    Tap(59);   // speed 0
    gBattleControls.OnKeyADown();
    EXPECT_EQ(gScreenState, kMapView);
    EXPECT_EQ(gSettings.gamespeed, 0);   // kept for this run, the battle ticking at its pace
    EXPECT_EQ(host::headless::TimerPeriod(kTimerBattleTick), BattleTimerPeriod(0));
    EXPECT_TRUE(StoredSettings().empty());

    OpenMenu();
    Tap(kRowOptions);
    Tap(75);   // music off
    gBattleControls.OnKeyCDown();
    EXPECT_EQ(gScreenState, kMapView);
    // Speed 0 comes from the first visit, which stored nothing: C writes the whole set as it
    // stands in memory, not just what changed during this visit. The maps must be equal, so an
    // extra key fails as well.
    const std::map<std::string, std::string> expected = {
        {"gamespeed", "0"},   {"gamma", "2"},    {"soundvolume", "5"},   {"musicvolume", "5"},
        {"musicoff", "1"},    {"soundoff", "0"}, {"forcenodrag", "0"},   {"menubypen", "1"},
        {"runbydblclick", "1"}, {"scrollbypen", "1"}, {"showborder", "1"}, {"turnbypen", "0"},
    };
    EXPECT_EQ(StoredSettings(), expected);

    // Changed directly in memory, with no button tapped, so the stored 3 can only come from
    // closing the screen.
    gSettings.gamma = 3;
    OpenMenu();
    Tap(kRowOptions);
    Tap(74);   // the close button
    EXPECT_EQ(gScreenState, kMapView);
    EXPECT_EQ(StoredSettings().at("gamma"), "3");
}

TEST_F(BattleMenu, TheAbortCountsTheSquadInsideTheLandingZone) {
    // Squad member 1 lies unconscious in the craft, member 2 walked away;
    // a stunned alien lies in the craft too.
    GameObject& g = gGame;
    Unit* down = squad_[1];
    ASSERT_EQ(g.playerUnits[1], down);
    // The list stays without gaps: member 2 moves into the freed place, the old last entry is
    // cleared and the count drops to 2.
    g.playerUnits[1] = g.playerUnits[2];
    g.playerUnits[2] = nullptr;
    g.playerUnitCount = 2;
    down->side = kSideOutOfPlay;
    down->health = 10;
    g.downUnits[static_cast<size_t>(g.downCount++)] = down;
    squad_[2]->PlaceOnTiles(50, 50, 0);
    ASSERT_GT(g.alienCount, 0);
    Unit* alien = g.alienUnits[0];
    // Right beside the fallen soldier, so a count that went by place alone would take the alien
    // for one of the squad.
    alien->PlaceOnTiles(down->tile->x + 1, down->tile->y, down->tile->level);
    alien->health = 5;
    g.downUnits[static_cast<size_t>(g.downCount++)] = alien;

    OpenMenu();
    Tap(kRowAbort);
    EXPECT_EQ(gScreenState, kConfirmAbort);
    auto text = [](int id) { return std::string(gTexts[static_cast<size_t>(id)].data()); };
    // Member 0 and the unconscious member 1 are inside, which makes 2; member 2 on tile (50, 50)
    // leaves 1 outside. The alien adds to neither.
    EXPECT_EQ(text(1069), "2" + text(28) + "0" + text(29));
    EXPECT_EQ(text(1071), "1" + text(28) + "0" + text(29));
    EXPECT_EQ(text(1070), text(30));
    EXPECT_EQ(text(1073), text(1068));
    ASSERT_TRUE(g.messageDialog.open);
    EXPECT_EQ(g.messageDialog.textId, 1069);
    EXPECT_EQ(g.messageDialog.lineCount, 5);

    // "NO", then "YES" on the pen.
    gFrameRenderer.RenderFrame();
    TapAt(g.messageDialog.button2X + 5, g.messageDialog.buttonY + 5);
    EXPECT_EQ(gScreenState, kMapView);
    EXPECT_FALSE(g.messageDialog.open);
    EXPECT_EQ(g.aborted, 0);
    OpenMenu();
    Tap(kRowAbort);
    // The dialog has been opened anew, so a frame is drawn again before its button position is
    // read.
    gFrameRenderer.RenderFrame();
    TapAt(g.messageDialog.button1X + 5, g.messageDialog.buttonY + 5);
    EXPECT_EQ(g.aborted, 1);
}

// B answers no and returns to the map, hiding keeps both battle and menu, and A answers yes. The
// yes comes last because it ends the battle the other steps need.
TEST_F(BattleMenu, QuitClosesTheBattleAndShutsDownHideHidesNoReturns) {
    OpenMenu();
    Tap(kRowQuit);
    EXPECT_EQ(gScreenState, kConfirmQuit);
    EXPECT_EQ(gGame.messageDialog.textId, 24);
    gBattleControls.OnKeyBUp();
    EXPECT_EQ(gScreenState, kMapView);
    EXPECT_FALSE(gGame.messageDialog.open);

    // Hiding the program leaves the battle as it is.
    static int hidden = 0;
    // The lambda captures nothing, so the counter it raises has to be static.
    gProgramActions.hideMainWindow = [] { hidden++; };
    OpenMenu();
    Tap(kRowHide);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(gScreenState, kBattleMenu);

    OpenMenu();
    Tap(kRowQuit);
    gBattleControls.OnKeyAUp();
    EXPECT_EQ(gGame.battleActive, 0);
    EXPECT_EQ(gGame.unitCount, 0);   // the campaign is left for good
    EXPECT_EQ(gShutdowns, 1);
}

TEST_F(BattleMenu, ASlotTapShowsTheBusyBoxAndAnEmptyLoadKeepsTheList) {
    OpenMenu();
    Tap(kRowSave);
    ASSERT_EQ(gScreenState, kSaveList);
    EXPECT_EQ(gMenuPage, 0);
    EXPECT_STREQ(gSaveSlotCaptions[3].data(), gTexts[1074].data());

    // Both captures start from a black buffer, so pixels that a frame doesn't paint can't show up
    // as differences.
    std::memset(gBackBuffer->GetPixels(), 0, 240 * 320 * 2);
    // Slot buttons start at 104, so this is slot 3, whose caption was checked above.
    Tap(104 + 3);
    // The save's one frame stays in the back buffer.
    const std::vector<uint16_t> busy = BackBuffer();
    EXPECT_EQ(gMenuPage, 1);                 // a save stays busy
    EXPECT_EQ(gScreenState, kMapView);       // and returns to the view
    // The save has already left the list, so the state is put back by hand to draw the same list
    // without the busy box.
    gScreenState = kSaveList;
    gMenuPage = 0;
    std::memset(gBackBuffer->GetPixels(), 0, 240 * 320 * 2);
    gFrameRenderer.RenderFrame();
    const std::vector<uint16_t> idle = BackBuffer();
    ASSERT_EQ(busy.size(), idle.size());
    ASSERT_EQ(busy.size(), 240u * 320u);
    // The frames differ exactly where the busy box (150 x 23, centred)
    // stands, with its right frame line.
    int inside = 0, outside = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            if (busy[static_cast<size_t>(y * 240 + x)] == idle[static_cast<size_t>(y * 240 + x)]) continue;
            // Centring gives (240 - 150) / 2 = 45 and (320 - 23) / 2 = 148, rounded down. Rows 148
            // to 170 are the 23 of the box; the columns run past 194 to take in the right frame
            // line.
            const bool inBox = x >= 45 && x <= 196 && y >= 148 && y <= 170;
            (inBox ? inside : outside)++;
        }
    // The full box is 150 x 23 = 3450 pixels; asking for more than 3000 leaves room for those that
    // have the same colour in both frames.
    EXPECT_GT(inside, 150 * 20);
    EXPECT_EQ(outside, 0);

    gBattleControls.OnKeyCDown();
    OpenMenu();
    Tap(kRowLoad);
    ASSERT_EQ(gScreenState, kLoadList);
    // Slot 0 holds nothing to load, so the list stays open and the page returns to 0 instead of
    // staying busy as after a save.
    Tap(104);
    EXPECT_EQ(gScreenState, kLoadList);
    EXPECT_EQ(gMenuPage, 0);
    Tap(111);   // the close button
    EXPECT_EQ(gScreenState, kMapView);
}

}  // namespace
