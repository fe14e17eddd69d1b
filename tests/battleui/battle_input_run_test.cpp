// The real program in the demo battle, driven by a script of taps and keys:
// each step's capture against the one before it, and the sounds it played.
// The tap points come from the same battle built in this process with the
// same fixed clock, through the view's own projection: the runs repeat
// exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/hud.h"
#include "game/battle_presets.h"
#include "game/startup.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "tests/support/named_battle.h"
#include "tests/support/png_capture.h"
#include "tests/support/tap_point.h"

namespace {

namespace fs = std::filesystem;

using Frame = testsupport::Capture;

bool RowIsOneColour(const Frame& f, int y, int x0 = 0, int x1 = 240) {
    for (int x = x0; x < x1; ++x)
        if (f.At(x, y) != f.At(x0, y)) return false;
    return true;
}

// The share of a band's pixels that stand dx pixels further right in b.
double ShiftedShare(const Frame& a, const Frame& b, int dx, int y0, int y1) {
    int same = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x + dx < 240; ++x, ++all) same += a.At(x, y) == b.At(x + dx, y);
    return static_cast<double>(same) / all;
}

using testsupport::Point;

// The middle of the screen points whose map tap lands on tile (x, y), kept
// 20 rows off the top and the HUD.
Point TapPointOf(int x, int y) {
    long n = 0;
    return testsupport::MiddleTapPoint(x, y, 20, HudTop() - 20, n);
}

// The centre of a HUD button on the panel as the demo battle opens.
Point HudButtonCentre(int button) {
    const Button& b = gBattleControls.HudButton(button);
    return {b.x + b.width / 2, HudTop() + (b.y - gHudPictures.panel->y) + b.height / 2};
}

class BattleInputRun : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_input_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
};

