// The real program started headless in the "sight" battle: an alien stands
// behind a soldier, under the cursor, unseen. The B key turns the soldier
// towards the cursor, the turn's vision finds the alien and the frame shows
// it.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Frame {
    size_t width = 0;
    size_t height = 0;
    std::vector<uint8_t> rgb;
};

Frame Read(const std::string& path) {
    Frame f;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return f;
    image.format = PNG_FORMAT_RGB;
    f.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, f.rgb.data(), 0, nullptr)) return {};
    f.width = image.width;
    f.height = image.height;
    return f;
}

// Pixels of the box that differ between the two frames.
int Changed(const Frame& a, const Frame& b, size_t x0, size_t y0, size_t x1, size_t y1) {
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (size_t y = y0; y < y1 && y < a.height; ++y)
        for (size_t x = x0; x < x1 && x < a.width; ++x) {
            const size_t i = 3 * (y * a.width + x);
            if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++count;
        }
    return count;
}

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
    const Frame before = Read(captures + "/before.png");
    const Frame still = Read(captures + "/still.png");
    const Frame after = Read(captures + "/after.png");
    ASSERT_EQ(before.width, 240u);
    // The alien's tile, under the cursor (the walking test's tap point at
    // 152, 136): nothing moves there while nobody turns, and the alien shows
    // once the soldier has turned.
    EXPECT_EQ(Changed(before, still, 135, 95, 175, 150), 0);
    EXPECT_GE(Changed(before, after, 135, 95, 175, 150), 40);
}

}  // namespace
