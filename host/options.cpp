// The host's command line. The game itself reads none of it.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host.h"

namespace host {

namespace {

// Through ParseScreen a frame can hold at most 4096 * 4096 = 16777216 pixels.
constexpr int kMaxScreenSide = 4096;

// Takes the whole text or nothing: for "12x" strtol stops at the x, and the leftover makes it
// fail. The limits must fit an int, because the cast relies on them. *out is written only on
// success.
bool ParseInt(const std::string& text, long low, long high, int* out) {
    if (text.empty()) return false;
    // strtol sets errno when a number overflows but doesn't clear it, so an old value would make a
    // good number fail.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

// Splits at the first x: "240x320" gives 240 and 320. A second x stays in the height part and
// fails there, as does the empty height of "240x". *w may already be set when the height is
// refused.
bool ParseScreen(const std::string& text, int* w, int* h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), 1, kMaxScreenSide, w) &&
           ParseInt(text.substr(x + 1), 1, kMaxScreenSide, h);
}

// "S.MS": whole seconds 0..59 and a decimal fraction of at most three digits.
bool ParseClock(const std::string& text, int* second, int* millisecond) {
    // Without a dot this is npos, and the substr below then takes the whole text: "12" means 12
    // seconds and 0 milliseconds.
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (!ParseInt(whole, 0, 59, second)) return false;
    // A dot needs one to three digits after it, so "12." and "12.3456" are refused.
    if (dot != std::string::npos && (fraction.empty() || fraction.size() > 3)) return false;
    // ParseInt alone would let a plus sign through, and "12.+5" would be padded to "+50" and read
    // as 50 milliseconds.
    for (char c : fraction) {
        if (c < '0' || c > '9') return false;
    }
    while (fraction.size() < 3) fraction += '0';
    // The digits are a decimal fraction, so they were padded on the right: "12.5" is 500
    // milliseconds and "12.05" is 50.
    return ParseInt(fraction, 0, 999, millisecond);
}

// strtod also reads words such as "nan" and "inf", hence the isfinite test. Negative values are
// refused because Options uses them for no limit, and the upper bound keeps the milliseconds that
// Start computes at 1e10 or less.
bool ParseSeconds(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1e7) return false;
    *out = v;
    return true;
}

// Returns the error code, so that ParseOptions can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "korvane: %s (try --help)\n", message.c_str());
    return 2;
}

}  // namespace

// The text repeats values kept elsewhere, such as the screen size in Options, the scale in
// DefaultScale and the seconds range in ParseClock. Change them together.
const char* Usage() {
    return "usage: korvane [options]\n"
           "\n"
           "  --headless          run without a window on a virtual clock (tests, unattended runs)\n"
           "  --screen WxH        the emulated device screen (default 240x320; the game plays\n"
           "                      240x320, 320x240, 480x640 and 640x480)\n"
           "  --scale N           desktop window scale (default 2 for the small screens, else 1)\n"
           "  --data DIR          the program folder: lang.dat, main.dat and the saved games\n"
           "                      (default: the folder of the executable)\n"
           "  --config DIR        settings and instance lock (default $XDG_CONFIG_HOME/korvane,\n"
           "                      else ~/.config/korvane; headless: settings in memory)\n"
           "  --seconds N         end the run after N seconds (virtual seconds headless)\n"
           "  --clock S.MS        fix the wall clock's seconds and milliseconds (e.g. 12.345),\n"
           "                      so that the random seed repeats\n"
           "  --no-rawfb          the display answers no raw frame-buffer query\n"
           "  --sound KIND        mixer (plays sound; desktop default) or recorder (records the\n"
           "                      calls; headless default)\n"
           "  --sound-log FILE    write the recorded sound calls to FILE at exit\n"
           "  --script FILE       headless: scripted input, one command a line\n"
           "  --capture-dir DIR   headless: folder of the frames the script captures\n"
           "  --battle NAME       headless: start the named battle instead of the start menu\n"
           "                      (demo; door: one soldier before a hinged door)\n"
           "  --help              this text\n"
           "\n"
           "Script commands (coordinates are device-screen pixels; K is one of up down left\n"
           "right A B C Start; blank lines and # comments are allowed):\n"
           "  wait MS             let MS virtual milliseconds pass\n"
           "  tap X Y             pen down and up at one point\n"
           "  down X Y | move X Y | up\n"
           "  key K               key down and up\n"
           "  keydown K | keyup K a held key repeats after 500 ms, then every 100 ms\n"
           "  focus off | focus on\n"
           "  close               close the window\n"
           "  capture NAME.png    save the frame last shown into the capture folder\n"
           "  wait-raise MS       wait up to MS real milliseconds (at most 60000) for a second\n"
           "                      copy's raise request (none: the run ends with exit code 3)\n"
           "\n"
           "Exit codes: 0 a normal end (also a second copy that handed over to the first);\n"
           "1 the run could not do what was asked (no window, an unsupported screen, a frame\n"
           "that could not be written); 2 bad options or a bad or missing script; 3 a\n"
           "wait-raise that got no request.\n"
           "\n"
           "Desktop keys: arrows = directions, Z or Enter = A, X = B, C or Backspace = C,\n"
           "Escape = Start, F11 or Alt+Enter = fullscreen; the left mouse button is the stylus.\n";
}

