// The real program started headless on a crash site: a class-2 ZAV down at
// damage 70 has blasted a trail that runs past the squad, and the map view
// shows it burning; the same site with the ZAV set down whole shows none.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadRgb(const std::string& path, int* w, int* h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    return rgb;
}

// Pixels in the colours of flames: red well above green and blue.
int FlamePixels(const std::vector<uint8_t>& rgb) {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += rgb[i] > 120 && rgb[i] > rgb[i + 1] + 50 && rgb[i] > rgb[i + 2] + 50;
    return n;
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
    std::vector<uint8_t> Capture(const std::string& battle, int* w, int* h) {
        const std::string captures = dir_ + "/" + battle;
        const std::string command = std::string(KORVANE_BINARY) + " --headless --data " + KORVANE_DEMO_DIR +
                                    " --battle " + battle + " --clock 12.345 --script " + dir_ +
                                    "/script.txt --capture-dir " + captures + " >" + dir_ + "/log 2>&1";
        if (std::system(command.c_str()) != 0) return {};
        return ReadRgb(captures + "/view.png", w, h);
    }

    std::string dir_;
};

TEST_F(CrashSite, TheCrashTrailBurnsInTheMapView) {
    int w = 0, h = 0, lw = 0, lh = 0;
    const std::vector<uint8_t> crash = Capture("crash", &w, &h);
    const std::vector<uint8_t> landing = Capture("landing", &lw, &lh);
    ASSERT_FALSE(crash.empty());
    ASSERT_FALSE(landing.empty());
    ASSERT_EQ(w, 240);
    ASSERT_EQ(h, 320);
    // Fire over a good part of the view on the crash site, next to none
    // where the ZAV landed; the squad and its craft stand in both.
    EXPECT_GT(FlamePixels(crash), w * h / 20);
    EXPECT_LT(FlamePixels(landing), w * h / 1000);
}

}  // namespace