TEST_F(BattleInputRun, EveryStepShowsOnScreenAndSounds) {
    testsupport::StartNamedBattleInProcess("demo");
    ASSERT_FALSE(HasFatalFailure());
    GameObject& g = gGame;
    ASSERT_GE(g.playerUnitCount, 3);
    ASSERT_EQ(HudTop(), 224);
    const Unit* first = g.playerUnits[0];
    const Unit* second = g.playerUnits[1];
    ASSERT_EQ(g.selectedUnit, first);
    // A free tile beside the first soldier, and the second soldier.
    const Tile* free = nullptr;
    for (int dx = -2; dx <= 2 && !free; ++dx)
        for (int dy = -2; dy <= 2 && !free; ++dy) {
            const Tile* t = g.TileAt(first->tile->x + dx, first->tile->y + dy, first->tile->level);
            if (t && !t->occupant && (dx || dy)) free = t;
        }
    ASSERT_NE(free, nullptr);
    const Point tile = TapPointOf(free->x, free->y);
    const Point soldier = TapPointOf(second->tile->x, second->tile->y);
    ASSERT_GE(tile.x, 0);
    ASSERT_GE(soldier.x, 0);
    const Point nextUnit = HudButtonCentre(kHudNextUnit);
    const Point viewDown = HudButtonCentre(kHudViewDown);
    const Point viewUp = HudButtonCentre(kHudViewUp);
    const Point kneel = HudButtonCentre(kHudKneel);
    const int level = g.viewLevel;
    ASSERT_EQ(level, 2) << "the squad stands on the craft's upper floor";
    testsupport::StopNamedBattleInProcess();

    std::ostringstream script;
    auto capture = [&script](const char* name) { script << "wait 120\ncapture " << name << ".png\n"; };
    capture("start");
    script << "tap " << tile.x << " " << tile.y << "\n";
    capture("tap");
    script << "wait 500\ntap " << soldier.x << " " << soldier.y << "\nwait 100\ntap " << soldier.x << " " << soldier.y
           << "\n";
    capture("select");
    script << "key left\n";
    capture("left1");
    script << "key left\n";
    capture("left2");
    script << "tap " << nextUnit.x << " " << nextUnit.y << "\n";
    capture("next");
    script << "tap " << viewDown.x << " " << viewDown.y << "\n";
    capture("down");
    script << "tap " << viewUp.x << " " << viewUp.y << "\n";
    capture("up");
    script << "down 5 100\nwait 300\ncapture zone.png\nup\n";
    script << "tap " << kneel.x << " " << kneel.y << "\n";
    capture("kneel");
    script << "key C\n";
    capture("small");
    script << "key Start\n";
    capture("menu");
    script << "key C\n";
    capture("back");
    script << "down 120 150\nwait 1000\ncapture pen.png\nup\n";
    const std::string scriptPath = dir_ + "/script.txt";
    std::ofstream(scriptPath) << script.str();

    const std::string captures = dir_ + "/captures";
    const std::string soundLog = dir_ + "/sounds.txt";
    const std::string command = std::string(KORVANE_BINARY) + " --headless --data " + KORVANE_DEMO_DIR +
                                " --battle demo --clock 12.345 --sound-log " + soundLog + " --script " + scriptPath +
                                " --capture-dir " + captures + " >" + dir_ + "/log 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    auto frame = [&captures](const char* name) {
        Frame f = testsupport::ReadCapture(captures + "/" + name + ".png");
        EXPECT_EQ(f.width, 240) << name;
        return f;
    };
    const Frame start = frame("start"), tap = frame("tap"), select = frame("select"), left1 = frame("left1"),
                left2 = frame("left2"), next = frame("next"), down = frame("down"), up = frame("up"),
                zone = frame("zone"), kneeled = frame("kneel"), small = frame("small"), menu = frame("menu"),
                back = frame("back"), pen = frame("pen");
    ASSERT_EQ(pen.width, 240);

    // The HUD stands at 224: its strip's top row is one colour, the map's
    // last row is not.
    EXPECT_TRUE(RowIsOneColour(start, 224));
    EXPECT_FALSE(RowIsOneColour(start, 223));
    // The tap puts the cursor on the tile.
    EXPECT_GT(start.Differing(tap, tile.x - 16, tile.y - 24, tile.x + 16, tile.y + 8), 20);
    // The double tap on the second soldier moves the marker above it.
    EXPECT_GT(tap.Differing(select, soldier.x - 16, soldier.y - 60, soldier.x + 16, soldier.y - 20), 10);
    // Each Left moves the map one column, 32 pixels, to the right.
    EXPECT_GT(ShiftedShare(select, left1, 32, 30, 200), 0.85);
    EXPECT_GT(ShiftedShare(left1, left2, 32, 30, 200), 0.85);
    // The next soldier is centred: the map moves back by about those two
    // columns.
    EXPECT_GT(left2.Differing(next, 0, 20, 240, 200), 240 * 180 / 4);
    EXPECT_GT(ShiftedShare(next, left2, 64, 30, 200), 0.5);
    // One level down hides the squad on the upper floor; up shows it again.
    const int cy = 160 - 24 * (level - 1);
    EXPECT_GT(next.Differing(down, 96, cy - 60, 160, cy + 10), 100);
    EXPECT_GT(down.Differing(up, 96, cy - 60, 160, cy + 10), 100);
    EXPECT_LT(next.Differing(up, 0, 20, 240, 200), 240 * 180 / 20);
    // The pen held on the left edge lights its zone and scrolls on, a
    // column a tick.
    EXPECT_GT(up.Differing(zone, 0, 80, 14, 140), 400);
    double shifted = 0;
    for (int columns = 1; columns < 7; ++columns) shifted = std::max(shifted, ShiftedShare(up, zone, 32 * columns, 30, 200));
    EXPECT_GT(shifted, 0.5);
    // Kneeling spends time units: the panel's TU digits change.
    EXPECT_GT(zone.Differing(kneeled, 100, 224 + 58, 140, 224 + 72), 5);
    // C folds the HUD to its strip at 303: the map shows below 224.
    EXPECT_TRUE(RowIsOneColour(small, 303));
    EXPECT_FALSE(RowIsOneColour(small, 240));
    // Start dims the view for the battle menu; C takes it away again.
    EXPECT_GT(small.Differing(menu, 0, 20, 240, 200), 240 * 180 / 2);
    EXPECT_LT(small.Differing(back, 0, 20, 240, 200), 240 * 180 / 20);
    // A long press opens the pen menu over the dimmed view.
    EXPECT_GT(back.Differing(pen, 0, 20, 240, 200), 240 * 180 / 2);

    // The sounds, in the order played: the level buttons and centring
    // among them, then the HUD size, the battle menu both ways and the pen
    // menu.
    std::ifstream in(soundLog);
    std::vector<long> handles;
    std::vector<int> played;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string op, arrow;
        long handle = 0;
        if (!(words >> op >> handle)) continue;
        if (op == "SampleLoad") {
            long bytes = handle;
            words >> arrow >> handle;
            (void)bytes;
            handles.push_back(handle);
        } else if (op == "SamplePlay") {
            const auto it = std::find(handles.begin(), handles.end(), handle);
            if (it != handles.end()) played.push_back(static_cast<int>(it - handles.begin()));
        }
    }
    const std::vector<int> wanted = {17, 7, 14, 14, 15};
    size_t k = 0;
    for (int s : played)
        if (k < wanted.size() && s == wanted[k]) ++k;
    EXPECT_EQ(k, wanted.size()) << "sounds played: " << testing::PrintToString(played);
}

}  // namespace
