// The message dialog and the status lines on a demo battle: where the box
// and its buttons are drawn, how the text is typed out, which buttons answer,
// and how the status lines come and go.
#include "battle/message_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/turn_controller.h"
#include "battleui/frame_renderer.h"
#include "battleui/inventory.h"
#include "platform/game_data.h"
#include "platform/screen_writer.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "tests/support/battle_fixture.h"

namespace {

using namespace battletest;

class Dialog : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        AddBase(0);
        AddCraft(0);
        RecruitSquad(1, 0);
        ZavSiteMission(1, 0, 0, kPlane, 0);
        StartBattle(0);
        CloseInventory();
        ASSERT_NE(gBackBuffer, nullptr);
    }

    static uint16_t* Pixels() { return reinterpret_cast<uint16_t*>(gBackBuffer->GetPixels()); }
    static uint16_t Pixel(int x, int y) { return Pixels()[y * 240 + x]; }
    static void Clear() { std::memset(Pixels(), 0, 240 * 320 * sizeof(uint16_t)); }
    static std::vector<uint16_t> Frame() { return {Pixels(), Pixels() + 240 * 320}; }

    // One frame of the open dialog over a black screen.
    static void DrawOnBlack() {
        const MessageDialog& d = gGame.messageDialog;
        Clear();
        gGame.DrawMessageDialog(d.width, d.textId, d.lineCount, d.firstCaption, d.secondCaption);
    }

    static void SetText(int id, const char* text) {
        gTexts[static_cast<size_t>(id)].fill('\0');
        std::strncpy(gTexts[static_cast<size_t>(id)].data(), text, kTextSlotSize - 1);
    }
};

TEST_F(Dialog, TheBoxAndItsButtonsSitWhereTheirSizesPutThem) {
    struct Case {
        const char* name;
        int width, textId, lines;
        const char *first, *second;
        int x, y, h, button1X, button2X, rowY, buttons;
    };
    for (const Case& c : {
             Case{"abort", 170, 1069, 5, "YES", "NO", 35, 110, 100, 58, 131, 185, 2},
             Case{"quit", 140, 24, 4, "YES", "NO", 50, 116, 87, 63, 126, 178, 2},
             Case{"time", 160, 31, 1, "OK", nullptr, 40, 136, 48, 95, -1, 159, 1},
             Case{"loaded", 160, 45, 1, "OK", nullptr, 40, 136, 48, 95, -1, 159, 1},
             Case{"other hand", 200, 43, 2, "OK", nullptr, 20, 129, 61, 95, -1, 165, 1},
             Case{"busy", 150, 1102, 1, nullptr, nullptr, 45, 148, 23, -1, -1, -1, 0},
         }) {
        SCOPED_TRACE(c.name);
        gGame.OpenMessageDialog(c.width, c.textId, c.lines, c.first, DismissMessageDialog, c.second, nullptr);
        DrawOnBlack();
        const MessageDialog& d = gGame.messageDialog;
        EXPECT_EQ(d.buttonCount, c.buttons);
        if (c.buttons >= 1) {
            EXPECT_EQ(d.button1X, c.button1X);
            EXPECT_EQ(d.buttonY, c.rowY);
        }
        if (c.buttons == 2) {
            EXPECT_EQ(d.button2X, c.button2X);
        }
        // The box's blend covers exactly (x, y) .. (x + width - 1, y + h - 1);
        // its right frame line stands just outside.
        EXPECT_EQ(Pixel(c.x - 1, c.y + c.h / 2), 0);
        EXPECT_NE(Pixel(c.x, c.y + c.h / 2), 0);
        EXPECT_EQ(Pixel(c.x + c.width / 2, c.y - 1), 0);
        EXPECT_NE(Pixel(c.x + c.width / 2, c.y + c.h - 1), 0);
        EXPECT_EQ(Pixel(c.x + c.width / 2, c.y + c.h), 0);
        EXPECT_NE(Pixel(c.x + c.width + 1, c.y + c.h / 2), 0);
        EXPECT_EQ(Pixel(c.x + c.width + 2, c.y + c.h / 2), 0);
    }
}

