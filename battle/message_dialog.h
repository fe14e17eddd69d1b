// The message dialog: a centred box of text-table lines, typed out, with up
// to two buttons. Its fields live in the game object.
#pragma once

#include <cstdint>

using DialogAction = void (*)();

struct MessageDialog {
    int32_t width = 0;
    int32_t textId = 0;               // line k shows text textId + k
    int32_t lineCount = 0;
    const char* firstCaption = nullptr;    // none = no buttons
    DialogAction firstAction = nullptr;
    const char* secondCaption = nullptr;   // none = one button
    DialogAction secondAction = nullptr;
    uint8_t open = 0;
    int32_t button1X = 0;
    int32_t button2X = 0;
    int32_t buttonY = 0;
    int32_t buttonCount = 0;          // as last drawn
    int32_t pressedButton = 0;        // 0 none, 1 or 2

    // The button drawn under the point: 1, 2 (only when two were drawn),
    // or 0 when the point is off them or off their row.
    int32_t ButtonAt(int32_t x, int32_t y) const;
    // The typing state (characters typed so far, 0..40, which is also the
    // sweep position; and whether typing runs) is the game object's pair of
    // typewriter counters.
};

// The action of buttons that only close the dialog ("OK").
void DismissMessageDialog();

// Status messages above the HUD.
constexpr int kStatusMessages = 3;
constexpr int kStatusMessageBytes = 100;
constexpr int32_t kStatusMessageTicks = 90;
