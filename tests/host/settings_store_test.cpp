// The settings store: memory before the start, a file under --config after
// it, rewritten whole and atomically, and read safely whatever the file holds.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/host.h"
#include "tests/support/headless_start.h"

namespace {

// These tests check how settings are kept, first in memory and then in a file named settings
// inside the configured folder. A typical test makes a fresh temporary folder, often puts a
// prepared file there, starts the host on it, and reads values back through the store or straight
// from disk. SettingsOpenKey comes before the reads once the host is started. Stopping and
// starting again on the same folder is how a test proves that a value really came from the file
// and not from memory.
std::string TempDir() {
    std::string dir = testing::TempDir() + "korvane-settings-XXXXXX";
    EXPECT_NE(mkdtemp(dir.data()), nullptr);
    return dir;
}

void StartWithConfig(const std::string& dir) {
    host::Options o = testsupport::HeadlessOptions();
    o.configDir = dir;
    ASSERT_TRUE(testsupport::StartHeadless(o));
}

// Binary mode keeps the bytes as they are, carriage returns and control characters included. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The two entries every folder has are left out, so an empty folder gives an empty set. A set also
// makes the order in which readdir returns names irrelevant.
std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.insert(n);
    }
    closedir(d);
    return names;
}

// The marker keeps a missing name apart from a name with an empty value. The line-end test relies
// on that: there gamma is present but empty.
std::string Read(const char* name) {
    std::string v;
    return host::SettingsRead(name, &v) ? v : "<none>";
}

TEST(HostSettingsStore, WorksInMemoryBeforeTheStartAndHeadlessWithoutConfig) {
    EXPECT_TRUE(host::SettingsOpenKey());
    EXPECT_EQ(Read("gamespeed"), "<none>");
    EXPECT_TRUE(host::SettingsWrite("gamespeed", "2"));
    EXPECT_EQ(Read("gamespeed"), "2");

    ASSERT_TRUE(testsupport::StartHeadless());
    EXPECT_TRUE(host::SettingsOpenKey());
    EXPECT_EQ(Read("gamespeed"), "<none>");   // a fresh store per run
    EXPECT_TRUE(host::SettingsWrite("gamma", "3"));
    EXPECT_EQ(Read("gamma"), "3");
}

TEST(HostSettingsStore, FirstStartCreatesTheFolderAndAnEmptyFile) {
    // Neither of the two levels below the temporary folder exists yet, so the host has to create
    // both.
    std::string dir = TempDir() + "/deeper/korvane";
    StartWithConfig(dir);
    EXPECT_TRUE(host::SettingsOpenKey());
    EXPECT_EQ(ReadFile(dir + "/settings"), "");
    EXPECT_EQ(Read("gamespeed"), "<none>");
}

TEST(HostSettingsStore, ValuesRoundTripThroughTheFileWholeAndEscaped) {
    std::string dir = TempDir();
    // The long value shows that nothing is cut at some buffer size, and the backslash in its
    // middle has to survive escaping in a long line too.
    std::string longValue(1000, 'x');
    longValue[500] = '\\';
    // This mixes a separator, the escape character, a newline, a tab, a byte above ASCII and the
    // delete character. The tilde is the last printable ASCII character and must stay unescaped.
    std::string odd = "a=b\\c\n\t\xE9\x7F~";
    StartWithConfig(dir);
    ASSERT_TRUE(host::SettingsOpenKey());
    EXPECT_TRUE(host::SettingsWrite("gamespeed", "3"));
    EXPECT_TRUE(host::SettingsWrite("musicoff", "yes"));
    EXPECT_TRUE(host::SettingsWrite("long", longValue.c_str()));
    EXPECT_TRUE(host::SettingsWrite("odd", odd.c_str()));
    // The second write of the same name must replace the line, not add another one. The text is
    // checked below for the absence of the old value.
    EXPECT_TRUE(host::SettingsWrite("gamespeed", "1"));
    host::Stop();

    std::string text = ReadFile(dir + "/settings");
    EXPECT_NE(text.find("gamespeed=1\n"), std::string::npos);
    EXPECT_EQ(text.find("gamespeed=3"), std::string::npos);
    // The equals sign inside the value stays as it is, so a reader has to split at the first one.
    // The backslash becomes \x5C, which keeps a literal backslash from being taken for the start
    // of an escape.
    EXPECT_NE(text.find("odd=a=b\\x5Cc\\x0A\\x09\\xE9\\x7F~\n"), std::string::npos);
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << static_cast<int>(c);
    // Only the file itself: the temporary file went away with the rename.
    EXPECT_EQ(Listing(dir), std::set<std::string>{"settings"});

    StartWithConfig(dir);
    ASSERT_TRUE(host::SettingsOpenKey());
    EXPECT_EQ(Read("gamespeed"), "1");
    EXPECT_EQ(Read("musicoff"), "yes");
    EXPECT_EQ(Read("long"), longValue);
    EXPECT_EQ(Read("odd"), odd);
}

