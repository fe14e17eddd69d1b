// The real program started headless on a crash site: a class-2 ZAV down at
// damage 70 has blasted a trail that runs past the squad, and the map view
// shows it burning; the same site with the ZAV set down whole shows none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Capture;

// Pixels in the colours of flames: red well above green and blue.
int FlamePixels(const Capture& c) {
    return c.Count(0, 0, c.width, c.height,
                   [](const Capture::Rgb& p) { return p.r > 120 && p.r > p.g + 50 && p.r > p.b + 50; });
}

class CrashSite : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_crash_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::ofstream(dir_ + "/script.txt") << "wait 500\ncapture view.png\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The map view of the named battle after half a second; empty when the
    // program failed.
    Capture Shoot(const std::string& battle) {
        const std::string captures = dir_ + "/" + battle;
        const std::string command = std::string(KORVANE_BINARY) + " --headless --data " + KORVANE_DEMO_DIR +
                                    " --battle " + battle + " --clock 12.345 --script " + dir_ +
                                    "/script.txt --capture-dir " + captures + " >" + dir_ + "/log 2>&1";
        if (std::system(command.c_str()) != 0) return {};
        return testsupport::ReadCapture(captures + "/view.png");
    }

    std::string dir_;
};

TEST_F(CrashSite, TheCrashTrailBurnsInTheMapView) {
    const Capture crash = Shoot("crash");
    const Capture landing = Shoot("landing");
    ASSERT_TRUE(crash.Loaded());
    ASSERT_TRUE(landing.Loaded());
    const int w = crash.width, h = crash.height;
    ASSERT_EQ(w, 240);
    ASSERT_EQ(h, 320);
    // Fire over a good part of the view on the crash site, next to none
    // where the ZAV landed; the squad and its craft stand in both.
    EXPECT_GT(FlamePixels(crash), w * h / 20);
    EXPECT_LT(FlamePixels(landing), w * h / 1000);
}

}  // namespace
