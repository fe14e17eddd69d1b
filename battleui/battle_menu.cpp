/*
 * Runs the in-battle menu: it places the row and slot buttons in the shared button table, gives
 * them their callbacks, and draws them with centred text. A row either acts at once or moves
 * gScreenState to a slot list, the options or a confirmation dialog, whose answers come back
 * through the Confirm and Decline functions. The two slot lists share buttons and drawing, so
 * gScreenState tells a slot whether to save or load, and gMenuPage tells the drawing whether to
 * show the busy notice.
 */
#include "battleui/battle_menu.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/landing_zone.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/options_screen.h"
#include "battleui/screen_state.h"
#include "platform/button_template.h"
#include "platform/game_data.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "shell/saved_game.h"
#include "shell/start_menu.h"

ProgramActions gProgramActions;

namespace {

constexpr int32_t kSoundScreen = 16;
constexpr int32_t kSoundMenu = 14;

constexpr int32_t kTextAbortFirst = 1069;
constexpr int32_t kTextAbortSecond = 1070;
constexpr int32_t kTextAbortThird = 1071;
constexpr int32_t kTextAbortLast = 1073;
constexpr int32_t kTextSoldiers = 28;
constexpr int32_t kTextTanks = 29;
constexpr int32_t kTextAbortOutside = 30;
constexpr int32_t kTextAbortQuestion = 1068;
constexpr int32_t kTextQuit = 24;
constexpr int32_t kTextBusy = 1102;
constexpr const char* kYes = "YES";
constexpr const char* kNo = "NO";

// The rows' labels, in row order.
constexpr std::array<int32_t, kMenuRowCount> kRowTexts = {18, 19, 20, 21, 22, 402, 23};

constexpr ButtonTemplate Row(int16_t y) { return {27, y, "firebtn", "cfirebtn", "", kButtonPush}; }
constexpr ButtonTemplate kCloseTemplate = {224, 1, "bclose", "bcloseu", "", kButtonPush};

// Concatenates the parts into the text slot, cut to what the slot holds.
void ComposeText(int32_t id, std::initializer_list<const char*> parts) {
    // The array starts zeroed and one byte is held back, so the text stays terminated even when
    // the parts are cut short. Building it aside also lets a part point into the slot being
    // replaced.
    std::array<char, kTextSlotSize> out{};
    size_t used = 0;
    for (const char* p : parts) {
        const size_t n = std::min(strnlen(p, kTextSlotSize), out.size() - 1 - used);
        std::memcpy(out.data() + used, p, n);
        used += n;
    }
    gTexts[static_cast<size_t>(id)] = out;
}

void OpenSlotList(uint16_t state) {
    BuildSaveSlotList(gSaveSlotCaptions);
    PlaySoundEffect(kSoundScreen);
    gMenuPage = 0;
    gScreenState = state;
}

void OnLoadRow() { OpenSlotList(kLoadList); }
void OnSaveRow() { OpenSlotList(kSaveList); }

void OnOptionsRow() {
    PlaySoundEffect(kSoundScreen);
    SetOptionButtonsFromSettings();
    gScreenState = kOptions;
}

void OnAbortRow() {
    // The dialog starts at text 1069, so the lines with the squad counts must be written before it
    // opens.
    PrepareAbortTexts();
    PlaySoundEffect(kSoundScreen);
    gGame.OpenMessageDialog(170, kTextAbortFirst, 5, kYes, ConfirmAbort, kNo, DeclineConfirmation);
    gScreenState = kConfirmAbort;
}

void OnQuitRow() {
    PlaySoundEffect(kSoundScreen);
    gGame.OpenMessageDialog(140, kTextQuit, 4, kYes, ConfirmQuit, kNo, DeclineConfirmation);
    gScreenState = kConfirmQuit;
}

void OnHideRow() {
    PlaySoundEffect(kSoundScreen);
    if (gProgramActions.hideMainWindow) gProgramActions.hideMainWindow();
}

void OnReturnRow() {
    PlaySoundEffect(kSoundScreen);
    PlaySoundEffect(kSoundMenu);
    gScreenState = kMapView;
}

// Indexed by row like kRowTexts, so a row moved in one table must move in the other.
constexpr std::array<void (*)(), kMenuRowCount> kRowActions = {OnLoadRow, OnSaveRow, OnOptionsRow, OnAbortRow,
                                                               OnQuitRow, OnHideRow, OnReturnRow};

// Button callbacks take no arguments, so the slot number is a template parameter.
template <int Slot>
void OnSlot() {
    // Page 1 makes DrawSlotList show the busy notice. A failed load puts it back to 0 so that the
    // notice goes away.
    gMenuPage = 1;
    if (gScreenState == kSaveList) {
        SaveGame(Slot);
    } else if (!LoadGame(Slot)) {
        gMenuPage = 0;
    }
}

constexpr std::array<void (*)(), kSaveSlots> kSlotActions = {OnSlot<0>, OnSlot<1>, OnSlot<2>, OnSlot<3>,
                                                             OnSlot<4>, OnSlot<5>, OnSlot<6>};

void OnSlotListClose() {
    // CloseSlotList has no sound call of its own, so the button plays it here.
    PlaySoundEffect(kSoundScreen);
    CloseSlotList();
}

void DrawSlotList() {
    for (int32_t k = 0; k < kSlotButtonCount; ++k) gBattleControls.At(kSlotButtonsFirst + k).Draw();
    SetTextColours(26, 244, 252, 13, 122, 126);
    for (int32_t k = 0; k < kSaveSlots; ++k) {
        const Button& b = gBattleControls.At(kSlotButtonsFirst + k);
        const char* caption = gSaveSlotCaptions[static_cast<size_t>(k)].data();
        // Centres the caption: a 100-pixel text on a 180-pixel button would start 40 pixels in
        // from its left edge.
        DrawText(b.x + (b.width - GetTextWidth(caption)) / 2, b.y + 2, caption);
    }
    if (gMenuPage == 1) {
        // The busy notice shows whole at once.
        gGame.typewriterCounter = 40;
        gGame.DrawMessageDialog(150, kTextBusy, 1, nullptr, nullptr);
    }
}

}  // namespace