TEST(HostSettingsStore, DamagedFilesReadAsWhatIsWholeInThem) {
    struct Case {
        std::string file;
        const char* gamespeed;
        const char* gamma;
    };
    std::string garbage;
    // The formula gives fixed bytes, so a failure can be repeated. The factor is odd, so each run
    // of 256 bytes holds every byte value once, newlines and zeros included.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) & 0xFF);
    // A line counts only if it is whole: ended by a newline, with a proper name, complete
    // two-digit escapes and no raw control bytes. In the junk case gamespeed=\x3 is dropped and
    // the later gamespeed=2 holds. The last case is built from std::string parts because a plain
    // literal would end at the zero byte.
    for (const Case& c : {
             Case{"gamespeed=3\ngamma=4\n", "3", "4"},
             Case{"gamespeed=3\ngamma=4", "3", "<none>"},     // cut off in the last line
             Case{"gamespeed=3\ngam", "3", "<none>"},
             Case{"", "<none>", "<none>"},
             Case{garbage, "<none>", "<none>"},
             Case{"junk\n=5\ngamma=\\xZZ\ngamespeed=\\x3\ngamma=\x01\nspace gamma=1\ngamespeed=2\n", "2", "<none>"},
             Case{std::string("gamespeed=1") + '\0' + "\ngamma=2\n", "<none>", "2"},
         }) {
        SCOPED_TRACE(c.file.substr(0, 40));
        std::string dir = TempDir();
        std::ofstream(dir + "/settings", std::ios::binary) << c.file;
        StartWithConfig(dir);
        EXPECT_TRUE(host::SettingsOpenKey());
        EXPECT_EQ(Read("gamespeed"), c.gamespeed);
        EXPECT_EQ(Read("gamma"), c.gamma);
        // A write over a damaged file keeps what was whole and adds the new value.
        EXPECT_TRUE(host::SettingsWrite("soundoff", "1"));
        // The restart forces the values to be read from the rewritten file.
        host::Stop();
        StartWithConfig(dir);
        EXPECT_EQ(Read("soundoff"), "1");
        EXPECT_EQ(Read("gamespeed"), c.gamespeed);
        host::Stop();
    }
}

TEST(HostSettingsStore, LineEndsOfEitherKindAreAccepted) {
    struct Case {
        std::string file;
        const char* gamespeed;
        const char* gamma;
    };
    // One carriage return before the newline belongs to the line end. A second one stays in the
    // value as a raw control byte, so that gamespeed line is dropped. A carriage return alone ends
    // nothing, so gamma=1 in the last case is an unfinished line.
    for (const Case& c : {
             Case{"gamespeed=3\r\ngamma=1\r\n", "3", "1"},
             Case{"gamespeed=3\r\ngamma=1\n", "3", "1"},
             Case{"gamespeed=3\r\r\ngamma=\r\n", "<none>", ""},   // only one CR is a line end
             Case{"gamespeed=3\r\ngamma=1\r", "3", "<none>"},      // the last line is cut off
         }) {
        SCOPED_TRACE(c.file);
        std::string dir = TempDir();
        std::ofstream(dir + "/settings", std::ios::binary) << c.file;
        StartWithConfig(dir);
        EXPECT_TRUE(host::SettingsOpenKey());
        EXPECT_EQ(Read("gamespeed"), c.gamespeed);
        EXPECT_EQ(Read("gamma"), c.gamma);
        host::Stop();
    }
}

