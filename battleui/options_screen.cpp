/*
 * Runs the settings screen: the look of its buttons, the handlers behind them and its drawing.
 * BuildOptionButtons fills the controls from one table, and SetOptionButtonsFromSettings then
 * lights them to match gGame, so it has to come second. After that a handler takes the new value
 * from its button's state or its place in a row, puts it into gGame and applies it where more is
 * needed, as for gamma and the volumes. DrawOptions paints the buttons as they stand.
 */
#include "battleui/options_screen.h"

#include <array>
#include <cstdint>

#include "battle/game_object.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/screen_state.h"
#include "platform/button_template.h"
#include "platform/game_data.h"
#include "platform/palette.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace {

constexpr int32_t kSoundChoice = 17;
constexpr int32_t kSoundScreen = 16;

// Button numbers.
constexpr int kSpeed0 = 59;
constexpr int kGamma0 = 64;
constexpr int kScrollByPen = 69;
constexpr int kShowBorder = 70;
constexpr int kRunByDoubleTap = 71;
constexpr int kTurnByPen = 72;
constexpr int kMenuByPen = 73;
constexpr int kClose = 74;
constexpr int kMusicOff = 75;
constexpr int kSoundOff = 76;
constexpr int kMusicVolume1 = 77;
constexpr int kSoundVolume1 = 82;
constexpr int kDragMode = 87;
constexpr int kRowButtons = 5;

Button& B(int n) { return gBattleControls.At(n); }
bool On(int n) { return B(n).state == kButtonOn; }
void Set(int n, bool on) { B(n).state = on ? kButtonOn : kButtonOff; }

// Exactly the chosen button of a row of five on.
void ChooseInRow(int first, int chosen) {
    // The chosen button is set on as well as the others off, so a tap on a digit already lit can't
    // leave the row dark.
    for (int k = 0; k < kRowButtons; ++k) Set(first + k, k == chosen);
}

// The callback takes no arguments, so the place in the row is a template parameter and every digit
// has its own function. K starts from 0 while the faces start from 1: the button marked 3 sets
// speed 2.
template <int K>
void OnSpeed() {
    PlaySoundEffect(kSoundChoice);
    ChooseInRow(kSpeed0, K);
    gGame.SetGameSpeed(K);
}

template <int K>
void OnGamma() {
    PlaySoundEffect(kSoundChoice);
    ChooseInRow(kGamma0, K);
    gGame.gamma = K;
    // The load comes after gamma is stored, so that it finds the new value.
    LoadBattlePalettes();
}

void OnScrollByPen() {
    PlaySoundEffect(kSoundChoice);
    gGame.scrollbypen = On(kScrollByPen) ? 1 : 0;
    // The border setting depends on scrolling by pen, so switching that off clears both the border
    // setting and its button.
    if (!gGame.scrollbypen) {
        gGame.showborder = 0;
        Set(kShowBorder, false);
    }
}

void OnShowBorder() {
    PlaySoundEffect(kSoundChoice);
    // Without scrolling by pen the button is put out before it is read, so the next line stores 0
    // and the tap changes nothing.
    if (!gGame.scrollbypen) Set(kShowBorder, false);
    gGame.showborder = On(kShowBorder) ? 1 : 0;
}

void OnRunByDoubleTap() {
    PlaySoundEffect(kSoundChoice);
    gGame.runbydblclick = On(kRunByDoubleTap) ? 1 : 0;
}

void OnTurnByPen() {
    PlaySoundEffect(kSoundChoice);
    gGame.turnbypen = On(kTurnByPen) ? 1 : 0;
    // Turning and the menu by pen exclude each other. Switching one on clears the other's setting
    // and button; switching one off leaves the other alone, so both may be off.
    if (gGame.turnbypen) {
        gGame.menubypen = 0;
        Set(kMenuByPen, false);
    }
}

void OnMenuByPen() {
    PlaySoundEffect(kSoundChoice);
    gGame.menubypen = On(kMenuByPen) ? 1 : 0;
    if (gGame.menubypen) {
        gGame.turnbypen = 0;
        Set(kTurnByPen, false);
    }
}

void OnClose() {
    PlaySoundEffect(kSoundScreen);
    CloseOptions(true);
}

void OnMusicOff() {
    gGame.musicoff = On(kMusicOff) ? 1 : 0;
    ApplyMusicVolume();
}

void OnSoundOff() {
    gGame.soundoff = On(kSoundOff) ? 1 : 0;
    ApplySoundVolume();
}

template <int K>
void OnMusicVolume() {
    ChooseInRow(kMusicVolume1, K);
    // Volumes are stored from 1, unlike speed and gamma: K = 2 stores 3, the digit on the button.
    gGame.musicvolume = K + 1;
    ApplyMusicVolume();
}

template <int K>
void OnSoundVolume() {
    ChooseInRow(kSoundVolume1, K);
    gGame.soundvolume = K + 1;
    ApplySoundVolume();
    PlaySoundEffect(kSoundScreen);   // a sample of the new volume
}

// The button shows the opposite of the stored flag: lit stores 0, dark stores 1.
void OnDragMode() { gGame.forcenodrag = On(kDragMode) ? 0 : 1; }

// An entry's place in the table is its button number less 59, so the table must stay in step with
// the constants above: entry 15 is button 74, kClose.
struct OptionButton {
    ButtonTemplate look;
    void (*action)();
};

constexpr ButtonTemplate Digit(int16_t x, int16_t y) { return {x, y, "initg", "cinitg", "cinitg", kButtonToggle}; }
constexpr ButtonTemplate Flag(int16_t y) { return {20, y, "flag", "sflag", "cflag", kButtonToggle}; }
constexpr ButtonTemplate SoundFlag(int16_t y) { return {20, y, "soundf", "ssoundf", "csoundf", kButtonToggle}; }

