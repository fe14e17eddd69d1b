// The real program started headless in the "sight" battle: an alien stands
// behind a soldier, under the cursor, unseen. The B key turns the soldier
// towards the cursor, the turn's vision finds the alien and the frame shows
// it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Capture;
using testsupport::ReadCapture;

class SightTurn : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_sight_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
};

TEST_F(SightTurn, TheBKeyTurnBringsTheHiddenAlienIntoTheFrame) {
    const std::string script = dir_ + "/script.txt";
    std::ofstream(script) << "wait 300\ncapture before.png\nwait 300\ncapture still.png\nkey B\nwait 800\ncapture after.png\n";
    const std::string captures = dir_ + "/captures";
    const std::string command = std::string(KORVANE_BINARY) + " --headless --data " + KORVANE_DEMO_DIR +
                                " --battle sight --clock 12.345 --script " + script + " --capture-dir " + captures +
                                " >" + dir_ + "/log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Capture before = ReadCapture(captures + "/before.png");
    const Capture still = ReadCapture(captures + "/still.png");
    const Capture after = ReadCapture(captures + "/after.png");
    ASSERT_EQ(before.width, 240);
    // The alien's tile, under the cursor (the walking test's tap point at
    // 152, 136): nothing moves there while nobody turns, and the alien shows
    // once the soldier has turned.
    EXPECT_EQ(before.Differing(still, 135, 95, 175, 150), 0);
    EXPECT_GE(before.Differing(after, 135, 95, 175, 150), 40);
}

}  // namespace
