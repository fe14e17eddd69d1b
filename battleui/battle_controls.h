// The input routers of the battle and front-end screens, their buttons, and
// the held state of the direction keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/button.h"

// The button groups, each the screen that passes events to it.
constexpr int kBattleButtonCount = 129;
constexpr int kInventoryButtonsFirst = 19;
constexpr int kInventoryButtonCount = 13;
constexpr int kMenuRowsFirst = 52;
constexpr int kMenuRowCount = 7;
constexpr int kOptionButtonsFirst = 59;
constexpr int kOptionButtonCount = 29;
constexpr int kSlotButtonsFirst = 104;
constexpr int kSlotButtonCount = 8;   // seven slots and the close button

struct BattleControls {
    std::array<Button, kBattleButtonCount> buttons{};
    int32_t lastPenX = 0;
    int32_t lastPenY = 0;
    uint8_t upHeld = 0;
    uint8_t downHeld = 0;
    uint8_t leftHeld = 0;
    uint8_t rightHeld = 0;

    void Construct();
    void Destroy();

    void OnStylusDown(int16_t x, int16_t y, int32_t down);
    void OnStylusUp();
    void OnKeyUp();
    void OnKeyDown();
    void OnKeyLeft();
    void OnKeyRight();
    void OnKeyADown();
    void OnKeyAUp();
    void OnKeyBDown();
    void OnKeyBUp();
    void OnKeyCDown();
    void OnKeyCUp();
    void OnKeyStartDown();
    void OnKeyStartUp();

    Button& At(int index) { return buttons[static_cast<size_t>(index)]; }
};

extern BattleControls gBattleControls;

// Builds every battle button from its template, at every battle start.
void BuildBattleButtons();
// Frees the battle buttons' pictures and the launch button.
void FreeBattleButtons();