TEST(HostSettingsStore, TheFileIsReadOncePerStartAndAgainBeforeEachWrite) {
    std::string dir = TempDir();
    std::ofstream(dir + "/settings", std::ios::binary) << "gamespeed=3\n";
    StartWithConfig(dir);
    ASSERT_TRUE(host::SettingsOpenKey());
    EXPECT_EQ(Read("gamespeed"), "3");
    // Changed behind the running game: the values read at the start stay.
    std::ofstream(dir + "/settings", std::ios::binary) << "gamespeed=1\ngamma=4\n";
    // Opening the key again within the same run does not read the file again.
    ASSERT_TRUE(host::SettingsOpenKey());
    EXPECT_EQ(Read("gamespeed"), "3");
    EXPECT_EQ(Read("gamma"), "<none>");
    // A write reads the file first, so it keeps what the file holds now.
    EXPECT_TRUE(host::SettingsWrite("soundoff", "1"));
    // The reread also replaces the values in memory, so a write can change what other names
    // return.
    EXPECT_EQ(Read("gamespeed"), "1");
    EXPECT_EQ(Read("gamma"), "4");
    // Lines already in the file keep their order and the new name goes to the end.
    EXPECT_EQ(ReadFile(dir + "/settings"), "gamespeed=1\ngamma=4\nsoundoff=1\n");
}

TEST(HostSettingsStore, AnOversizedFileReadsAsEmptyWithOneLine) {
    struct Case {
        size_t bytes;
        bool kept;
    };
    // The limit is inclusive: 65536 bytes are read and 65537 are not. The 4 MiB case lies far
    // beyond it.
    for (const Case& c : {Case{64 * 1024, true}, Case{64 * 1024 + 1, false}, Case{4 << 20, false}}) {
        SCOPED_TRACE(c.bytes);
        std::string text = "gamespeed=3\n";
        std::string filler = "x=" + std::string(98, 'y') + "\n";
        while (text.size() + filler.size() < c.bytes) text += filler;
        // The loop leaves at least one byte free, so the subtraction cannot go below zero. For
        // 65536 bytes it stops at 12 + 648 x 101 = 65460, and 75 letters and a newline fill the
        // remaining 76. That last line has no equals sign and sets nothing.
        text += std::string(c.bytes - text.size() - 1, 'z') + "\n";
        ASSERT_EQ(text.size(), c.bytes);
        std::string dir = TempDir();
        std::ofstream(dir + "/settings", std::ios::binary) << text;
        StartWithConfig(dir);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(host::SettingsOpenKey());
        EXPECT_EQ(Read("gamespeed"), c.kept ? "3" : "<none>");
        // The second opening lies inside the capture on purpose: the text compared below holds the
        // message once, so it must not be repeated.
        EXPECT_TRUE(host::SettingsOpenKey());
        std::string said = testing::internal::GetCapturedStderr();
        if (c.kept) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said, "korvane: " + dir + "/settings is larger than 64 KB; using the default settings\n");
        }
        host::Stop();
    }
}

TEST(HostSettingsStore, ASettingsFileThatIsNoRegularFileReadsAsDefaults) {
    std::string dir = TempDir();
    // Opening a pipe for reading normally blocks until a writer appears, and here none ever does.
    // The host therefore has to notice the file type without waiting.
    ASSERT_EQ(mkfifo((dir + "/settings").c_str(), 0600), 0);
    alarm(20);   // a read that waits for a writer ends the test here
    StartWithConfig(dir);
    // Unlike an oversized file, this makes the opening itself fail, while reads still answer as
    // for an empty store.
    EXPECT_FALSE(host::SettingsOpenKey());
    EXPECT_EQ(Read("gamespeed"), "<none>");
    // The alarm belongs to the whole process, so it is cancelled before it can end a later test.
    alarm(0);
    host::Stop();
}

}  // namespace