// Works on a local Options and copies it to *out only when the whole line is good, so after a
// result of 1 or 2 the caller's options are untouched. A repeated option replaces the earlier
// value.
int ParseOptions(int argc, char** argv, Options* out) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first equals sign only, so a value may contain more of them:
            // "--data=/a=b" names the folder "/a=b".
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasValue = true;
            }
        }
        // Prefers the text after the equals sign; otherwise it takes the next argument, whatever
        // it looks like, and moves i past it so that the loop doesn't read it as an option.
        auto take = [&](std::string* v) {
            if (hasValue) {
                *v = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            *v = argv[++i];
            return true;
        };
        // A switch takes no value: "--headless=1" fails this test and falls through to the
        // unknown-option error.
        auto flag = [&]() { return !hasValue; };

        std::string v;
        // Acts at once: a mistake before it is still reported, while anything after it isn't read.
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage(), stdout);
            return 1;
        } else if (arg == "--headless" && flag()) {
            o.backend = Backend::kHeadless;
        } else if (arg == "--no-rawfb" && flag()) {
            o.rawFrameBuffer = false;
        } else if (arg == "--screen") {
            if (!take(&v)) return Fail("--screen needs a size WxH");
            if (!ParseScreen(v, &o.screenWidth, &o.screenHeight))
                return Fail("bad --screen value '" + v + "' (expected WxH, e.g. 240x320)");
        } else if (arg == "--scale") {
            if (!take(&v)) return Fail("--scale needs a number");
            if (!ParseInt(v, 1, 16, &o.scale)) return Fail("bad --scale value '" + v + "' (expected 1..16)");
        } else if (arg == "--data") {
            // "--data=" passes take with an empty value, so emptiness needs its own test; in
            // Options an empty folder means the default.
            if (!take(&o.dataDir) || o.dataDir.empty()) return Fail("--data needs a folder");
        } else if (arg == "--config") {
            if (!take(&o.configDir) || o.configDir.empty()) return Fail("--config needs a folder");
        } else if (arg == "--script") {
            if (!take(&o.scriptPath) || o.scriptPath.empty()) return Fail("--script needs a file");
        } else if (arg == "--capture-dir") {
            if (!take(&o.captureDir) || o.captureDir.empty()) return Fail("--capture-dir needs a folder");
        } else if (arg == "--battle") {
            if (!take(&o.battleName) || o.battleName.empty()) return Fail("--battle needs a name");
        } else if (arg == "--sound-log") {
            if (!take(&o.soundLogPath) || o.soundLogPath.empty()) return Fail("--sound-log needs a file");
        } else if (arg == "--seconds") {
            if (!take(&v)) return Fail("--seconds needs a number");
            if (!ParseSeconds(v, &o.seconds)) return Fail("bad --seconds value '" + v + "'");
        } else if (arg == "--clock") {
            if (!take(&v)) return Fail("--clock needs a time S.MS");
            if (!ParseClock(v, &o.clockSecond, &o.clockMillisecond))
                return Fail("bad --clock value '" + v + "' (expected S.MS, seconds 0..59)");
            // A flag of its own is needed because 0.000 is a valid fixed time, which the two
            // numbers can't tell from their defaults.
            o.fixedClock = true;
        } else if (arg == "--sound") {
            if (!take(&v)) return Fail("--sound needs mixer or recorder");
            if (v == "mixer") {
                o.sound = SoundOutputKind::kMixer;
            } else if (v == "recorder") {
                o.sound = SoundOutputKind::kRecorder;
            } else {
                return Fail("bad --sound value '" + v + "' (expected mixer or recorder)");
            }
        } else {
            // No branch that calls take leads here, so i still points at the option, and the
            // message shows it as typed, with its value.
            return Fail("unknown option '" + std::string(argv[i]) + "'");
        }
    }
    // Tested after the loop so that order doesn't matter: --script may come before --headless.
    if (o.backend != Backend::kHeadless) {
        if (!o.scriptPath.empty()) return Fail("--script needs --headless");
        if (!o.captureDir.empty()) return Fail("--capture-dir needs --headless");
        if (!o.battleName.empty()) return Fail("--battle needs --headless");
    }
    *out = o;
    return 0;
}

}  // namespace host