void BuildBattleMenuButtons() {
    for (int32_t k = 0; k < kMenuRowCount; ++k) {
        Button& b = gBattleControls.At(kMenuRowsFirst + k);
        // Rows are 23 pixels apart: row 0 is at y 60 and row 6 at y 198.
        b.Setup(0, 0, Row(static_cast<int16_t>(60 + 23 * k)));
        b.callback = kRowActions[static_cast<size_t>(k)];
    }
    // The slots reuse the menu rows' places and pictures, and the close button takes the table
    // entry after the last slot.
    for (int32_t k = 0; k < kSaveSlots; ++k) {
        Button& b = gBattleControls.At(kSlotButtonsFirst + k);
        b.Setup(0, 0, Row(static_cast<int16_t>(60 + 23 * k)));
        b.callback = kSlotActions[static_cast<size_t>(k)];
    }
    Button& close = gBattleControls.At(kSlotButtonsFirst + kSaveSlots);
    close.Setup(0, 0, kCloseTemplate);
    close.callback = OnSlotListClose;
}

void PrepareAbortTexts() {
    const SquadCount c = CountSquadByZone(gGame);
    // Twelve characters hold the longest 32-bit number, -2147483648, with its terminator.
    std::array<std::array<char, 12>, 4> n{};
    std::snprintf(n[0].data(), n[0].size(), "%d", c.soldiersInside);
    std::snprintf(n[1].data(), n[1].size(), "%d", c.tanksInside);
    std::snprintf(n[2].data(), n[2].size(), "%d", c.soldiersOutside);
    std::snprintf(n[3].data(), n[3].size(), "%d", c.tanksOutside);
    // Text 1072, between the third and last lines, is not written here and keeps what the text
    // table holds.
    ComposeText(kTextAbortFirst, {n[0].data(), TextLine(kTextSoldiers), n[1].data(), TextLine(kTextTanks)});
    ComposeText(kTextAbortSecond, {TextLine(kTextAbortOutside)});
    ComposeText(kTextAbortThird, {n[2].data(), TextLine(kTextSoldiers), n[3].data(), TextLine(kTextTanks)});
    ComposeText(kTextAbortLast, {TextLine(kTextAbortQuestion)});
}

void ConfirmAbort() {
    gGame.CloseMessageDialog();
    gGame.EndBattle(1);
    gGame.RunPendingBattleEnd();
}

void ConfirmQuit() {
    gGame.CloseMessageDialog();
    // The battle is closed before the program's shutdown runs. With no shutdown set, the battle is
    // closed all the same.
    CloseBattle(1);
    if (gProgramActions.shutdown) gProgramActions.shutdown();
}

void DeclineConfirmation() {
    // Declining returns to the map, not to the menu the question was opened from.
    gGame.CloseMessageDialog();
    gScreenState = kMapView;
}

void CloseSlotList() {
    gGame.CloseMessageDialog();
    gScreenState = kMapView;
}

void FrameRenderer::DrawBattleMenu() {
    for (int32_t k = 0; k < kMenuRowCount; ++k) {
        Button& b = gBattleControls.At(kMenuRowsFirst + k);
        b.Draw();
        const char* label = TextLine(kRowTexts[static_cast<size_t>(k)]);
        SetTextColours(26, 244, 252, 13, 122, 126);
        DrawText(b.x + (b.width - GetTextWidth(label)) / 2, b.y + 3, label);
    }
}

void FrameRenderer::DrawSaveList() { DrawSlotList(); }

void FrameRenderer::DrawLoadList() { DrawSlotList(); }
