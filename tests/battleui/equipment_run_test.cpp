// The real program, headless, through the equipment screen and the battle
// menu by scripted pen taps and keys: a ground item dragged into the
// backpack, a clip dropped on a loaded weapon (refused in the dialog), the
// screen closed, the menu, the options (a new speed stored by the close
// button), and the quit confirmation ending the run. Pixels of the captures
// are probed where each step shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Capture;
using testsupport::Greenish;

Capture Read(const std::string& path) { return testsupport::ReadCapture(path); }

// Taps and drags at the cells and buttons of the 240 x 320 screens.
constexpr const char* kScript = R"(wait 500
capture equip.png
down 30 280
move 175 37
up
wait 200
capture dragged.png
key up
wait 200
down 25 165
move 10 80
up
wait 1500
capture loaded.png
tap 110 165
wait 200
key C
wait 300
key Start
wait 300
capture menu.png
tap 32 111
wait 300
capture options.png
tap 66 25
wait 100
tap 229 6
wait 300
key Start
wait 200
tap 32 157
wait 500
capture quit.png
tap 70 185
wait 3000
capture late.png
)";

TEST(EquipmentRun, TheSquadIsArmedThenTheMenuStoresAndQuits) {
    std::string pattern = testing::TempDir() + "korvane_equipment_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "frames");
    std::ofstream(dir / "script") << kScript;
    const std::string command = std::string(KORVANE_BINARY) + " --headless --battle equipment --clock 12.345" +
                                " --data " + KORVANE_DEMO_DIR + " --config " + (dir / "config").string() +
                                " --script " + (dir / "script").string() + " --capture-dir " +
                                (dir / "frames").string() + " --seconds 30 >" + (dir / "log").string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The quit ended the run before its last capture.
    EXPECT_FALSE(fs::exists(dir / "frames" / "late.png"));

    auto frame = [&](const char* name) { return Read((dir / "frames" / name).string()); };
    const Capture equip = frame("equip.png");
    const Capture dragged = frame("dragged.png");
    const Capture loaded = frame("loaded.png");
    const Capture menu = frame("menu.png");
    const Capture options = frame("options.png");
    const Capture quit = frame("quit.png");
    for (const Capture* c : {&equip, &dragged, &loaded, &menu, &options, &quit}) {
        ASSERT_TRUE(c->Loaded());
        ASSERT_EQ(c->width, 240);
    }

    // The first ground group (the pistol) left its column for the backpack.
    EXPECT_NE(equip.At(181, 40), dragged.At(181, 40));
    EXPECT_NE(equip.At(40, 288), dragged.At(40, 288));
    // The clip on the loaded rifle: the one-line dialog's frame (x 40) and
    // its "OK" row.
    EXPECT_TRUE(Greenish(loaded.At(40, 150)));
    EXPECT_FALSE(Greenish(dragged.At(40, 150)));
    EXPECT_NE(loaded.At(96, 165), dragged.At(96, 165));
    // The menu's seven rows look alike, with the dimmed view between them.
    EXPECT_EQ(menu.At(30, 63), menu.At(30, 86));
    EXPECT_EQ(menu.At(30, 63), menu.At(30, 201));
    EXPECT_NE(menu.At(30, 63), menu.At(30, 82));
    // The options open with the stored speed (4) on and the others off.
    EXPECT_EQ(options.At(63, 22), options.At(87, 22));
    EXPECT_NE(options.At(159, 22), options.At(63, 22));
    // The quit confirmation: the dialog's left frame at x 50.
    EXPECT_TRUE(Greenish(quit.At(50, 150)));
    EXPECT_FALSE(Greenish(menu.At(50, 150)));

    std::ifstream settings(dir / "config" / "settings");
    std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("gamespeed=0\n"), std::string::npos) << text;
    fs::remove_all(dir);
}

}  // namespace
