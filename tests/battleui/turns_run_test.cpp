// The real program, headless, through whole turns of the named battle
// "turns" by scripted taps: the action menu of the rifle with its numbers,
// a snap shot at the alien in front, the grenade's fuse keypad, then 25 ends
// of the turn, each handing over to the aliens and coming back with the
// HUD, and the menu still opening after the last one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Capture;

Capture Read(const std::string& path) { return testsupport::ReadCapture(path); }

constexpr int kTurns = 25;

// The left hand at (26, 300), its snap row at (100, 98), A fires at the
// cursor (the alien); the right hand's prime row at (100, 75) opens the
// keypad, key 1 at (119, 135); the end-turn button at (212, 250).
std::string Script() {
    std::ostringstream s;
    s << "wait 1000\ntap 26 300\nwait 400\ncapture menu.png\ntap 100 98\nwait 300\nkey A\nwait 2000\n"
         "capture shot.png\ntap 215 300\nwait 400\ntap 100 75\nwait 300\ncapture keypad.png\n"
         "tap 119 135\nwait 300\ncapture primed.png\n";
    for (int i = 0; i < kTurns; ++i)
        s << "tap 212 250\nwait 60\ncapture alien" << i << ".png\nwait 3000\ncapture back" << i << ".png\n";
    s << "tap 26 300\nwait 400\ncapture last.png\n";
    return s.str();
}

TEST(TurnsRun, TurnAfterTurnTheAliensActAndTheHudComesBack) {
    std::string pattern = testing::TempDir() + "korvane_turns_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "frames");
    // The fastest speed: the aliens' turns are watched in part.
    std::ofstream(dir / "config" / "settings") << "gamespeed=4\n";
    std::ofstream(dir / "script") << Script();
    const std::string command = std::string(KORVANE_BINARY) + " --headless --battle turns --clock 12.345" +
                                " --data " + KORVANE_DEMO_DIR + " --config " + (dir / "config").string() +
                                " --script " + (dir / "script").string() + " --capture-dir " +
                                (dir / "frames").string() + " --seconds 400 >" + (dir / "log").string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream log(dir / "log");
    const std::string output((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;

    auto frame = [&](const std::string& name) { return Read((dir / "frames" / name).string()); };
    const Capture menu = frame("menu.png");
    const Capture keypad = frame("keypad.png");
    const Capture primed = frame("primed.png");
    const Capture last = frame("last.png");
    for (const Capture* c : {&menu, &keypad, &primed, &last}) {
        ASSERT_TRUE(c->Loaded());
        ASSERT_EQ(c->width, 240);
    }
    // Four rows (burst, quick, careful, throw) over the dimmed view, the
    // same after the last turn.
    for (const Capture* c : {&menu, &last}) {
        EXPECT_EQ(c->At(30, 75), c->At(30, 98));
        EXPECT_EQ(c->At(30, 75), c->At(30, 144));
        EXPECT_NE(c->At(30, 75), c->At(30, 200));
    }
    EXPECT_EQ(menu.At(30, 75), last.At(30, 75));
    // The keypad's nine keys look alike.
    EXPECT_EQ(keypad.At(86, 126), keypad.At(110, 150));
    EXPECT_NE(keypad.At(86, 126), primed.At(86, 126));

    // The HUD's panel edge shows in the player's turn, not while the aliens
    // play.
    const std::vector<std::pair<int, int>> hud = {{2, 300}, {120, 318}, {237, 300}};
    int hidden = 0;
    for (int i = 0; i < kTurns; ++i) {
        SCOPED_TRACE(i);
        const Capture back = frame("back" + std::to_string(i) + ".png");
        const Capture alien = frame("alien" + std::to_string(i) + ".png");
        ASSERT_TRUE(back.Loaded());
        ASSERT_TRUE(alien.Loaded());
        for (auto [x, y] : hud) EXPECT_EQ(back.At(x, y), primed.At(x, y)) << x << "," << y;
        hidden += alien.At(2, 300) != primed.At(2, 300);
    }
    EXPECT_GT(hidden, 0);
    fs::remove_all(dir);
}

}  // namespace
