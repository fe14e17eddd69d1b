// The real program in the named battle "door": one soldier by the landed
// plane, a closed hinged door two tiles ahead. A scripted double tap on the
// tile beyond the door walks the soldier there: the frames show the soldier
// between tiles, then on the target with the door swung into the other wall
// and fewer time units on the HUD, and the sound record holds the door's
// and the steps' sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

// The tap point the named battle puts the target tile under.
constexpr int kTargetX = 152;
constexpr int kTargetY = 136;

using testsupport::Capture;
using testsupport::ReadCapture;

// The sound effects played, by number, from the recorder's log: effects
// are loaded in number order, so the n-th load is effect n.
std::vector<int> EffectsPlayed(const std::string& log) {
    std::ifstream in(log);
    std::map<int, int> effectOfHandle;
    std::vector<int> played;
    int loads = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string call, arrow;
        words >> call;
        if (call == "SampleLoad") {
            int bytes = 0, handle = 0;
            words >> bytes >> arrow >> handle;
            effectOfHandle[handle] = loads++;
        } else if (call == "SamplePlay") {
            int handle = 0;
            words >> handle;
            played.push_back(effectOfHandle.count(handle) ? effectOfHandle[handle] : -1);
        }
    }
    return played;
}

class WalkThroughDoor : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_walk_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(WalkThroughDoor, ADoubleTapWalksTheSoldierThroughTheDoor) {
    // The slowest game speed: a battle tick every 100 ms, so a step of
    // eight ticks lasts 0.8 s.
    fs::create_directories(dir_ + "/config");
    std::ofstream(dir_ + "/config/settings") << "gamespeed=0\n";
    const std::string script = dir_ + "/script.txt";
    std::ofstream(script) << "wait 600\n"
                          << "capture before.png\n"
                          << "tap " << kTargetX << " " << kTargetY << "\n"
                          << "wait 100\n"
                          << "tap " << kTargetX << " " << kTargetY << "\n"
                          << "wait 450\n"
                          << "capture during.png\n"
                          << "wait 3700\n"
                          << "capture after.png\n";
    const std::string command = std::string(KORVANE_BINARY) + " --headless --data " + KORVANE_DEMO_DIR +
                                " --config " + dir_ + "/config --battle door --clock 12.345 --script " + script +
                                " --capture-dir " + dir_ + " --sound-log " + dir_ + "/sound.log >" + dir_ +
                                "/out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const Capture before = ReadCapture(dir_ + "/before.png");
    const Capture during = ReadCapture(dir_ + "/during.png");
    const Capture after = ReadCapture(dir_ + "/after.png");
    ASSERT_EQ(before.width, 240);
    ASSERT_EQ(during.width, 240);
    ASSERT_EQ(after.width, 240);

    // The corridor: the soldier two tiles south of the target, the door
    // between. Each frame shows it differently.
    const int x0 = kTargetX - 70, y0 = kTargetY - 50, x1 = kTargetX + 30, y1 = kTargetY + 40;
    EXPECT_GT(before.Differing(during, x0, y0, x1, y1), 0);
    EXPECT_GT(during.Differing(after, x0, y0, x1, y1), 0);
    EXPECT_GT(before.Differing(after, x0, y0, x1, y1), 0);
    // The soldier left the tile it started on, two tiles below the target.
    EXPECT_GT(before.Differing(after, kTargetX - 32, kTargetY, kTargetX - 16, kTargetY + 30), 0);
    // The HUD's time units (the upper middle number) went down after the
    // first step and again by the end; the health beside them did not.
    EXPECT_GT(before.Differing(during, 105, 280, 145, 297), 0);
    EXPECT_GT(during.Differing(after, 105, 280, 145, 297), 0);
    EXPECT_EQ(before.Differing(after, 155, 280, 195, 297), 0);

    const std::vector<int> sounds = EffectsPlayed(dir_ + "/sound.log");
    std::vector<int> walk;
    for (int n : sounds)
        if (n == 26 || n == 19 || n == 32 || n == 33) walk.push_back(n);
    // A step off the corridor's metal floor up to the door, the door, and
    // the step through it.
    EXPECT_EQ(walk, (std::vector<int>{32, 26, 32}));
}

}  // namespace
