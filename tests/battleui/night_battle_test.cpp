// The real program started headless in the demo battle by day and by night
// with the same clock: at night the squad's surroundings by the plane are
// lit and the far reaches of the map are dark.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Capture;

class NightBattle : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_night_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    Capture Shoot(const std::string& battle) {
        const std::string script = dir_ + "/script.txt";
        std::ofstream(script) << "wait 500\ncapture frame.png\n";
        const std::string captures = dir_ + "/" + battle;
        const std::string command = std::string(KORVANE_BINARY) + " --headless --data " + KORVANE_DEMO_DIR +
                                    " --battle " + battle + " --clock 12.345 --script " + script +
                                    " --capture-dir " + captures + " >" + dir_ + "/log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << battle;
        return testsupport::ReadCapture(captures + "/frame.png");
    }

    std::string dir_;
};

TEST_F(NightBattle, TheSquadsSurroundingsAreLitAndTheFarMapDark) {
    const Capture day = Shoot("demo");
    const Capture night = Shoot("night");
    ASSERT_EQ(day.width, 240);
    ASSERT_EQ(night.width, 240);
    // The view is centred on the squad by the plane: what the night keeps
    // of the day's brightness near the squad, and towards the frame's edges,
    // where the ground shows by day.
    auto kept = [&](const std::array<int, 4>& b) {
        return night.Mean(b[0], b[1], b[2], b[3]) / day.Mean(b[0], b[1], b[2], b[3]);
    };
    EXPECT_GT(kept({80, 90, 160, 170}), 0.6);
    // The HUD takes the frame's lowest 96 rows.
    for (const std::array<int, 4>& edge : {std::array<int, 4>{20, 40, 80, 100}, {150, 20, 230, 80},
                                           {190, 185, 240, 220}}) {
        SCOPED_TRACE(edge[0] * 1000 + edge[1]);
        EXPECT_GT(day.Mean(edge[0], edge[1], edge[2], edge[3]), 60.0);
        EXPECT_LT(kept(edge), 0.45) << day.Mean(edge[0], edge[1], edge[2], edge[3]);
    }
    EXPECT_LT(night.Mean(0, 0, 240, 220), 0.8 * day.Mean(0, 0, 240, 220));
}

}  // namespace
