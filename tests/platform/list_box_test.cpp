// List boxes: which taps pick which row, hold-to-repeat on animation ticks,
// scrolling, what the rows show and where, and word wrap by pixel width.
#include "platform/list_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "battle/game_object.h"
#include "platform/palette.h"
#include "platform/screen_writer.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/spr_writer.h"
#include "tools/datakit/text_writer.h"

namespace {

int gCalls = 0;
std::vector<int> gPicks;
ListBox* gList = nullptr;
void OnPick() {
    ++gCalls;
    gPicks.push_back(gList->pickedRow);
}

// Letters 5 pixels wide, a space 3, '+' and '-' 2; every glyph one pixel of
// the text colour at its origin, so each drawn character is one lit pixel.
void LoadTestFont() {
    std::array<int8_t, 256> widths{};
    for (int c = 'a'; c <= 'z'; ++c) widths[static_cast<size_t>(c)] = 5;
    for (int c = '0'; c <= '9'; ++c) widths[static_cast<size_t>(c)] = 4;
    widths[' '] = 3;
    widths['+'] = 2;
    widths['-'] = 2;
    std::vector<datakit::Bytes> frames;
    for (int c = 0; c < 256; ++c) frames.push_back({0, 0, 33, 0xFF});
    datakit::DemoSet set;
    set.main.Add("fontsize.dat", datakit::BuildFontSizeDat(widths));
    set.main.Add("font.spr", datakit::BuildSpr(frames));
    drawtest::LoadArchives(set);
    drawtest::UseDisplayFormat(kDisplayFormat565);
    gSpriteBank.Reset();
    gSpriteBank.namedFirstFrames[kFirstFont] = gSpriteBank.frameTotal;
    gSpriteBank.LoadSet("font");
    gSpriteBank.BuildIndex();
    gGame.gamma = 3;
}

uint16_t* Back() { return reinterpret_cast<uint16_t*>(gBackBuffer->pixels); }
void ClearBack() { std::fill_n(Back(), 240 * 320, uint16_t{0}); }
std::vector<int> LitColumns(int y) {
    std::vector<int> xs;
    for (int x = 0; x < 240; ++x)
        if (Back()[y * 240 + x]) xs.push_back(x);
    return xs;
}

struct ListFixture : testing::Test {
    ListBox list;
    void SetUp() override {
        list.Init(10);
        list.callback = OnPick;
        gList = &list;
        gCalls = 0;
        gPicks.clear();
        gListHoldRow = 0;
    }
    void TearDown() override {
        list.Free();
        gSpriteBank.Free();
    }
};

TEST_F(ListFixture, TapsPickRowsByTheStrictHitRule) {
    list.visibleRows = 4;
    list.topY = 40;
    list.hitX = 10;
    list.hitY = 20;
    list.hitWidth = 100;
    list.hitHeight = 100;
    struct Case { int top, x, y, picked; };   // picked -1: nothing
    for (const Case& c : {Case{0, 50, 41, 0}, Case{0, 50, 35, 0},   // 5 above the first row
                          Case{0, 50, 24, 0},                        // 16 above: still row 0
                          Case{0, 50, 22, -1},                       // 18 above: no row
                          Case{0, 50, 40 + 3 * 17, 3}, Case{0, 50, 40 + 4 * 17, -1},
                          Case{6, 50, 40 + 3 * 17, 9}, Case{6, 50, 41, 6},
                          Case{0, 10, 45, -1}, Case{0, 11, 45, 0}, Case{0, 109, 45, 0},
                          Case{0, 110, 45, -1},                      // x = hit x + hit width
                          Case{0, 50, 20, -1}, Case{0, 50, 120, -1}}) {
        SCOPED_TRACE(std::to_string(c.top) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        list.topRow = c.top;
        gPicks.clear();
        list.PenDown(c.x, c.y);
        if (c.picked < 0) {
            EXPECT_TRUE(gPicks.empty());
        } else {
            EXPECT_EQ(gPicks, std::vector<int>{c.picked});
        }
    }
    // Fewer rows than fit, or a list scrolled past its shrunk content:
    // empty rows pick nothing.
    list.topRow = 0;
    list.rowCount = 2;
    gPicks.clear();
    list.PenDown(50, 40 + 2 * 17);
    list.topRow = 1;
    list.PenDown(50, 40 + 1 * 17);
    EXPECT_TRUE(gPicks.empty());
    list.PenDown(50, 41);
    EXPECT_EQ(gPicks, std::vector<int>{1});
    // The bottom edge is strict too.
    list.topRow = 0;
    list.rowCount = 10;
    list.hitHeight = 45;
    gPicks.clear();
    list.PenDown(50, 65);
    list.PenDown(50, 64);
    EXPECT_EQ(gPicks, std::vector<int>{1});
    list.enabled = 0;
    list.PenDown(50, 41);
    EXPECT_EQ(gPicks.size(), 1u);
}

TEST_F(ListFixture, HoldRepeatsOncePerTickAfterTheHoldTicks) {
    list.visibleRows = 5;
    list.holdTicks = 8;
    const int row1 = 17 + 5, row2 = 2 * 17 + 5;
    list.PenDown(-5, -5);   // off the list: resets the hold state
    std::vector<int> firedAt;
    auto tickOn = [&](int y, int tickNo) {
        list.tick = 1;
        int before = gCalls;
        list.PenMove(20, y);
        if (gCalls != before) firedAt.push_back(tickNo);
    };
    for (int t = 1; t <= 10; ++t) tickOn(row1, t);
    EXPECT_EQ(firedAt, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(gPicks, (std::vector<int>{1, 1, 1}));
    // Moves between ticks neither count nor fire.
    for (int i = 0; i < 5; ++i) list.PenMove(20, row1);
    EXPECT_EQ(gCalls, 3);
    EXPECT_EQ(list.tick, 0);
    // Another row starts the count again.
    firedAt.clear();
    for (int t = 1; t <= 9; ++t) tickOn(row2, t);
    EXPECT_EQ(firedAt, (std::vector<int>{8, 9}));
    EXPECT_EQ(gListHoldRow, 2);
    EXPECT_EQ(list.hovering, 1);
    EXPECT_EQ(list.hoverRow, 2);
    // Off the list: no bar, and the count is gone.
    list.PenMove(300, row2);
    EXPECT_EQ(list.hovering, 0);
    EXPECT_EQ(list.holdCounter, 0);
    // A list whose screen never sets the tick only reacts to taps.
    gCalls = 0;
    for (int i = 0; i < 20; ++i) list.PenMove(20, row1);
    EXPECT_EQ(gCalls, 0);
}

TEST_F(ListFixture, ScrollingStopsAtBothEnds) {
    list.visibleRows = 4;
    for (int i = 0; i < 10; ++i) list.ScrollDown();
    EXPECT_EQ(list.topRow, 6);
    for (int i = 0; i < 10; ++i) list.ScrollUp();
    EXPECT_EQ(list.topRow, 0);
}

TEST_F(ListFixture, RowsShowTextOrNumbersInTheThreeAlignments) {
    LoadTestFont();
    list.separators = 0;
    list.visibleRows = 3;
    list.rowCount = 3;
    list.topY = 40;
    list.textX = 100;
    list.SetTextColours(255, 255, 255, 0, 0, 0);
    for (int r = 0; r < 3; ++r) list.SetRowText(r, "ab");   // 5 + 5 wide
    struct Case { int alignment; std::vector<int> xs; };
    for (const Case& c : {Case{kAlignLeft, {100, 105}}, Case{kAlignCentre, {95, 100}}, Case{kAlignRight, {90, 95}}}) {
        SCOPED_TRACE(c.alignment);
        list.alignment = c.alignment;
        ClearBack();
        list.Draw();
        EXPECT_EQ(LitColumns(40), c.xs);
        EXPECT_EQ(LitColumns(40 + 17), c.xs);
    }
    // Number mode: "+5", "0", "-3"; a row with colours of its own.
    list.alignment = kAlignLeft;
    list.numberMode = 1;
    list.plusPrefix = 1;
    list.rowValues[0] = 5;
    list.rowValues[1] = 0;
    list.rowValues[2] = -3;
    list.SetRowColours(2, 0, 0, 255, 0, 0, 0);
    ClearBack();
    list.Draw();
    EXPECT_EQ(LitColumns(40), (std::vector<int>{100, 102}));
    EXPECT_EQ(LitColumns(40 + 17), (std::vector<int>{100}));
    EXPECT_EQ(LitColumns(40 + 34), (std::vector<int>{100, 102}));
    EXPECT_EQ(Back()[40 * 240 + 100], 0xFFFF);
    EXPECT_EQ(Back()[(40 + 34) * 240 + 100], 0x001F);
    list.plusPrefix = 0;
    ClearBack();
    list.Draw();
    EXPECT_EQ(LitColumns(40), (std::vector<int>{100}));
    // The bar lies under the row the pen is over, counted from the top row.
    list.topRow = 1;
    list.hitX = 10;
    list.hitWidth = 200;
    list.SetSelectionColour(0, 255, 0);
    list.PenMove(50, 40 + 17 + 3);
    ASSERT_EQ(list.hovering, 1);
    ClearBack();
    list.Draw();
    const uint16_t bar = BlendGlobal(0, 0x07E0, 255);
    EXPECT_EQ(Back()[(40 + 17) * 240 + 11], bar);
    EXPECT_EQ(Back()[(40 + 17) * 240 + 10], 0);
    EXPECT_EQ(Back()[(40 + 17) * 240 + 208], bar);
    EXPECT_EQ(Back()[(40 + 17) * 240 + 209], 0);
    EXPECT_EQ(Back()[(40 + 16) * 240 + 50], 0);
    EXPECT_EQ(Back()[(40 + 34) * 240 + 50], 0);
}

TEST_F(ListFixture, BadRowsAndLongTextsStayInTheirBounds) {
    const std::string longText(60, 'x');
    list.SetRowText(0, longText.c_str());
    EXPECT_EQ(std::string(list.rowTexts[0]), longText.substr(0, 49));
    for (int row : {-1, 10, 500, 100000}) {
        list.SetRowText(row, "x");
        list.SetRowColours(row, 1, 2, 3, 4, 5, 6);
    }
    list.SetRowColours(499, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(list.rowColours[499].text.r, 1);
    // Init caps the rows; Init again owns only the new ones.
    list.Init(800);
    EXPECT_EQ(list.rowCount, kListMaxRows);
    EXPECT_NE(list.rowTexts[499], nullptr);
    list.Init(3);
    EXPECT_EQ(list.rowTexts[3], nullptr);
    // Drawing a list whose counts are out of range touches no missing row.
    LoadTestFont();
    for (int r = 0; r < 3; ++r) list.SetRowText(r, "a");
    list.SetTextColours(255, 255, 255, 0, 0, 0);
    list.separators = 0;
    list.rowCount = 2000;
    list.visibleRows = 2000;
    list.topRow = -5;
    list.topY = -85;
    ClearBack();
    list.Draw();
    EXPECT_EQ(LitColumns(0), std::vector<int>{0});
    EXPECT_EQ(LitColumns(17), std::vector<int>{0});
    EXPECT_EQ(LitColumns(34), std::vector<int>{0});
    EXPECT_EQ(std::count_if(Back(), Back() + 240 * 320, [](uint16_t v) { return v != 0; }), 3);
}

std::vector<std::string> Rows(const ListBox& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.rowCount; ++i) rows.push_back(list.rowTexts[static_cast<size_t>(i)]);
    return rows;
}

TEST_F(ListFixture, WrapByPixelWidth) {
    LoadTestFont();
    using Lines = std::vector<std::string>;
    struct Case { const char* text; int width; Lines rows; };
    const Case cases[] = {
        // "ab cd" is 23 wide, "ab cd ef" 36.
        {"ab cd ef", 23, {"ab cd ", "ef"}},
        {"ab cd ef ", 23, {"ab cd ", "ef "}},   // the trailing space stays
        {"ab cd ef", 36, {"ab cd ef"}},
        {"ab cd ef", 35, {"ab cd ", "ef"}},
        {"ab cd ef", 10, {"ab ", "cd ", "ef"}},
        // Wider than the width: one character a row until the rest fits.
        {"abcdefgh ij", 15, {"a", "b", "c", "d", "e", "fgh ", "ij"}},
        {"ab abcdefgh", 15, {"ab ", "a", "b", "c", "d", "e", "fgh"}},
        {"", 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width));
        WrapTextIntoListBox(c.width, 0, c.text, &list);
        EXPECT_EQ(Rows(list), c.rows);
    }
    // From a first row on: the rows above stay.
    list.SetRowText(0, "title");
    WrapTextIntoListBox(23, 1, "ab cd ef", &list);
    EXPECT_EQ(Rows(list), (Lines{"title", "ab cd ", "ef"}));
}

TEST_F(ListFixture, WrapNeverWritesPastTheRowsItHolds) {
    LoadTestFont();
    ListBox small;
    small.Init(3);
    WrapTextIntoListBox(15, 0, "abcdefgh ij", &small);
    EXPECT_EQ(Rows(small), (std::vector<std::string>{"a", "b", "c"}));
    // A row of more than 49 characters is cut at 49.
    WrapTextIntoListBox(255, 0, ("qqqqq " + std::string(60, 'q')).c_str(), &small);
    EXPECT_EQ(Rows(small), (std::vector<std::string>{"qqqqq ", "q", "q"}));
    // Narrow letters: everything fits one row by width, but not by bytes.
    std::string many;
    for (int i = 0; i < 40; ++i) many += "1 ";
    gFontWidths['1'] = 0;
    gFontWidths[' '] = 0;
    WrapTextIntoListBox(255, 0, many.c_str(), &small);
    ASSERT_EQ(small.rowCount, 1);
    EXPECT_EQ(std::string(small.rowTexts[0]), many.substr(0, 49));
    WrapTextIntoListBox(10, 2, nullptr, &small);
    EXPECT_EQ(small.rowCount, 2);
    WrapTextIntoListBox(10, 0, "ab", nullptr);
    small.Free();
}

}  // namespace
