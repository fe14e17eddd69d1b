// The message dialog: opened, answered and drawn over every screen.
#include "battle/message_dialog.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "battle/game_object.h"
#include "platform/game_data.h"
#include "platform/surface.h"
#include "platform/text.h"

// Keeps the state of one message dialog, draws it a frame at a time and runs the action of the
// pressed button. Opening stores the texts and actions and resets the typing counter. Each draw
// lays the box out afresh and records where the buttons are, and ButtonAt tests points against
// that record, so a dialog must be drawn once before a button can be hit. Answering consumes
// pressedButton, which also brightens the button while it is set. Drawing takes its content as
// arguments, not from the stored fields.
void GameObject::OpenMessageDialog(int32_t width, int32_t textId, int32_t lines, const char* firstCaption,
                                   DialogAction firstAction, const char* secondCaption, DialogAction secondAction) {
    MessageDialog& d = messageDialog;
    d.width = width;
    d.textId = textId;
    d.lineCount = lines;
    d.firstCaption = firstCaption;
    d.firstAction = firstAction;
    d.secondCaption = secondCaption;
    d.secondAction = secondAction;
    d.open = 1;
    d.pressedButton = 0;
    // Until the first frame draws them the old rectangles are not there.
    d.buttonCount = 0;
    typewriterCounter = 0;
}

void GameObject::CloseMessageDialog() { messageDialog.open = 0; }

// A plain function, because DialogAction cannot carry an object; hence the call through gGame.
void DismissMessageDialog() { gGame.CloseMessageDialog(); }

namespace {

constexpr int32_t kTypewriterSteps = 40;
constexpr int32_t kLineHeight = 13;
constexpr int32_t kButtonWidth = 50;
constexpr int32_t kButtonHeight = 17;
constexpr int32_t kCaptionRowHeight = 25;

// Callers pass alphas from linear ramps that dip below zero, so both are clamped here.
void DrawButton(int32_t x, int32_t y, const char* caption, int32_t fillAlpha, int32_t outlineAlpha, int32_t red,
                int32_t green) {
    BlendRectRgb(x, y, kButtonWidth, kButtonHeight, 155, 255, 0, std::max(0, fillAlpha));
    const int32_t a = std::max(0, outlineAlpha);
    BlendRectRgb(x, y, kButtonWidth, 1, 155, 255, 0, a);
    BlendRectRgb(x, y + kButtonHeight - 1, kButtonWidth, 1, 155, 255, 0, a);
    BlendRectRgb(x, y, 1, kButtonHeight, 155, 255, 0, a);
    BlendRectRgb(x + kButtonWidth - 1, y, 1, kButtonHeight, 155, 255, 0, a);
    SetTextColours(red, green, 0, 10, 90, 50);
    DrawText(x + (kButtonWidth - GetTextWidth(caption)) / 2, y + 1, caption);
}

}  // namespace

int32_t MessageDialog::ButtonAt(int32_t x, int32_t y) const {
    // A count of 0 rejects every point, which keeps coordinates left from an earlier dialog from
    // matching.
    if (buttonCount < 1 || y < buttonY || y > buttonY + kButtonHeight) return 0;
    if (x >= button1X && x <= button1X + kButtonWidth) return 1;
    if (buttonCount >= 2 && x >= button2X && x <= button2X + kButtonWidth) return 2;
    return 0;
}

void GameObject::AnswerMessageDialog() {
    const int32_t pressed = messageDialog.pressedButton;
    messageDialog.pressedButton = 0;
    if (pressed == 0) return;
    const DialogAction action = pressed == 1 ? messageDialog.firstAction : messageDialog.secondAction;
    // Closes before the action runs: an action that opens another dialog would otherwise have it
    // closed again. The action pointer is copied out first for the same reason.
    CloseMessageDialog();
    if (action) action();
}

