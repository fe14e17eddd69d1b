/*
 * Makes the briefing and debriefing lists, draws those screens and handles the debriefing's
 * continue buttons. The lists and the briefing picture belong to the game object, and each is
 * nulled when freed, so the drawers test a pointer before using it. CreateBattleListBoxes has to
 * run before PrepareBriefing, which writes its text into a list that already exists. Both continue
 * buttons end in LeaveDebriefing, which picks the second page or the way back to the strategy mode
 * from the current screen state.
 */
#include "battleui/briefing.h"

#include <algorithm>

#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/screen_state.h"
#include "platform/game_data.h"
#include "platform/list_box.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "world/strategy_layer.h"

namespace {

constexpr int32_t kBriefingRows = 60;
constexpr int32_t kScoreRows = 20;
constexpr int32_t kPromotionRows = 100;
constexpr int32_t kTextScoreLabel = 180;
constexpr int32_t kTextContinue = 1104;
constexpr int32_t kTextPromotedTitle = 1107;
constexpr int32_t kTextPromotedName = 1105;
constexpr int32_t kTextPromotedRank = 1106;

// The caller owns the new list and gives it back through FreeList. The hit height is worked out
// from the row height at this moment, so a caller that changes the row height has to set both.
ListBox* NewList(int32_t rows, int32_t x, int32_t y, int32_t visible, int32_t alignment) {
    auto* list = new ListBox();
    list->Init(rows);
    list->rowCount = 0;
    list->textX = x;
    list->topY = y;
    list->hitY = y;
    list->hitHeight = visible * list->rowHeight;
    list->visibleRows = visible;
    list->separators = 0;
    list->alignment = alignment;
    list->enabled = 0;
    list->SetTextColours(255, 255, 255, 90, 90, 90);
    return list;
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
void FreeList(ListBox*& list) {
    if (!list) return;
    list->Free();
    delete list;
    list = nullptr;
}

void DrawCentred(int32_t y, const char* text) { DrawText((kBackBufferWidth - GetTextWidth(text)) / 2, y, text); }

// The caption goes on after the button, or the button would cover it. The text colours set here
// stay in force for the caller.
void DrawContinueButton(int32_t index) {
    Button& b = gBattleControls.At(index);
    b.Draw();
    const char* caption = TextLine(kTextContinue);
    SetTextColours(26, 244, 252, 13, 122, 126);
    DrawText(b.x + (b.width - GetTextWidth(caption)) / 2, b.y + 1, caption);
}

}  // namespace

// Layouts: the briefing text fills the picture's panel; the score rows
// stand in two columns under the title, labels left and values ending at
// the right edge; the promotions list names and ranks under their headings
// and scroll when the squad is large.
void CreateBattleListBoxes() {
    GameObject& g = gGame;
    // Lists left from an earlier battle go first, since the assignments below would lose them.
    FreeBattleListBoxes();
    g.briefingList = NewList(kBriefingRows, 12, 40, 15, kAlignLeft);
    g.debriefingLabels = NewList(kScoreRows, 10, 36, 18, kAlignLeft);
    g.debriefingValues = NewList(kScoreRows, 230, 36, 18, kAlignRight);
    g.promotionNames = NewList(kPromotionRows, 10, 50, 13, kAlignLeft);
    g.promotionRanks = NewList(kPromotionRows, 170, 50, 13, kAlignLeft);
    // Rows of 12 make the hit height from NewList stale, so it is set again: 18 rows take 216
    // pixels, from y 36 to 252, clear of the score line at 260.
    for (ListBox* list : {g.debriefingLabels, g.debriefingValues}) list->rowHeight = 12, list->hitHeight = 18 * 12;
    g.promotionNames->enabled = 1;
    g.promotionRanks->enabled = 1;
    g.debriefingRowCount = 0;
    g.promotionCount = 0;
}

void FreeBattleListBoxes() {
    GameObject& g = gGame;
    for (ListBox** list : {&g.briefingList, &g.debriefingLabels, &g.debriefingValues, &g.promotionNames,
                           &g.promotionRanks})
        FreeList(*list);
}

void PrepareBriefing(const std::array<int32_t, kBriefingTexts>& textIds) {
    GameObject& g = gGame;
    FreeBriefingPicture();
    g.briefingPicture = new Picture();
    g.briefingPicture->Init();
    g.briefingPicture->Load("baseinfo", kBriefingPaletteSlot);
    g.briefingPicture->x = 0;
    g.briefingPicture->y = 0;
    ListBox* list = g.briefingList;
    // Without a list the picture is still loaded and just the text is left out.
    if (!list) return;
    list->rowCount = 0;
    // Each text starts on a new row, a blank row between them.
    for (int32_t id : textIds) {
        // The row count doubles as the next text's first row. If a text leaves it at 5, the
        // increment makes it 6, and row 5 stays blank.
        WrapTextIntoListBox(216, list->rowCount, TextLine(id), list);
        if (list->rowCount < kBriefingRows) list->rowCount++;
    }
    list->rowCount = std::min(list->rowCount, kBriefingRows);
}

void FreeBriefingPicture() {
    GameObject& g = gGame;
    if (!g.briefingPicture) return;
    g.briefingPicture->Free();
    delete g.briefingPicture;
    g.briefingPicture = nullptr;
}

void FrameRenderer::DrawBriefing() {
    GameObject& g = gGame;
    if (g.briefingPicture) g.briefingPicture->Draw();
    if (g.briefingList) g.briefingList->Draw();
}

// During the fade nothing is redrawn here, so the black that RenderFrame blends over the buffer
// adds up from frame to frame.
void FrameRenderer::DrawDebriefing() {
    GameObject& g = gGame;
    // The last battle frame stays and darkens until the fade is over.
    if (g.fadeCounter > 0) return;
    if (g.debriefingPicture) g.debriefingPicture->Draw();
    if (g.missionWon) SetTextColours(0, 255, 0, 0, 90, 0);
    else SetTextColours(255, 0, 0, 90, 0, 0);
    DrawCentred(10, g.debriefingTitle.data());
    if (g.debriefingLabels) g.debriefingLabels->Draw();
    if (g.debriefingValues) g.debriefingValues->Draw();
    SetTextColours(0, 255, 0, 0, 90, 0);
    DrawText(10, 260, TextLine(kTextScoreLabel));
    // The sign is read from the finished text. The label is already drawn, so a negative score
    // turns red beside a green label.
    if (g.scoreText[0] == '-') SetTextColours(255, 0, 0, 90, 0, 0);
    DrawText(200, 260, g.scoreText.data());
    DrawContinueButton(kDebriefingButton);
}

void FrameRenderer::DrawDebriefingPage2() {
    GameObject& g = gGame;
    if (g.debriefingPicture) g.debriefingPicture->Draw();
    // Has to come before the green is set, because it leaves its own text colours behind.
    DrawContinueButton(kDebriefingPage2Button);
    SetTextColours(0, 255, 0, 0, 90, 0);
    DrawCentred(10, TextLine(kTextPromotedTitle));
    DrawText(10, 30, TextLine(kTextPromotedName));
    DrawText(170, 30, TextLine(kTextPromotedRank));
    if (g.promotionNames) g.promotionNames->Draw();
    if (g.promotionRanks) g.promotionRanks->Draw();
}

void LeaveDebriefing() {
    GameObject& g = gGame;
    // On page 2 the state no longer matches, so the same call falls through and closes the battle.
    if (gScreenState == kDebriefing && g.secondDebriefingPage) {
        gScreenState = kDebriefingPage2;
        return;
    }
    CloseBattle(0);
    OpenStrategyMode(1);
}

void OnDebriefingContinue() {
    PlaySoundEffect(16);
    LeaveDebriefing();
}

void OnDebriefingPage2Continue() {
    PlaySoundEffect(16);
    LeaveDebriefing();
}
