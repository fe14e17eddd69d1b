// The host's command line, and the desktop window's letterbox mapping.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/letterbox.h"

namespace {

// These tests cover the host's command line and the arithmetic that places the device screen in a
// desktop window. Parse builds an argument array like the one main receives, and the tests check
// the returned code, the filled options and the exact text printed. The help text is also held
// against the README, so the two cannot drift apart in the options they name. The last test checks
// the letterbox rectangle, the way back from window points to device pixels, and the default
// scale.
int Parse(std::vector<std::string> args, host::Options* o) {
    // The program name takes the first place, as in a real argument array. It has to go in before
    // the pointers are taken, because an insertion can move the strings.
    args.insert(args.begin(), "korvane");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // The array ends in a null pointer that the count leaves out, which is why the size passed on
    // is that of args and not of argv.
    argv.push_back(nullptr);
    return host::ParseOptions(static_cast<int>(args.size()), argv.data(), o);
}

TEST(HostOptions, EveryOptionReachesItsField) {
    host::Options o;
    // Values are given both as a separate argument and joined with an equals sign, as in
    // --scale=3, so both forms are covered.
    ASSERT_EQ(Parse({"--headless", "--screen", "480x640", "--scale=3", "--data", "d", "--config", "c", "--script",
                     "s.txt", "--capture-dir", "out/", "--sound-log", "log", "--seconds", "2.5", "--clock", "12.34",
                     "--no-rawfb", "--sound", "mixer", "--battle", "demo"},
                    &o),
              0);
    EXPECT_EQ(o.backend, host::Backend::kHeadless);
    EXPECT_EQ(o.screenWidth, 480);
    EXPECT_EQ(o.screenHeight, 640);
    EXPECT_EQ(o.scale, 3);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.configDir, "c");
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.captureDir, "out/");
    EXPECT_EQ(o.soundLogPath, "log");
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_TRUE(o.fixedClock);
    EXPECT_EQ(o.clockSecond, 12);
    // The digits after the point are a decimal fraction of a second: .34 means 340 ms, not 34.
    EXPECT_EQ(o.clockMillisecond, 340);
    EXPECT_FALSE(o.rawFrameBuffer);
    EXPECT_EQ(o.sound, host::SoundOutputKind::kMixer);
    EXPECT_EQ(o.battleName, "demo");

    // A fresh object, so that values parsed above cannot pass for defaults.
    host::Options d;
    ASSERT_EQ(Parse({}, &d), 0);
    EXPECT_EQ(d.backend, host::Backend::kSdl);
    EXPECT_EQ(d.screenWidth, 240);
    EXPECT_EQ(d.screenHeight, 320);
    EXPECT_TRUE(d.rawFrameBuffer);
    EXPECT_EQ(d.sound, host::SoundOutputKind::kDefault);
}

