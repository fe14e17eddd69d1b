// Palette loading into the display's format, the battle's light levels and
// the gamma correction.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "battle/game_object.h"
#include "platform/palette.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/pal_writer.h"

namespace {

using drawtest::Fields565;

// Entries not listed stay black, because the array is value-initialised. The tests rely on this
// when they expect 0 from an index they never set.
datakit::PaletteColours Colours(std::initializer_list<std::pair<int, datakit::Rgb>> entries) {
    datakit::PaletteColours p{};
    for (const auto& [index, rgb] : entries) p[static_cast<size_t>(index)] = rgb;
    return p;
}

// The archive is loaded once and the display format changes between passes, so LoadPalette has to
// convert at load time by the format then in force. Each pass overwrites slot 40. Entry 1 tells
// the formats apart: green 4 survives as 4 >> 2 = 1 in a six-bit field but becomes 4 >> 3 = 0 in a
// five-bit one, hence 0x0821 against 0x0401.
TEST(LoadPalette, ConvertsToTheDisplayFormat) {
    datakit::DemoSet set;
    set.main.Add("test.pal", datakit::BuildPal(Colours({{0, {255, 255, 255}}, {1, {8, 4, 8}}, {2, {255, 0, 0}},
                                                         {3, {0, 255, 0}}, {4, {0, 0, 255}}})));
    drawtest::LoadArchives(set);
    struct Case {
        uint32_t format;
        uint32_t white, small, red, green, blue;
    };
    const Case cases[] = {
        {kDisplayFormat565, 0xFFFF, 0x0821, 0xF800, 0x07E0, 0x001F},
        {kDisplayFormat555, 0x7FFF, 0x0401, 0x7C00, 0x03E0, 0x001F},
        {kDisplayFormat555 | kDisplayFormat565, 0x7FFF, 0x0401, 0x7C00, 0x03E0, 0x001F},   // 555 wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        drawtest::UseDisplayFormat(c.format);
        // The entry was added as "test.pal", so this also requires the lookup to ignore case.
        LoadPalette("TEST.PAL", 40);
        const auto& p = gPalettes[40].colours;
        EXPECT_EQ(p[0], c.white);
        EXPECT_EQ(p[1], c.small);
        EXPECT_EQ(p[2], c.red);
        EXPECT_EQ(p[3], c.green);
        EXPECT_EQ(p[4], c.blue);
        EXPECT_EQ(p[5], 0u);
    }
}

TEST(LoadPalette, MissingShortOrUnsupportedLeavesTheSlot) {
    datakit::DemoSet set;
    datakit::Bytes full = datakit::BuildPal(Colours({{0, {255, 255, 255}}}));
    // One byte short of the 768 that 256 RGB triples take, which is enough for the load to be
    // refused.
    datakit::Bytes shortPal(full.begin(), full.end() - 1);
    datakit::Bytes longPal = full;
    // The added bytes are non-zero, so reading from the wrong end of the data would show up in
    // entry 255, which has to stay black.
    longPal.resize(800, 0x77);
    set.main.Add("short.pal", shortPal);
    set.main.Add("long.pal", longPal);
    set.main.Add("full.pal", full);
    drawtest::LoadArchives(set);
    drawtest::UseDisplayFormat(kDisplayFormat565);

    // This marker is a value none of the files would produce, so any write to the slot by a
    // refused load is visible.
    gPalettes[7].colours.fill(0x1234);
    LoadPalette("short.pal", 7);
    LoadPalette("nothere.pal", 7);
    for (uint32_t c : gPalettes[7].colours) ASSERT_EQ(c, 0x1234u);

    drawtest::UseDisplayFormat(0x10);   // neither 555 nor 565
    LoadPalette("full.pal", 7);
    EXPECT_EQ(gPalettes[7].colours[0], 0x1234u);

    drawtest::UseDisplayFormat(kDisplayFormat565);
    LoadPalette("long.pal", 7);   // the first 768 bytes count
    EXPECT_EQ(gPalettes[7].colours[0], 0xFFFFu);
    EXPECT_EQ(gPalettes[7].colours[255], 0u);

    LoadPalette("full.pal", 55);   // past the slots: nothing, and no write out of bounds
    // A negative slot is refused like one past the end. No expectation follows, since these two
    // calls only have to return without touching memory outside the array.
    LoadPalette("full.pal", -1);
}

// Builds the files LoadBattlePalettes reads, plus "other.pal", which it does not load and which a
// test puts in a slot of its own. The component 224 is handy in 565: it gives 224 >> 3 = 28 in red
// and blue and 224 >> 2 = 56 in green.
datakit::DemoSet BattlePalettes(uint8_t menuRed) {
    datakit::DemoSet set;
    set.main.Add("tactical.pal", datakit::BuildPal(Colours({{0, {255, 255, 255}}, {1, {224, 128, 64}}})));
    set.main.Add("menu.pal", datakit::BuildPal(Colours({{0, {menuRed, 0, 0}}})));
    for (const char* name : {"enemystp.pal", "endmiss.pal", "twonone.pal", "scanner.pal"}) {
        set.main.Add(name, datakit::BuildPal(Colours({{0, {224, 224, 224}}})));
    }
    set.main.Add("other.pal", datakit::BuildPal(Colours({{0, {224, 0, 0}}})));
    return set;
}

TEST(LoadBattlePalettes, TwentyLightLevels) {
    drawtest::LoadArchives(BattlePalettes(224));
    drawtest::UseDisplayFormat(kDisplayFormat565);
    // gGame outlives a single test, so the gamma is set here rather than assumed. Any other
    // setting would shift the fields checked below.
    gGame.gamma = 3;   // no correction
    LoadBattlePalettes();
    struct Level {
        int level;
        uint32_t red, green, blue;   // of the white entry
    };
    // f = 2 / (0.07 i^2 + 2), each field truncated.
    const Level levels[] = {{0, 31, 63, 31}, {1, 29, 60, 29}, {2, 27, 55, 27}, {5, 16, 33, 16},
                            {10, 6, 14, 6},  {18, 2, 5, 2},   {19, 0, 0, 0}};
    for (const Level& l : levels) {
        SCOPED_TRACE(l.level);
        // The levels occupy slots 18 to 37, with the unchanged palette at 18.
        EXPECT_EQ(gPalettes[static_cast<size_t>(18 + l.level)].colours[0], Fields565(l.red, l.green, l.blue));
    }
    // Entry 1 is (28, 32, 8): level 1 gives (27, 30, 7).
    EXPECT_EQ(gPalettes[18].colours[1], Fields565(28, 32, 8));
    EXPECT_EQ(gPalettes[19].colours[1], Fields565(27, 30, 7));
    for (uint32_t c : gPalettes[37].colours) ASSERT_EQ(c, 0u);
    EXPECT_EQ(gPalettes[1].colours[0], Fields565(28, 0, 0));
    EXPECT_EQ(gPalettes[16].colours[0], Fields565(28, 56, 28));
}

// Each field is divided by a factor q chosen by the gamma setting, truncated, and capped at the
// largest value the field holds. A setting below 3 brightens and 4 darkens: with q = 1.1, fields
// 28, 50 and 3 become 25, 45 and 2.
TEST(ApplyGammaToPalettes, FieldByFieldAndCapped) {
    drawtest::UseDisplayFormat(kDisplayFormat565);
    struct Case {
        int gamma;
        uint32_t in, out;
    };
    const Case cases[] = {
        {3, Fields565(28, 50, 3), Fields565(28, 50, 3)},     // q = 1.0
        {3, 0xFFFF, 0xFFFF},
        {0, Fields565(28, 50, 3), Fields565(31, 63, 4)},     // 40 and 71 capped, 3 / 0.7 = 4
        {4, Fields565(28, 50, 3), Fields565(25, 45, 2)},
        {2, Fields565(9, 9, 9), Fields565(10, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gamma);
        gGame.gamma = c.gamma;
        // Every slot gets the same colour and every slot is checked afterwards, because the
        // correction covers the whole array and not just the battle's palettes.
        for (Palette& p : gPalettes) p.colours.fill(c.in);
        ApplyGammaToPalettes();
        for (const Palette& p : gPalettes) ASSERT_EQ(p.colours[200], c.out);
    }
    // A 555 display keeps green within 5 bits.
    drawtest::UseDisplayFormat(kDisplayFormat555);
    gGame.gamma = 0;
    // 28 / 0.7 = 40 goes over the five-bit limit in all three fields. Without the 31 cap on green,
    // its overflow would run into the red bits.
    gPalettes[3].colours.fill(28u << 10 | 28u << 5 | 28u);
    ApplyGammaToPalettes();
    EXPECT_EQ(gPalettes[3].colours[0], 31u << 10 | 31u << 5 | 31u);
}

// ApplyGammaToPalettes works in place, so correcting a slot twice darkens it twice. The battle
// slots escape this because each call loads them afresh before the correction, while slot 40 keeps
// the result of the first call and is divided again: 28, then 25, then 22.
TEST(LoadBattlePalettes, ASecondCallCorrectsOnlyTheSlotsItDidNotReload) {
    drawtest::LoadArchives(BattlePalettes(224));
    drawtest::UseDisplayFormat(kDisplayFormat565);
    gGame.gamma = 4;
    LoadPalette("other.pal", 40);   // red field 28, not a battle slot
    LoadBattlePalettes();
    // These are copies, since the second call rewrites the slots they are compared with.
    const Palette battle = gPalettes[18];
    const Palette menu = gPalettes[1];
    const Palette level1 = gPalettes[19];
    EXPECT_EQ(gPalettes[40].colours[0], Fields565(25, 0, 0));
    LoadBattlePalettes();
    EXPECT_EQ(gPalettes[18].colours, battle.colours);
    EXPECT_EQ(gPalettes[1].colours, menu.colours);
    EXPECT_EQ(gPalettes[19].colours, level1.colours);
    EXPECT_EQ(gPalettes[40].colours[0], Fields565(22, 0, 0));   // 25 / 1.1
    EXPECT_EQ(gPalettes[1].colours[0], Fields565(25, 0, 0));
}

// Matches the name exactly, case included, and returns nullptr when there is no such entry. The
// pointer refers into the archive, so it is good only while the archive lives and its entries are
// not changed.
const datakit::Bytes* FindEntry(const datakit::ArchiveWriter& archive, const std::string& name) {
    for (const auto& e : archive.entries) {
        if (e.name == name) return &e.bytes;
    }
    return nullptr;
}

TEST(DemoArt, EveryPaletteTheGameLoadsByName) {
    datakit::DemoSet set;
    datakit::AddDemoArt(set);
    for (const char* name :
         {"all_btn.pal", "badend.pal", "base.pal", "baseat.pal", "baseinfo.pal", "bbuild.pal", "buy_sell.pal",
          "cic.pal", "earth100.pal", "earth_n.pal", "endmiss.pal", "enemystp.pal", "fade.pal", "funding.pal",
          "goodend.pal", "manuf.pal", "mapbits.pal", "menu.pal", "plane.pal", "psi.pal", "radar.pal",
          "research.pal", "river.pal", "scanner.pal", "soldier.pal", "startg.pal", "tactical.pal", "titles.pal",
          "transfer.pal", "twonone.pal", "zavflash.pal", "zavs.pal"}) {
        SCOPED_TRACE(name);
        const datakit::Bytes* bytes = FindEntry(set.main, name);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes->size(), 768u);
    }
    // The light levels need bright colours and dark ones to show.
    const datakit::Bytes& tactical = *FindEntry(set.main, "tactical.pal");
    // Starts at the largest possible sum, 765, so the first entry examined replaces it.
    int brightest = 0, darkest = 255 * 3;
    // Begins at byte 3, which leaves entry 0 out of the measurement.
    for (size_t i = 3; i < 768; i += 3) {
        int sum = tactical[i] + tactical[i + 1] + tactical[i + 2];
        brightest = std::max(brightest, sum);
        darkest = std::min(darkest, sum);
    }
    EXPECT_GE(brightest, 600);
    EXPECT_LE(darkest, 60);
    // The scanner's nine cycled entries are nine different colours.
    const datakit::Bytes& scanner = *FindEntry(set.main, "scanner.pal");
    // Equal colours collapse into one element of the set, so its size is the number of distinct
    // ones.
    std::set<std::tuple<int, int, int>> cycled;
    for (int i : {28, 14, 15, 16, 18, 19, 20, 22, 24}) {
        cycled.insert({scanner[3 * i], scanner[3 * i + 1], scanner[3 * i + 2]});
    }
    EXPECT_EQ(cycled.size(), 9u);
    for (const char* name : {"font.spr", "fontsize.dat", "startg.pad", "enemystp.pad", "endmiss.pad"}) {
        EXPECT_NE(FindEntry(set.main, name), nullptr) << name;
    }
}

}  // namespace
