// The headless input script: what it accepts, what it rejects (with the
// line), and the input it turns into: pen, keys with repeat, focus, close.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/headless_start.h"

namespace {

using host::MessageType;

// One message reduced to what the tests compare. For a key, a is the key code and b is 0; for
// other types they are x and y. The time is the headless clock when the message was handed out.
struct Seen {
    uint64_t at;
    MessageType type;
    int a;
    int b;
    bool repeat;

    // Lets EXPECT_EQ compare whole vectors, so a missing, extra or misplaced message fails.
    bool operator==(const Seen& o) const {
        return at == o.at && type == o.type && a == o.a && b == o.b && repeat == o.repeat;
    }
};

// Makes a failed comparison readable. GoogleTest finds it because it stands in the same namespace
// as Seen.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{" << s.at << ", type " << static_cast<int>(s.type) << ", " << s.a << ", " << s.b
               << (s.repeat ? ", repeat}" : "}");
}

// Every message until the close, which the end of the script brings.
std::vector<Seen> RunToClose() {
    std::vector<Seen> out;
    host::Message m;
    while (host::GetMessage(&m)) {
        // The close itself is left out of the result.
        if (m.type == MessageType::kClose) break;
        bool key = m.type == MessageType::kKeyDown || m.type == MessageType::kKeyUp;
        // The clock is read after GetMessage has returned, when it has already advanced to the
        // time of this message.
        out.push_back(Seen{host::headless::Now(), m.type, key ? m.key : m.x, key ? 0 : m.y, m.repeat});
    }
    return out;
}

void StartHeadless(int w = 240, int h = 320) {
    // ASSERT needs a function returning void, so this helper cannot hand back success; a failure
    // is recorded in the running test.
    ASSERT_TRUE(testsupport::StartHeadless(testsupport::HeadlessOptions(w, h), testsupport::kWindow));
}

// Makes a fresh folder and returns a path inside it; the file itself is left for the test to
// write.
std::string TempPath(const std::string& name) {
    std::string dir = testing::TempDir() + "korvane-script-XXXXXX";
    EXPECT_NE(mkdtemp(dir.data()), nullptr);
    return dir + "/" + name;
}

