// The real program started headless in the "shot" battle: a soldier's snap
// shot flies up a lane to a brick wall. Frames captured while it flies show
// the trail points drawn from "bullets", which the frame after has not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Capture;
using testsupport::ReadCapture;

// The rifle's trail points are the demo's green and violet dots; the
// ground, the HUD and the yellow cursor have neither hue.
bool TrailHue(const Capture::Rgb& p) { return testsupport::Greenish(p) || (p.b > p.r + 40 && p.b > p.g + 80); }

// Where a trail point shows in `during`: the pixels of the map view (above
// the HUD) of a trail hue that differ in `after`, their count and centre.
struct TrailSight {
    int count = -1;
    double x = 0;
    double y = 0;
};

TrailSight FindTrail(const Capture& during, const Capture& after) {
    TrailSight t;
    if (during.width != after.width || during.height != after.height) return t;
    t.count = 0;
    during.ForEachIn(0, 0, during.width, 220, [&](int x, int y) {
        if (during.At(x, y) == after.At(x, y) || !TrailHue(during.At(x, y))) return;
        ++t.count;
        t.x += x;
        t.y += y;
    });
    if (t.count > 0) {
        t.x /= t.count;
        t.y /= t.count;
    }
    return t;
}

class ShotFlight : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_shot_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
};

TEST_F(ShotFlight, TrailPointsShowWhileTheShotFlies) {
    constexpr int kFrames = 16;
    const std::string script = dir_ + "/script.txt";
    {
        std::ofstream out(script);
        for (int i = 0; i < kFrames; ++i) out << "wait 5\ncapture f" << i << ".png\n";
        out << "wait 3000\ncapture after.png\n";
    }
    const std::string captures = dir_ + "/captures";
    const std::string command = std::string(KORVANE_BINARY) + " --headless --data " + KORVANE_DEMO_DIR +
                                " --battle shot --clock 12.345 --script " + script + " --capture-dir " + captures +
                                " >" + dir_ + "/log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Capture after = ReadCapture(captures + "/after.png");
    ASSERT_EQ(after.width, 240);
    // The dots show in some frame and have moved on in a later one.
    std::vector<TrailSight> seen;
    for (int i = 0; i < kFrames; ++i) {
        const TrailSight t = FindTrail(ReadCapture(captures + "/f" + std::to_string(i) + ".png"), after);
        ASSERT_GE(t.count, 0) << i;
        if (t.count >= 10) seen.push_back(t);
    }
    ASSERT_FALSE(seen.empty());
    double farthest = 0;
    for (const TrailSight& t : seen)
        farthest = std::max(farthest, std::hypot(t.x - seen.front().x, t.y - seen.front().y));
    EXPECT_GE(farthest, 12.0);
}

}  // namespace