// Buttons 59..87 in order.
constexpr std::array<OptionButton, kOptionButtonCount> kOptionButtons = {{
    {Digit(61, 20), OnSpeed<0>},
    {Digit(85, 20), OnSpeed<1>},
    {Digit(109, 20), OnSpeed<2>},
    {Digit(133, 20), OnSpeed<3>},
    {Digit(157, 20), OnSpeed<4>},
    {Digit(61, 70), OnGamma<0>},
    {Digit(85, 70), OnGamma<1>},
    {Digit(109, 70), OnGamma<2>},
    {Digit(133, 70), OnGamma<3>},
    {Digit(157, 70), OnGamma<4>},
    {Flag(220), OnScrollByPen},
    {Flag(240), OnShowBorder},
    {Flag(260), OnRunByDoubleTap},
    {Flag(280), OnTurnByPen},
    {Flag(300), OnMenuByPen},
    {{224, 1, "bclose", "bcloseu", "", kButtonPush}, OnClose},
    {SoundFlag(120), OnMusicOff},
    {SoundFlag(170), OnSoundOff},
    {Digit(61, 120), OnMusicVolume<0>},
    {Digit(85, 120), OnMusicVolume<1>},
    {Digit(109, 120), OnMusicVolume<2>},
    {Digit(133, 120), OnMusicVolume<3>},
    {Digit(157, 120), OnMusicVolume<4>},
    {Digit(61, 170), OnSoundVolume<0>},
    {Digit(85, 170), OnSoundVolume<1>},
    {Digit(109, 170), OnSoundVolume<2>},
    {Digit(133, 170), OnSoundVolume<3>},
    {Digit(157, 170), OnSoundVolume<4>},
    {Flag(200), OnDragMode},
}};

// The rows of five that carry the digits 1..5.
constexpr std::array<int, 4> kDigitRows = {kSpeed0, kGamma0, kMusicVolume1, kSoundVolume1};

// Centres on a width of 240 pixels: a text 100 wide starts at x 70.
void DrawCentred(int32_t y, int32_t textId) {
    const char* text = TextLine(textId);
    DrawText((240 - GetTextWidth(text)) / 2, y, text);
}

}  // namespace

void BuildOptionButtons() {
    for (int k = 0; k < kOptionButtonCount; ++k) {
        Button& b = B(kOptionButtonsFirst + k);
        b.Setup(0, 0, kOptionButtons[static_cast<size_t>(k)].look);
        b.callback = kOptionButtons[static_cast<size_t>(k)].action;
    }
}

void SetOptionButtonsFromSettings() {
    // Clearing first matters for the rows of five, where at most one digit is lit again below. The
    // close button is no toggle and is passed over.
    for (int k = 0; k < kOptionButtonCount; ++k)
        if (B(kOptionButtonsFirst + k).kind == kButtonToggle) Set(kOptionButtonsFirst + k, false);
    const GameObject& g = gGame;
    // Keeps a stray value from lighting a button of another row: gamespeed 7 would reach button 59
    // + 7 = 66, a gamma digit. Such a row stays dark instead.
    auto inRow = [](int32_t v, int32_t low) { return v >= low && v < low + kRowButtons; };
    if (inRow(g.gamespeed, 0)) Set(kSpeed0 + g.gamespeed, true);
    if (inRow(g.gamma, 0)) Set(kGamma0 + g.gamma, true);
    // Undoes the K + 1 of the volume handlers: volume 3 lights button 77 + 3 - 1 = 79.
    if (inRow(g.musicvolume, 1)) Set(kMusicVolume1 + g.musicvolume - 1, true);
    if (inRow(g.soundvolume, 1)) Set(kSoundVolume1 + g.soundvolume - 1, true);
    Set(kMusicOff, g.musicoff);
    Set(kSoundOff, g.soundoff);
    Set(kScrollByPen, g.scrollbypen);
    Set(kShowBorder, g.showborder);
    Set(kRunByDoubleTap, g.runbydblclick);
    Set(kTurnByPen, g.turnbypen);
    Set(kMenuByPen, g.menubypen);
    Set(kDragMode, !g.forcenodrag);
}

void SaveOptionSettings() { WriteSettings(); }

void CloseOptions(bool store) {
    if (store) SaveOptionSettings();
    gScreenState = kMapView;
}

void FrameRenderer::DrawOptions() {
    SetTextColours(255, 255, 255, 10, 10, 10);
    DrawCentred(0, 32);
    DrawCentred(50, 33);
    DrawCentred(100, 1031);
    DrawCentred(150, 1032);
    DrawText(40, 200, TextLine(1043));
    // Texts 391..395 label buttons 69..73, whose flags stand at the same heights, 220 to 300.
    for (int32_t k = 0; k < kRowButtons; ++k) DrawText(40, 220 + 20 * k, TextLine(391 + k));
    SetTextColours(26, 244, 252, 13, 122, 126);
    for (int k = 0; k < kOptionButtonCount; ++k) B(kOptionButtonsFirst + k).Draw();
    // The second character stays zero and ends the string.
    std::array<char, 2> digit{};
    // The digits go on after the buttons, whose faces would otherwise cover them. They are centred
    // on 23 pixels: a digit 7 wide starts 8 pixels in.
    for (int first : kDigitRows) {
        for (int k = 0; k < kRowButtons; ++k) {
            const Button& b = B(first + k);
            digit[0] = static_cast<char>('1' + k);
            DrawText(b.x + (23 - GetTextWidth(digit.data())) / 2, b.y + 4, digit.data());
        }
    }
}