TEST(HostScript, AcceptsEveryCommandAndRejectsBadLinesWithTheirNumber) {
    StartHeadless();
    std::string error;
    // One text covers the accepted forms: blank lines, comments on their own or trailing,
    // indentation, and key names in either case. Points off the screen are valid too, as clamping
    // happens when the line runs. The time limits are inclusive, 60000 for wait-raise and
    // 100000000 for wait.
    EXPECT_TRUE(host::headless::AddScript("# a comment\n\n  wait 0\ntap 1 2\ndown -4 9999\nmove 3 4   # trailing\nup\n"
                                          "key up\nkeydown Start\nkeyup start\nkey A\nkey b\nkey C\nkey left\n"
                                          "key right\nkey down\nfocus off\nfocus on\ncapture frame_1.png\n"
                                          "wait-raise 0\nwait-raise 60000\nwait 100000000\nclose\n",
                                          &error))
        << error;

    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"wait 10\njump 3", "line 2: unknown command 'jump'"},
             Case{"tap 1", "line 1: 'tap' needs 2 argument(s)"},
             Case{"wait 5\n\nup now", "line 3: too many arguments for 'up'"},
             Case{"wait -1", "line 1: bad time '-1' (milliseconds)"},
             Case{"wait ten", "line 1: bad time 'ten' (milliseconds)"},
             Case{"wait 100000001", "line 1: bad time '100000001' (milliseconds)"},
             // Real time: a script never holds a run longer than a minute per line.
             Case{"wait-raise 60001", "line 1: bad time '60001' (milliseconds, at most 60000)"},
             Case{"wait-raise 100000000", "line 1: bad time '100000000' (milliseconds, at most 60000)"},
             Case{"move 1 y", "line 1: bad point '1 y'"},
             Case{"key Q", "line 1: unknown key 'Q' (up down left right A B C Start)"},
             Case{"focus maybe", "line 1: focus takes on or off, not 'maybe'"},
             Case{"capture frame", "line 1: capture needs a file name NAME.png, not 'frame'"},
             Case{"capture ../x.png", "line 1: capture needs a file name NAME.png, not '../x.png'"},
         }) {
        SCOPED_TRACE(c.text);
        // Without this, a call that failed to set the message could pass with the one from an
        // earlier case.
        error.clear();
        EXPECT_FALSE(host::headless::AddScript(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostScript, BadOrMissingScriptFileStopsTheStartWithOneLine) {
    std::string path = TempPath("script.txt");
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the start reads it.
    std::ofstream(path) << "wait 10\ntap 3 4\njump\n";
    host::Options o = testsupport::HeadlessOptions();
    o.scriptPath = path;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(host::Start(o));
    // The whole of stderr is compared, so a second line of output would fail as well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "korvane: " + path + ":3: unknown command 'jump'\n");

    // A folder is no script, though it opens.
    std::string folder = path.substr(0, path.rfind('/'));
    // A missing file and a folder give the same message, with the path printed as it was passed,
    // final slash included.
    for (const std::string& bad : {path + ".missing", folder, folder + "/"}) {
        SCOPED_TRACE(bad);
        o.scriptPath = bad;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(host::Start(o));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "korvane: " + bad + ": cannot read the script\n");
    }
}

TEST(HostScript, PenIsClampedToTheScreenAndUnseenWhileUp) {
    for (auto [w, h] : {std::pair{240, 320}, std::pair{640, 480}}) {
        SCOPED_TRACE(w);
        StartHeadless(w, h);
        // The first move and up come with the pen raised and give no message. The press at (-5,
        // 100000) lands on (0, h - 1), and the move to (100000, -3) on (w - 1, 0). The up takes
        // the last position. The move to (10, 10) is again unseen, and tap gives down and up at
        // the same time.
        ASSERT_TRUE(host::headless::AddScript("move 5 5\nup\ndown -5 100000\nwait 10\nmove 100000 -3\nup\n"
                                              "move 10 10\nwait 10\ntap 20 30",
                                              nullptr));
        int r = w - 1, b = h - 1;
        EXPECT_EQ(RunToClose(), (std::vector<Seen>{
                                    {0, MessageType::kPenDown, 0, b, false},
                                    {10, MessageType::kPenMove, r, 0, false},
                                    {10, MessageType::kPenUp, r, 0, false},
                                    {20, MessageType::kPenDown, 20, 30, false},
                                    {20, MessageType::kPenUp, 20, 30, false},
                                }));
        host::Stop();
    }
}

TEST(HostScript, HeldKeyRepeatsAfterHalfASecondThenEveryTenth) {
    StartHeadless();
    // The first key repeats at 500, 600 and 700 and is released at 750, before the next one is due
    // at 800. Key A goes down and up at once, so the long wait brings no repeats. B is held for
    // exactly 500 ms: its first repeat and its release both fall at 2250, and the release wins.
    ASSERT_TRUE(host::headless::AddScript("keydown up\nwait 750\nkeyup up\nkey A\nwait 1000\nkeydown B\nwait 500\n"
                                          "keyup B",
                                          nullptr));
    const int up = host::kVkUp, a = host::kVkA, b = host::kVkB;
    EXPECT_EQ(RunToClose(), (std::vector<Seen>{
                                {0, MessageType::kKeyDown, up, 0, false},
                                {500, MessageType::kKeyDown, up, 0, true},
                                {600, MessageType::kKeyDown, up, 0, true},
                                {700, MessageType::kKeyDown, up, 0, true},
                                {750, MessageType::kKeyUp, up, 0, false},
                                {750, MessageType::kKeyDown, a, 0, false},
                                {750, MessageType::kKeyUp, a, 0, false},
                                {1750, MessageType::kKeyDown, b, 0, false},
                                {2250, MessageType::kKeyUp, b, 0, false},
                            }));
}

TEST(HostScript, HideAndShowBringFocusLossAndGainOnce) {
    StartHeadless();
    // Neither the second hide nor the second show changes the focus, so each pair gives a single
    // message. Both messages wait in the queue until the loop below fetches them.
    host::HideMainWindow();
    host::HideMainWindow();
    host::ShowMainWindow();
    host::ShowMainWindow();
    // The first line asks for the focus the window already has and adds nothing. The real changes
    // come at 5 and 10 ms, with the close at 10 too.
    ASSERT_TRUE(host::headless::AddScript("focus on\nwait 5\nfocus off\nfocus off\nwait 5\nfocus on\nclose", nullptr));
    std::vector<MessageType> seen;
    host::Message m;
    // The count is tested first, so a sixth message is never fetched and the clock stays where the
    // close left it.
    for (int i = 0; i < 5 && host::GetMessage(&m); ++i) seen.push_back(m.type);
    EXPECT_EQ(seen, (std::vector<MessageType>{MessageType::kFocusLost, MessageType::kFocusGained,
                                              MessageType::kFocusLost, MessageType::kFocusGained,
                                              MessageType::kClose}));
    EXPECT_EQ(host::headless::Now(), 10u);
}

TEST(HostScript, ScriptThatRanOutClosesOnceAndTheLoopEndsWhenNothingIsLeft) {
    std::string path = TempPath("script.txt");
    // The explicit close comes at 30 ms and the script runs out at 40, where a script without one
    // would be given its close.
    std::ofstream(path) << "wait 30\nclose\nwait 10\n";
    host::Options o = testsupport::HeadlessOptions();
    o.scriptPath = path;
    ASSERT_TRUE(testsupport::StartHeadless(o, testsupport::kWindow));
    host::Message m;
    ASSERT_TRUE(host::GetMessage(&m));
    EXPECT_EQ(m.type, MessageType::kClose);
    EXPECT_EQ(host::headless::Now(), 30u);
    // A game that ignores the close: no timer, no script left, nothing else comes.
    EXPECT_FALSE(host::GetMessage(&m));
    EXPECT_EQ(host::headless::Now(), 40u);
}

}  // namespace