TEST(HostOptions, BadCommandLinesGiveOneLineAndCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The cases cover unknown options, missing values, malformed or out-of-range values, and
    // options that depend on --headless. For the clock, 60 is one past the last second and 5.1234
    // has a digit more than milliseconds allow.
    for (const Case& c : {
             Case{{"--jump"}, "korvane: unknown option '--jump' (try --help)\n"},
             Case{{"--screen", "240by320"},
                  "korvane: bad --screen value '240by320' (expected WxH, e.g. 240x320) (try --help)\n"},
             Case{{"--screen", "0x320"}, "korvane: bad --screen value '0x320' (expected WxH, e.g. 240x320) (try --help)\n"},
             Case{{"--screen"}, "korvane: --screen needs a size WxH (try --help)\n"},
             Case{{"--clock", "60.000"}, "korvane: bad --clock value '60.000' (expected S.MS, seconds 0..59) (try --help)\n"},
             Case{{"--clock", "5.1234"}, "korvane: bad --clock value '5.1234' (expected S.MS, seconds 0..59) (try --help)\n"},
             Case{{"--seconds", "-1"}, "korvane: bad --seconds value '-1' (try --help)\n"},
             Case{{"--sound", "loud"}, "korvane: bad --sound value 'loud' (expected mixer or recorder) (try --help)\n"},
             Case{{"--script", "s.txt"}, "korvane: --script needs --headless (try --help)\n"},
             Case{{"--battle", "demo"}, "korvane: --battle needs --headless (try --help)\n"},
             Case{{"--headless", "--battle"}, "korvane: --battle needs a name (try --help)\n"},
             Case{{"stray"}, "korvane: unknown option 'stray' (try --help)\n"},
         }) {
        SCOPED_TRACE(c.args[0]);
        host::Options o;
        testing::internal::CaptureStderr();
        // Code 2 means a bad command line. A normal parse gives 0, and --help gives 1, so a caller
        // can tell the three outcomes apart.
        EXPECT_EQ(Parse(c.args, &o), 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
}

TEST(HostOptions, HelpListsEveryOption) {
    host::Options o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Parse({"--help"}, &o), 1);
    std::string text = testing::internal::GetCapturedStdout();
    // The space after --sound matters: without it the entry for --sound-log would satisfy the
    // search as well.
    for (const char* option : {"--headless", "--screen", "--scale", "--data", "--config", "--seconds", "--clock",
                               "--no-rawfb", "--sound ", "--sound-log", "--script", "--capture-dir", "--battle", "--help"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

TEST(HostOptions, TheReadmeTableHasARowForEveryOptionOfTheHelp) {
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    ASSERT_FALSE(readme.str().empty());
    // Option lines of the help start with two spaces and the option.
    std::istringstream lines(host::Usage());
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0) continue;
        // Cuts the bare option out of a help line: the search for a space starts at position 2,
        // behind the indent, and the 2 is taken off again to get a length. With no further space
        // the length is huge and substr takes the rest of the line.
        std::string option = line.substr(2, line.find(' ', 2) - 2);
        ++options;
        EXPECT_NE(readme.str().find("| `" + option), std::string::npos) << option;
    }
    // The count keeps the loop from passing on a help text in which no line matched. It has to
    // change whenever an option is added or removed.
    EXPECT_EQ(options, 14);
}

TEST(HostLetterbox, WholeScalesCentredAndPointsBackToDevicePixels) {
    struct Case {
        int ow, oh, dw, dh;
        host::ViewRect view;
    };
    // The scale is the largest whole number that fits both ways, and the rest is split evenly. For
    // 1000x700 and 240x320 the height allows 2, giving 480x640 at ((1000 - 480) / 2, (700 - 640) /
    // 2) = (260, 30). At 120x400 not even 1 fits, so the picture shrinks to half, 120x160.
    for (const Case& c : {
             Case{480, 640, 240, 320, {0, 0, 480, 640}},
             Case{1000, 700, 240, 320, {260, 30, 480, 640}},
             Case{1920, 1080, 320, 240, {320, 60, 1280, 960}},
             Case{640, 480, 640, 480, {0, 0, 640, 480}},
             Case{120, 400, 240, 320, {0, 120, 120, 160}},   // smaller than the screen: shrunk
         }) {
        SCOPED_TRACE(std::to_string(c.ow) + "x" + std::to_string(c.oh));
        host::ViewRect v = host::Letterbox(c.ow, c.oh, c.dw, c.dh);
        // Comparing whole vectors makes a failure print all four numbers of both rectangles at
        // once.
        EXPECT_EQ(std::vector<int>({v.x, v.y, v.w, v.h}), std::vector<int>({c.view.x, c.view.y, c.view.w, c.view.h}));
    }

    struct Point {
        int x, y, dx, dy;
    };
    host::ViewRect v = host::Letterbox(1000, 700, 240, 320);   // 2x at (260, 30)
    // A point loses the offset, is divided by the scale and rounded down, so 260 and 261 both give
    // column 0 and 262 gives 1. Points in the bars are clamped to the nearest edge: (259, 400)
    // becomes column 0 and row (400 - 30) / 2 = 185.
    for (const Point& p : {Point{260, 30, 0, 0}, Point{261, 31, 0, 0}, Point{262, 32, 1, 1}, Point{739, 669, 239, 319},
                           Point{0, 0, 0, 0}, Point{259, 400, 0, 185}, Point{999, 699, 239, 319}, Point{-5, 9999, 0, 319}}) {
        // No expected value is -1, so an output that was left unwritten shows up as a failure.
        int dx = -1, dy = -1;
        host::OutputToDevice(v, 240, 320, p.x, p.y, &dx, &dy);
        EXPECT_EQ(std::vector<int>({dx, dy}), std::vector<int>({p.dx, p.dy})) << p.x << "," << p.y;
    }
    // The smaller device screens are doubled on the desktop, and those of 480x640 and 640x480 stay
    // at their own size.
    EXPECT_EQ(host::DefaultScale(240, 320), 2);
    EXPECT_EQ(host::DefaultScale(320, 240), 2);
    EXPECT_EQ(host::DefaultScale(480, 640), 1);
    EXPECT_EQ(host::DefaultScale(640, 480), 1);
}

}  // namespace
