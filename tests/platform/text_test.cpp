// Text widths, colours with the gamma and the end-of-battle fade, glyph
// drawing in the demo font, and fonts whose data falls short.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "battle/game_object.h"
#include "platform/game_data.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/font_art.h"
#include "tools/datakit/spr_writer.h"
#include "tools/datakit/text_writer.h"

namespace {

using drawtest::Fields565;

// Puts the font set in an emptied sprite bank. The frame total is read before LoadSet adds to it,
// so it is the index of the set's first frame, and BuildIndex comes last, once the frames are in.
void LoadFont(const char* setName = "font") {
    gSpriteBank.Reset();
    gSpriteBank.namedFirstFrames[kFirstFont] = gSpriteBank.frameTotal;
    gSpriteBank.LoadSet(setName);
    gSpriteBank.BuildIndex();
}

uint16_t* Back() { return reinterpret_cast<uint16_t*>(gBackBuffer->pixels); }
// Zeroes all 240 x 320 pixels, so that any nonzero pixel found afterwards was drawn by the call
// under test.
void ClearBack() { std::fill_n(Back(), 240 * 320, uint16_t{0}); }

TEST(GetTextWidth, SumsTheAdvanceWidths) {
    std::array<int8_t, 256> widths{};
    widths['a'] = 5;
    widths['b'] = 6;
    widths['c'] = -1;
    widths[200] = 9;
    datakit::DemoSet set;
    set.main.Add("fontsize.dat", datakit::BuildFontSizeDat(widths));
    drawtest::LoadArchives(set);
    EXPECT_EQ(GetTextWidth(""), 0);
    // 5 + 6 - 1 = 10: a negative width takes the pen back instead of being dropped.
    EXPECT_EQ(GetTextWidth("abc"), 10);
    // 0xC8 is 200, which a signed char would turn into -56, an index before the table.
    EXPECT_EQ(GetTextWidth("\xC8"), 9);   // codes are unsigned
    EXPECT_EQ(GetTextWidth(nullptr), 0);
}

TEST(GetTextWidth, ShortWidthTableCountsZeroPastItsEnd) {
    std::array<int8_t, 256> widths{};
    widths.fill(4);
    datakit::Bytes bytes = datakit::BuildFontSizeDat(widths);
    // The cut leaves 'a' its width of 4, while 'e' and 0xFF lie past the end and count zero
    // instead of reading beyond the data.
    bytes.resize(100);
    datakit::DemoSet set;
    set.main.Add("fontsize.dat", bytes);
    drawtest::LoadArchives(set);
    EXPECT_EQ(GetTextWidth("aa"), 8);     // 'a' is 97
    EXPECT_EQ(GetTextWidth("ee"), 0);     // 'e' is 101
    EXPECT_EQ(GetTextWidth("\xFF"), 0);
}

TEST(SetTextColours, GammaFadeAndFormat) {
    drawtest::UseDisplayFormat(kDisplayFormat565);
    struct Case {
        const char* what;
        int gamma, fade;
        std::array<int, 6> rgb;
        uint32_t text, shadow;
    };
    // The expected fields follow from the division and then the 565 packing. With the counter at
    // 1, 255 / 6 = 42, kept as 42 >> 3 = 5 for red and blue and 42 >> 2 = 10 for green. With the
    // counter at 10 nothing is divided, so a shadow of 90 gives 11, 22, 11. Gamma 3 leaves the
    // values as they are.
    const Case cases[] = {
        {"gamma 3, no fade", 3, 0, {255, 255, 255, 0, 0, 0}, 0xFFFF, 0},
        {"fade counter 1 divides by 6", 3, 1, {255, 255, 255, 0, 0, 0}, Fields565(5, 10, 5), 0},
        {"fade counter 10 divides by 1", 3, 10, {255, 255, 255, 90, 90, 90}, 0xFFFF, Fields565(11, 22, 11)},
        {"fade counter 4 divides by 4", 3, 4, {255, 255, 255, 0, 0, 0}, Fields565(7, 15, 7), 0},
        {"a counter past 12 never divides by 0", 3, 13, {255, 255, 255, 0, 0, 0}, 0xFFFF, 0},
        {"gamma 0 brightens, capped", 0, 0, {224, 100, 16, 8, 4, 8}, Fields565(31, 35, 2), Fields565(1, 1, 1)},
        {"gamma 4 darkens", 4, 0, {224, 100, 16, 0, 0, 0}, Fields565(25, 22, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gGame.gamma = c.gamma;
        gGame.fadeCounter = c.fade;
        SetTextColours(c.rgb[0], c.rgb[1], c.rgb[2], c.rgb[3], c.rgb[4], c.rgb[5]);
        // Text goes to entry 33 and shadow to entry 27 of palette 2, the two indices the glyph
        // pixels use.
        EXPECT_EQ(gPalettes[2].colours[33], c.text);
        EXPECT_EQ(gPalettes[2].colours[27], c.shadow);
    }
    // Back to no fade and neutral gamma, since both are globals that outlive this test.
    gGame.fadeCounter = 0;
    gGame.gamma = 3;
    drawtest::UseDisplayFormat(kDisplayFormat555);
    // A marker that is not white in either format: finding it unchanged shows that the call leaves
    // the entry alone when the display is 555.
    gPalettes[2].colours[33] = 0x1111;
    SetTextColours(255, 255, 255, 0, 0, 0);
    EXPECT_EQ(gPalettes[2].colours[33], 0x1111u);
}

TEST(DrawText, DemoGlyphsInTheTextColours) {
    datakit::DemoSet set;
    datakit::AddDemoArt(set);
    drawtest::LoadArchives(set);
    drawtest::UseDisplayFormat(kDisplayFormat565);
    gGame.gamma = 3;
    LoadFont();
    // Pure red text and pure blue shadow pack to 0xF800 and 0x001F, so the two kinds of pixel can
    // be counted apart.
    SetTextColours(255, 0, 0, 0, 0, 255);
    gGame.spritePaletteBase = 18;
    ClearBack();
    DrawText(10, 20, "I");
    EXPECT_EQ(gGame.spritePaletteBase, 18);   // restored
    // "I" is three columns wide; its top bar starts on the cap row.
    int text = 0, shadow = 0;
    for (int i = 0; i < 240 * 320; ++i) {
        text += Back()[i] == 0xF800;
        shadow += Back()[i] == 0x001F;
        ASSERT_TRUE(Back()[i] == 0 || Back()[i] == 0xF800 || Back()[i] == 0x001F) << i;
    }
    // Two bars of three pixels and a stem of five between them, 11 in all.
    EXPECT_EQ(text, 3 + 5 + 3);
    EXPECT_GT(shadow, 0);
    EXPECT_EQ(Back()[(20 + datakit::kFontCapTop) * 240 + 10], 0xF800);
    // Three columns of ink and one of space, which puts the second "I" of the next string at
    // column 10 + 4 = 14.
    EXPECT_EQ(GetTextWidth("I"), 4);
    // The pen moves by the widths: "II" repeats the glyph 4 pixels on.
    ClearBack();
    DrawText(10, 20, "II");
    EXPECT_EQ(Back()[(20 + datakit::kFontCapTop) * 240 + 14], 0xF800);
    gSpriteBank.Free();
}

TEST(DrawText, EveryPrintableCharacterHasItsOwnGlyph) {
    datakit::FontArt font = datakit::BuildDemoFont();
    // Glyphs are told apart by a hash of their pixels.
    auto hashOf = [](const std::vector<uint8_t>& pixels) {
        // Each pixel is mixed in by xor and multiply, so the order of pixels matters as well as
        // their values; the unsigned product simply wraps.
        uint64_t h = 1469598103934665603ull;
        for (uint8_t p : pixels) h = (h ^ p) * 1099511628211ull;
        return h ^ pixels.size();
    };
    std::set<uint64_t> seen;
    // Codes 33 to 126; the space, 32, is left out because it has no ink and would fail the checks
    // below.
    for (int c = 33; c < 127; ++c) {
        SCOPED_TRACE(static_cast<char>(c));
        const datakit::Bitmap8& g = font.glyphs[static_cast<size_t>(c)];
        int ink = 0;
        for (uint8_t p : g.pixels) {
            ASSERT_TRUE(p == 0 || p == datakit::kFontTextIndex || p == datakit::kFontShadowIndex);
            ink += p == datakit::kFontTextIndex;
        }
        EXPECT_GT(ink, 0);
        EXPECT_GT(font.widths[static_cast<size_t>(c)], 1);
        // insert reports false when the hash is already in the set, which is how a repeated glyph
        // shows up.
        EXPECT_TRUE(seen.insert(hashOf(g.pixels)).second) << "two characters share a glyph";
        EXPECT_FALSE(datakit::EncodeRleFrame(g).empty());
    }
    // A space moves the pen without ink, while codes outside the printable range have no advance
    // at all.
    EXPECT_EQ(font.widths[' '], 3);
    EXPECT_EQ(font.widths[0], 0);
    EXPECT_EQ(font.widths[200], 0);
}

TEST(DrawText, MissingGlyphsDrawNothingAndStillAdvance) {
    // A font of 66 frames: codes 0..65 ('A' is 65); 'B' has no frame, and
    // the set behind it must not stand in for it.
    std::vector<datakit::Bytes> frames(66, datakit::EmptyRleFrame());
    // The glyph for 'A' comes out as one pixel in the text colour, so each 'A' drawn adds exactly
    // one to the count below.
    frames[65] = {0, 0, 33, 0xFF};
    std::array<int8_t, 256> widths{};
    widths['A'] = 2;
    widths['B'] = 7;
    datakit::DemoSet set;
    set.main.Add("small.spr", datakit::BuildSpr(frames));
    // These frames follow the 66 of the font, so 'B', code 66, would land on the first of them if
    // the lookup did not stop at the font's end. They use entry 27, the shadow colour.
    set.main.Add("next.spr", datakit::BuildSpr(std::vector<datakit::Bytes>(10, {0, 0, 27, 0xFF})));
    set.main.Add("fontsize.dat", datakit::BuildFontSizeDat(widths));
    drawtest::LoadArchives(set);
    drawtest::UseDisplayFormat(kDisplayFormat565);
    gGame.gamma = 3;
    gSpriteBank.Reset();
    gSpriteBank.namedFirstFrames[kFirstFont] = 0;
    gSpriteBank.LoadSet("small");
    gSpriteBank.LoadSet("next");
    gSpriteBank.BuildIndex();
    // The shadow is blue rather than black so that a frame wrongly taken from the second set would
    // be seen and counted.
    SetTextColours(255, 255, 255, 0, 0, 255);
    ClearBack();
    // 'A' lands at 0, 'B' only moves the pen from 2 to 9, the second 'A' lands at 9, and 0xF0 has
    // neither frame nor width.
    DrawText(0, 0, "ABA\xF0");
    EXPECT_EQ(Back()[0], 0xFFFF);
    EXPECT_EQ(Back()[9], 0xFFFF);   // 2 + 7 on
    int drawn = 0;
    for (int i = 0; i < 240 * 320; ++i) drawn += Back()[i] != 0;
    EXPECT_EQ(drawn, 2);
    gSpriteBank.Free();
}

TEST(FillRect, FillsTheBackBufferIn565) {
    datakit::DemoSet set;
    drawtest::LoadArchives(set);
    ClearBack();
    // The box runs three pixels past the right and bottom edges, leaving columns 238 and 239 of
    // rows 318 and 319. The colour packs to 255 >> 3 = 31, 128 >> 2 = 32 and 8 >> 3 = 1.
    FillRect(238, 318, 5, 5, 255, 128, 8);
    EXPECT_EQ(Back()[318 * 240 + 238], Fields565(31, 32, 1));
    EXPECT_EQ(Back()[319 * 240 + 239], Fields565(31, 32, 1));
    EXPECT_EQ(Back()[317 * 240 + 238], 0);
}

}  // namespace
