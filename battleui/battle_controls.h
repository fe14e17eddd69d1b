// The buttons of the battle and front-end screens, and the input routers
// that decide which of them, or the battle map, sees a pen or key event.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/button.h"

constexpr int kBattleButtons = 129;
constexpr int kBattleButtonCount = kBattleButtons;

// First button and count of each group, in the order the table keeps them.
enum ButtonGroupStart : int {
    kHudButtonsFirst = 0,         // 19, map view
    kInventoryButtonsFirst = 19,  // 13
    kActionRowsFirst = 32,        // 11
    kFuseKeysFirst = 43,          // 9
    kMenuRowsFirst = 52,          // 7
    kOptionButtonsFirst = 59,     // 29
    kPenMenuRowsFirst = 88,       // 9
    kMinimapButtonsFirst = 97,    // 3
    kStatsButtonsFirst = 100,     // 3
    kScannerCloseButton = 103,    // 1
    kSlotButtonsFirst = 104,      // 8: seven slots and the close button
    kStartMenuHotspotsFirst = 112,// 15
    kDebriefingButton = 127,
    kDebriefingPage2Button = 128,
};

constexpr int kInventoryButtonCount = 13;
constexpr int kMenuRowCount = 7;
constexpr int kOptionButtonCount = 29;
constexpr int kSlotButtonCount = 8;   // seven slots and the close button

struct ButtonGroup {
    int first;
    int count;
};

constexpr ButtonGroup kButtonGroups[] = {
    {kHudButtonsFirst, 19},
    {kInventoryButtonsFirst, 13},
    {kActionRowsFirst, 11},
    {kFuseKeysFirst, 9},
    {kMenuRowsFirst, 7},
    {kOptionButtonsFirst, 29},
    {kPenMenuRowsFirst, 9},
    {kMinimapButtonsFirst, 3},
    {kStatsButtonsFirst, 3},
    {kScannerCloseButton, 1},
    {kSlotButtonsFirst, 8},
    {kStartMenuHotspotsFirst, 15},
    {kDebriefingButton, 1},
    {kDebriefingPage2Button, 1},
};
constexpr int kButtonGroupCount = sizeof(kButtonGroups) / sizeof(kButtonGroups[0]);

// HUD buttons by use.
enum HudButton : int {
    kHudNextUnit = 0,
    kHudUnitUp = 1,
    kHudViewUp = 2,
    kHudMinimap = 3,
    kHudInventory = 4,
    kHudEndTurn = 5,
    kHudUnitDown = 6,
    kHudViewDown = 7,
    kHudKneel = 8,
    kHudCentre = 9,
    kHudReserveNone = 10,
    kHudReserveSnap = 11,
    kHudReserveAimed = 12,
    kHudReserveAuto = 13,
    kHudBattleMenu = 14,
    kHudPenMenu = 15,
    kHudStats = 16,
    kHudLeftHand = 17,
    kHudRightHand = 18,
    kHudButtonCount = 19,
};

// Map-action modes: what A or a map tap does at the cursor.
enum MapActionMode : uint8_t {
    kMapModeSelectOrWalk = 0,
    kMapModeThrow = 1,
    kMapModeFire = 2,
    kMapModeWaypoints = 3,
    kMapModeTargetUnit = 4,
};

struct BattleControls {
    std::array<Button, kBattleButtons> buttons{};
    int32_t lastPenX = 0;
    int32_t lastPenY = 0;
    uint8_t upHeld = 0;
    uint8_t downHeld = 0;
    uint8_t leftHeld = 0;
    uint8_t rightHeld = 0;

    void Construct();
    void Destroy();

    // down 1: the pen touches the screen; 0: it moves while touching.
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
    // What A or a double tap does on the map.
    void ActAtCursor();

    Button& At(int index) { return buttons[static_cast<std::size_t>(index)]; }
    Button& HudButton(int index) { return At(kHudButtonsFirst + index); }
};

extern BattleControls gBattleControls;