TEST_F(Dialog, OnlyButtonsDrawnAnswer) {
    gGame.OpenMessageDialog(170, 1069, 5, "YES", DismissMessageDialog, "NO", DismissMessageDialog);
    DrawOnBlack();
    MessageDialog& d = gGame.messageDialog;
    EXPECT_EQ(d.ButtonAt(58, 185), 1);
    EXPECT_EQ(d.ButtonAt(131 + 50, 185 + 17), 2);
    EXPECT_EQ(d.ButtonAt(131, 184), 0);   // above the row
    EXPECT_EQ(d.ButtonAt(120, 190), 0);   // between the buttons

    // A new dialog forgets the old rectangles until it is drawn, and a
    // one-button dialog has no second button where the old one was.
    gGame.OpenMessageDialog(170, 1069, 5, "OK", DismissMessageDialog, nullptr, nullptr);
    EXPECT_EQ(d.ButtonAt(58, 185), 0);
    DrawOnBlack();
    EXPECT_EQ(d.ButtonAt(180, 190), 0);
    EXPECT_EQ(d.ButtonAt(d.button1X, d.buttonY), 1);

    // The pen lifted on the button closes the dialog, then runs its action.
    static int answered = 0;
    gGame.OpenMessageDialog(170, 1069, 5, "YES", [] { answered = gGame.messageDialog.open ? -1 : 1; }, "NO", nullptr);
    DrawOnBlack();
    d.pressedButton = d.ButtonAt(d.button1X + 1, d.buttonY + 1);
    gGame.AnswerMessageDialog();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(d.open, 0);
}

TEST_F(Dialog, TheSecondButtonsFadedFillNeverGoesBelowNothing) {
    gGame.animationPhase = 4;   // the first button at its brightest, the second at its faintest
    gGame.OpenMessageDialog(170, 1069, 5, "YES", nullptr, "NO", nullptr);
    DrawOnBlack();
    const MessageDialog& d = gGame.messageDialog;
    // Inside the second button, clear of its outline and caption, the box
    // beside the button is blended with alpha 0.
    const uint16_t green = Rgb565(155, 255, 0);
    EXPECT_EQ(Pixel(d.button2X + 2, d.buttonY + 8), BlendGlobal(Pixel(d.button2X - 3, d.buttonY + 8), green, 0));
    EXPECT_EQ(Pixel(d.button1X + 2, d.buttonY + 8), BlendGlobal(Pixel(d.button1X - 3, d.buttonY + 8), green, 50));
}

TEST_F(Dialog, LaterLinesTypeOutOneCharacterBehind) {
    const int first = 1400;
    for (int k = 0; k < 3; ++k) SetText(first + k, "MMMMMMMMMMMM");
    const int glyph = GetTextWidth("M");
    ASSERT_GT(glyph, 0);
    gGame.OpenMessageDialog(200, first, 3, nullptr, nullptr, nullptr, nullptr);
    const int x = (240 - 200) / 2;
    const int y = (320 - (13 * 3 + 10)) / 2;

    // Characters shown per line in the frame the counters give: the
    // columns where the typed text differs from an empty one.
    auto shown = [&](int line, const std::vector<uint16_t>& typed, const std::vector<uint16_t>& empty) {
        int right = -1;
        for (int py = y + 3 + 13 * line; py < y + 3 + 13 * line + 13; ++py)
            for (int px = 0; px < 240; ++px)
                if (typed[static_cast<size_t>(py * 240 + px)] != empty[static_cast<size_t>(py * 240 + px)]) right = std::max(right, px);
        return right < 0 ? 0 : (right - (x + 7)) / glyph + 1;
    };
    auto frame = [&](std::vector<int>* counts) {
        const int counter = gGame.typewriterCounter;
        const int typing = gGame.typewriterCounter2;
        for (int k = 0; k < 3; ++k) SetText(first + k, "");
        DrawOnBlack();
        const std::vector<uint16_t> empty = Frame();
        gGame.typewriterCounter = counter;
        gGame.typewriterCounter2 = typing;
        for (int k = 0; k < 3; ++k) SetText(first + k, "MMMMMMMMMMMM");
        DrawOnBlack();
        const std::vector<uint16_t> typed = Frame();
        counts->clear();
        for (int k = 0; k < 3; ++k) counts->push_back(shown(k, typed, empty));
    };

    std::vector<int> counts;
    frame(&counts);
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0}));
    for (int n = 2; n <= 5; ++n) frame(&counts);
    EXPECT_EQ(counts, (std::vector<int>{4, 3, 2}));
    for (int n = 6; n <= 40; ++n) frame(&counts);
    EXPECT_EQ(gGame.typewriterCounter2, 1);
    frame(&counts);   // the counter comes round: everything shows
    EXPECT_EQ(counts, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(gGame.typewriterCounter2, 0);
}

