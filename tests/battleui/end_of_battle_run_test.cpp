// The real program from a battle's start to its debriefing and back to the
// world, driven by a script: the terror site aborted through the battle
// menu, probed at the pixels that tell the fade, the debriefing's colours
// and the black world frame after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "battle/battle_setup.h"
#include "battleui/battle_controls.h"
#include "battleui/hud.h"
#include "battleui/inventory.h"
#include "game/battle_presets.h"
#include "game/startup.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "tests/support/named_battle.h"
#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

using Frame = testsupport::Capture;
using testsupport::PlainlyGreen;
using testsupport::PlainlyRed;

class EndOfBattleRun : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_end_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(const std::string& battle, const std::string& script) {
        const std::string scriptPath = dir_ + "/script.txt";
        std::ofstream(scriptPath) << script;
        const std::string command = std::string(KORVANE_BINARY) + " --headless --data " + KORVANE_DEMO_DIR +
                                    " --battle " + battle + " --clock 12.345 --script " + scriptPath +
                                    " --capture-dir " + dir_ + "/captures >" + dir_ + "/log 2>&1";
        return std::system(command.c_str());
    }
    Frame Capture(const char* name) const {
        Frame f = testsupport::ReadCapture(dir_ + "/captures/" + name + ".png");
        EXPECT_EQ(f.width, 240) << name;
        return f;
    }

    std::string dir_;
};

TEST_F(EndOfBattleRun, TheTerrorSiteAbortedEndsInARedDebriefingAndABlackWorld) {
    int endX = 0, endY = 0;
    testsupport::EndTurnPoint("terror", &endX, &endY);
    ASSERT_FALSE(HasFatalFailure());
    std::ostringstream s;
    s << "wait 200\nkey C\nwait 300\n";
    for (int turn = 0; turn < 2; ++turn) s << "tap " << endX << " " << endY << "\nwait 4000\n";
    s << "capture map.png\nkey Start\nwait 200\ntap 29 131\nwait 200\ntap 83 193\n";
    s << "wait 40\ncapture fade1.png\nwait 100\ncapture fade2.png\nwait 600\ncapture debriefing.png\n";
    s << "tap 48 292\nwait 200\ncapture world.png\n";
    const int status = Run("terror", s.str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const Frame map = Capture("map"), fade1 = Capture("fade1"), fade2 = Capture("fade2"),
                debriefing = Capture("debriefing"), world = Capture("world");
    ASSERT_EQ(world.width, 240);
    // The view darkens frame by frame, and nothing of the debriefing shows
    // through: its red title band stays unlit.
    EXPECT_LT(fade1.Sum(0, 0, 240, 224), map.Sum(0, 0, 240, 224));
    EXPECT_LT(fade2.Sum(0, 0, 240, 224), fade1.Sum(0, 0, 240, 224) * 9 / 10);
    EXPECT_EQ(fade2.Count(0, 10, 240, 26, PlainlyRed), 0);
    // Lost civilians: red title, red score.
    EXPECT_GT(debriefing.Count(0, 10, 240, 26, PlainlyRed), 20);
    EXPECT_EQ(debriefing.Count(0, 10, 240, 26, PlainlyGreen), 0);
    EXPECT_GT(debriefing.Count(200, 260, 240, 276, PlainlyRed), 5);
    EXPECT_EQ(debriefing.Count(200, 260, 240, 276, PlainlyGreen), 0);
    // The score's label is green.
    EXPECT_GT(debriefing.Count(10, 260, 100, 276, PlainlyGreen), 5);
    // Leaving closes the battle: the world's frame is black.
    EXPECT_EQ(world.Sum(0, 0, 240, 320), 0);
}

}  // namespace