void GameObject::DrawMessageDialog(int32_t width, int32_t textId, int32_t lines, const char* firstCaption,
                                   const char* secondCaption) {
    MessageDialog& d = messageDialog;
    lines = std::clamp(lines, 0, kTextSlots);
    // Three lines with a caption give 39 + 10 + 25 = 74, so y is 123 and the button row starts at
    // 172.
    const int32_t h = kLineHeight * lines + 10 + (firstCaption ? kCaptionRowHeight : 0);
    const int32_t x = (240 - width) / 2;
    const int32_t y = (320 - h) / 2;

    BlendRectRgb(x, y, width, h, 255, 255, 255, 128);
    BlendRectRgb(x, y, width, 2, 0, 255, 0, 200);
    BlendRectRgb(x, y, 2, h, 0, 255, 0, 200);
    BlendRectRgb(x, y + h - 2, width, 2, 0, 255, 0, 200);
    BlendRectRgb(x + width, y, 2, h, 0, 255, 0, 200);

    int32_t& counter = typewriterCounter;
    int32_t& typing = typewriterCounter2;
    counter = std::clamp(counter, 0, kTypewriterSteps);
    BlendRectRgb(x + (width - 10) * counter / kTypewriterSteps, y, 10, h, 255, 255, 255, 40);
    BlendRectRgb(x, y + (animationPhase % 4) * h / 4, width, 10, 255, 255, 255, 40);

    const int32_t dist = std::abs(animationPhase - 4);
    d.buttonY = y + kLineHeight * lines + 10;
    if (!firstCaption) {
        d.buttonCount = 0;
    } else if (!secondCaption) {
        d.buttonCount = 1;
        d.button1X = x + (width - kButtonWidth) / 2;
    } else {
        d.buttonCount = 2;
        d.button1X = x + (width - 2 * kButtonWidth) / 3;
        // The free width is split into three gaps: for width 200 and x 20 the gap is 33, putting
        // the buttons at 53 and 136.
        d.button2X = x + 2 * ((width - 2 * kButtonWidth) / 3 + kButtonWidth / 2);
    }
    if (d.buttonCount >= 1) {
        // The two buttons pulse in opposition: at dist 0 this fill is 50 and the second's is
        // clamped to 0, at dist 4 the reverse.
        DrawButton(d.button1X, d.buttonY, firstCaption, d.pressedButton == 1 ? 150 : 50 - 15 * dist, (8 - dist) * 25,
                   155 - 25 * dist, 255 - 25 * dist);
    }
    if (d.buttonCount >= 2) {
        DrawButton(d.button2X, d.buttonY, secondCaption, d.pressedButton == 2 ? 150 : 15 * dist - 10, (dist + 4) * 25,
                   55 + 25 * dist, 155 + 25 * dist);
    }

    // Advances once per draw. Only a counter of 0, set on opening, starts typing; after 40 it
    // wraps to 1, so the sweep repeats while the text stays complete.
    if (counter < kTypewriterSteps) {
        if (counter == 0) typing = 1;
        counter++;
    } else {
        counter = 1;
        typing = 0;
    }

    // Characters of one colour go out together: the three nearest the
    // typing point shade from bright to plain, the rest are plain.
    std::array<char, kTextSlotSize> run{};
    for (int32_t k = 0; k < lines; ++k) {
        const char* text = TextLine(textId + k);
        const int32_t length = static_cast<int32_t>(strnlen(text, kTextSlotSize - 1));
        const int32_t shown = typing ? std::clamp(counter - k - 1, 0, length) : length;
        int32_t cx = x + 7;
        int32_t j = 0;
        while (j < shown) {
            const int32_t e = std::min(std::abs(j + k - counter + 2), 3);
            int32_t n = 0;
            while (j + n < shown && std::min(std::abs(j + n + k - counter + 2), 3) == e) {
                run[static_cast<size_t>(n)] = text[j + n];
                ++n;
            }
            run[static_cast<size_t>(n)] = '\0';
            if (e < 3) SetTextColours(155 - 25 * e, 255 - 25 * e, 0, 10, 90, 50);
            else SetTextColours(0, 200, 0, 10, 90, 50);
            DrawText(cx, y + 3 + kLineHeight * k, run.data());
            cx += GetTextWidth(run.data());
            j += n;
        }
    }
}
