/*
 * Checks how the game's settings travel between the host's text store and the fields of gGame.
 * Single values are written as text with host::SettingsWrite and read back through their kSettings
 * entry, which shows the ranges, the defaults and the rule for flags. Whole sets go through
 * WriteSettings and ReadSettings, including a restart of the host on the same directory and a
 * damaged file. The store belongs to the running host, so each test starts one before touching a
 * setting, and the fixture stops it afterwards.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "battle/game_object.h"
#include "host/host.h"
#include "tests/support/headless_start.h"

namespace {

class SettingsTest : public testing::Test {
protected:
    // Returns void because ASSERT_TRUE needs that. A failed start ends only this helper, not the
    // test that called it. Passing the same directory again after a stop reopens the settings
    // stored there.
    void StartHost(const std::string& configDir = "") {
        host::Options o = testsupport::HeadlessOptions();
        o.configDir = configDir;
        ASSERT_TRUE(testsupport::StartHeadless(o));
    }
    void TearDown() override { host::Stop(); }
    static std::string TempDir() {
        std::string pattern = testing::TempDir() + "korvane-settings-XXXXXX";
        // mkdtemp replaces the XXXXXX inside the string's own buffer and returns a pointer to it,
        // so the name is copied out before the string goes away. Failure gives an empty string,
        // which callers must check.
        char* made = mkdtemp(pattern.data());
        return made ? std::string(made) : std::string();
    }
};

TEST_F(SettingsTest, FirstStartReadsEveryDefault) {
    StartHost();
    gGame = GameObject{};
    // Set away from the expected 4 and 1, so those values can only come from ReadSettings.
    gGame.gamespeed = 0;
    gGame.scrollbypen = 0;
    ReadSettings();
    EXPECT_EQ(gGame.gamespeed, 4);
    EXPECT_EQ(gGame.gamma, 2);
    EXPECT_EQ(gGame.soundvolume, 5);
    EXPECT_EQ(gGame.musicvolume, 5);
    EXPECT_EQ(gGame.musicoff, 0);
    EXPECT_EQ(gGame.soundoff, 0);
    EXPECT_EQ(gGame.forcenodrag, 0);
    EXPECT_EQ(gGame.menubypen, 1);
    EXPECT_EQ(gGame.runbydblclick, 1);
    EXPECT_EQ(gGame.scrollbypen, 1);
    EXPECT_EQ(gGame.showborder, 1);
    EXPECT_EQ(gGame.turnbypen, 0);
}

TEST_F(SettingsTest, StoredValuesOutsideTheirRangeReadAsDefaults) {
    StartHost();
    struct Case { const char* name; std::string stored; int32_t read; };
    // 300 digits, well over the 254 bytes a stored value may have. The result is the default, not
    // a number made from part of the text.
    const std::string longText(300, '3');
    // Numbers and flags treat bad text differently. An empty or non-numeric gamespeed falls back
    // to its default 4, while an empty musicoff reads 1 although its default is 0, because any
    // short text other than "0" switches a flag on.
    for (const Case& c : {Case{"gamespeed", "7", 4}, Case{"gamespeed", "-1", 4}, Case{"gamespeed", "3", 3},
                          Case{"gamespeed", "0", 0}, Case{"gamespeed", "", 4}, Case{"gamespeed", "fast", 4},
                          Case{"gamespeed", longText, 4}, Case{"gamma", "9", 2}, Case{"gamma", "4", 4},
                          Case{"soundvolume", "0", 5}, Case{"soundvolume", "1", 1}, Case{"musicvolume", "6", 5},
                          Case{"musicoff", "yes", 1}, Case{"musicoff", "0", 0}, Case{"musicoff", "", 1},
                          Case{"turnbypen", "1", 1}, Case{"menubypen", "0", 0},
                          Case{"showborder", std::string(300, '0'), 1}}) {
        SCOPED_TRACE(testing::Message() << c.name << "=" << c.stored.substr(0, 12));
        ASSERT_TRUE(host::SettingsWrite(c.name, c.stored.c_str()));
        // The comparison runs only for the entry whose name matches, so the names in the cases
        // must be spelled as in kSettings.
        for (const SettingInfo& s : kSettings)
            if (std::string(s.name) == c.name) { EXPECT_EQ(ReadSetting(s), c.read); }
    }
}

TEST_F(SettingsTest, EachNumberKeepsItsRangeEndsAndRefusesTheFirstValueBeyondThem) {
    StartHost();
    // Typed in from the table of the twelve: name, lowest, highest, default.
    struct Range { const char* name; int32_t low; int32_t high; int32_t fallback; };
    for (const Range& r : {Range{"gamespeed", 0, 4, 4}, Range{"gamma", 0, 4, 2}, Range{"soundvolume", 1, 5, 5},
                           Range{"musicvolume", 1, 5, 5}}) {
        const SettingInfo* setting = nullptr;
        for (const SettingInfo& s : kSettings)
            if (std::string(s.name) == r.name) setting = &s;
        ASSERT_NE(setting, nullptr) << r.name;
        struct Case { int32_t stored; int32_t read; };
        // A value out of range gives the default and is not clamped to the nearest end. Gamma
        // shows this on both sides: -1 and 5 read as 2, while 0 and 4 are kept. For soundvolume
        // the low side shows it, since 0 reads as 5 and not 1.
        for (const Case& c : {Case{r.low - 1, r.fallback}, Case{r.low, r.low}, Case{r.high, r.high},
                              Case{r.high + 1, r.fallback}}) {
            SCOPED_TRACE(testing::Message() << r.name << "=" << c.stored);
            ASSERT_TRUE(host::SettingsWrite(r.name, std::to_string(c.stored).c_str()));
            EXPECT_EQ(ReadSetting(*setting), c.read);
        }
    }
}

// The flag is decided by comparing the text, not by parsing a number: "00", " 0" and "-0" would
// all parse as zero, yet they read as 1.
TEST_F(SettingsTest, OnlyTheTextZeroTurnsAFlagOff) {
    StartHost();
    struct Case { const char* stored; int32_t read; };
    for (const SettingInfo& s : kSettings) {
        if (s.kind != SettingKind::kFlag) continue;
        for (const Case& c : {Case{"0", 0}, Case{"00", 1}, Case{" 0", 1}, Case{"0 ", 1}, Case{"1", 1},
                              Case{"no", 1}, Case{"-0", 1}}) {
            SCOPED_TRACE(testing::Message() << s.name << "='" << c.stored << "'");
            ASSERT_TRUE(host::SettingsWrite(s.name, c.stored));
            EXPECT_EQ(ReadSetting(s), c.read);
        }
    }
}

TEST_F(SettingsTest, ValuesOfUpTo254BytesAreKept) {
    StartHost();
    std::string text(254, 'x');
    host::SettingsWrite("probe", text.c_str());
    EXPECT_EQ(std::string(ReadRegistryString("probe", "d")), text);
    // One byte more, 255 in all, and the caller's default comes back instead of a shortened text.
    text += 'x';
    host::SettingsWrite("probe", text.c_str());
    EXPECT_STREQ(ReadRegistryString("probe", "d"), "d");
}

TEST_F(SettingsTest, RoundTripThroughTheFileStoreInTableOrder) {
    std::string dir = TempDir();
    ASSERT_FALSE(dir.empty());
    StartHost(dir);
    // The values set here differ from the defaults, so a setting that failed to be stored or read
    // would show.
    gGame.gamespeed = 1;
    gGame.gamma = 3;
    gGame.soundvolume = 2;
    gGame.musicvolume = 4;
    gGame.musicoff = 1;
    gGame.turnbypen = 1;
    gGame.showborder = 0;
    WriteSettings();
    // Stopping the host and clearing gGame leaves the directory as the only place the values can
    // come from.
    host::Stop();

    StartHost(dir);
    gGame = GameObject{};
    ReadSettings();
    EXPECT_EQ(gGame.gamespeed, 1);
    EXPECT_EQ(gGame.gamma, 3);
    EXPECT_EQ(gGame.soundvolume, 2);
    EXPECT_EQ(gGame.musicvolume, 4);
    EXPECT_EQ(gGame.musicoff, 1);
    EXPECT_EQ(gGame.turnbypen, 1);
    EXPECT_EQ(gGame.showborder, 0);
    EXPECT_EQ(gGame.menubypen, 1);
    // Every one of the twelve is stored, flags as "1" or "0".
    for (const SettingInfo& s : kSettings) {
        std::string v;
        EXPECT_TRUE(host::SettingsRead(s.name, &v)) << s.name;
        if (s.kind == SettingKind::kFlag) { EXPECT_TRUE(v == "0" || v == "1") << s.name << "=" << v; }
    }
}

TEST_F(SettingsTest, TruncatedOrGarbledFileReadsAsDefaults) {
    std::string dir = TempDir();
    ASSERT_FALSE(dir.empty());
    {
        std::ofstream f(dir + "/settings", std::ios::binary);
        f << "gamespeed=1\ngam";  // cut off mid-line
        // Written with an explicit length because the bytes begin with a zero, which would end a C
        // string at once. They complete the broken "gam" line and add a line with no name, neither
        // of which may disturb the good line before them.
        f.write("\0\xff\x01=\n==\n", 8);
        f << "soundvolume=3";
    }
    // The block above has closed the stream by now, so the whole file is on disk before the host
    // opens it.
    StartHost(dir);
    gGame = GameObject{};
    ReadSettings();
    EXPECT_EQ(gGame.gamespeed, 1);
    EXPECT_EQ(gGame.gamma, 2);
    // The last line lost its end: it is not taken.
    EXPECT_EQ(gGame.soundvolume, 5);
}

}  // namespace
