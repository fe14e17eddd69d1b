// The tappable control of every screen: a rectangle with up to three
// pictures, a kind and a callback.
#pragma once

#include <array>
#include <cstdint>

#include "platform/button_template.h"

struct Picture;

using ButtonAction = void (*)();

enum ButtonKind : uint8_t {
    kButtonPush = 0,
    kButtonToggle = 1,
    kButtonHotspot = 2,   // acts like a push button, draws nothing, sized by its screen
    kButtonStatic = 3,    // and above: a picture, no press, no callback
};

// Push and hotspot: 0 released, 1 pressed. Toggle: 0 off, 1 on, 2 pressed
// while off, 3 pressed while on.
enum ButtonState : uint8_t {
    kButtonReleased = 0,
    kButtonPressed = 1,
    kButtonOff = 0,
    kButtonOn = 1,
    kButtonPressedOff = 2,
    kButtonPressedOn = 3,
};

struct Button {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t width = 10;
    uint16_t height = 10;
    uint8_t kind = kButtonPush;
    uint8_t enabled = 1;
    uint8_t state = 0;
    void (*callback)() = nullptr;
    uint8_t keyed = 0;                      // palette index 0 is transparent
    std::array<Picture*, 3> pictures{};     // owned; null when none

    void Init();
    void Free();
    void SetPictures(const char* name0, const char* name1, const char* name2);
    void Place(int32_t newX, int32_t newY, uint8_t newKind);
    void Setup(int32_t originX, int32_t originY, const ButtonTemplate& t);
    void Draw();
    // A pen event at back-buffer (px, py); immediate is the auto-repeat of a
    // held button. True when the event belongs to this button.
    bool HandleStylus(int32_t px, int32_t py, bool penOnScreen, bool immediate);

    bool Contains(int32_t px, int32_t py) const;
};