TEST_F(Dialog, StatusLinesKeepTheNewestThreeForNinetyTicks) {
    struct Push {
        const char* text;
        bool forced;
    };
    struct Case {
        const char* name;
        bool alienTurn;
        std::vector<Push> pushes;
        std::vector<std::string> shown;
    };
    for (const Case& c : {
             Case{"a fourth pushes out the oldest", false, {{"a", false}, {"b", false}, {"c", false}, {"d", false}},
                  {"b", "c", "d"}},
             Case{"the alien turn drops unforced ones", true, {{"a", false}}, {}},
             Case{"and a fourth forced one", true, {{"a", true}, {"b", true}, {"c", true}, {"d", true}}, {"a", "b", "c"}},
         }) {
        SCOPED_TRACE(c.name);
        gGame.statusMessageCount = 0;
        gTurnController->alienTurn = c.alienTurn ? 1 : 0;
        for (const Push& p : c.pushes) gGame.PushStatusMessage(p.text, p.forced);
        std::vector<std::string> shown;
        for (int i = 0; i < gGame.statusMessageCount; ++i) shown.push_back(gGame.statusMessageTexts[static_cast<size_t>(i)].data());
        EXPECT_EQ(shown, c.shown);
    }
    gTurnController->alienTurn = 0;
    // The alien-turn picture those pushes' frames faded in is gone, as the
    // frames between would have taken it: the ticks run again.
    gGame.alienFadeLevel = 10;
    gGame.alienFadeTarget = 0;
    gGame.alienFadeTargetBefore = 0;

    gGame.statusMessageCount = 0;
    gGame.PushStatusMessage(std::string(150, 'x').c_str(), false);
    EXPECT_EQ(std::string(gGame.statusMessageTexts[0].data()), std::string(99, 'x'));
    for (int tick = 1; tick < 90; ++tick) gGame.Tick();
    EXPECT_EQ(gGame.statusMessageCount, 1);
    gGame.Tick();
    EXPECT_EQ(gGame.statusMessageCount, 0);
}

TEST_F(Dialog, TheLogSitsOverTheHudOrAtTheBottom) {
    // The rows the log's text covers.
    auto rows = [] {
        Clear();
        gFrameRenderer.DrawMessageLog();
        int top = 320, bottom = -1;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x)
                if (Pixel(x, y) != 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return std::pair{top, bottom};
    };
    gGame.statusMessageCount = 0;
    gGame.PushStatusMessage("MMMM", false);
    gGame.PushStatusMessage("MMMM", false);
    gGame.hudShown = 1;
    const auto overHud = rows();
    EXPECT_GE(overHud.first, 224 - 14 - 12);
    EXPECT_LT(overHud.second, 224 - 14 + 12);
    EXPECT_GE(overHud.second, 224 - 14);
    gTurnController->alienTurn = 1;
    const auto bottom = rows();
    EXPECT_EQ(bottom.first, overHud.first + 96);
    EXPECT_EQ(bottom.second, overHud.second + 96);
    gTurnController->alienTurn = 0;
}

}  // namespace
