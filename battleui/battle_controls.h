// The buttons of the battle and front-end screens, and the input routers
// that decide which of them, or the battle map, sees a pen or key event.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/button.h"

constexpr int kBattleButtons = 129;

// First button of each group, in the order the table keeps them.
enum ButtonGroupStart : int {
    kHudButtonsFirst = 0,
    kInventoryButtonsFirst = 19,
    kActionRowsFirst = 32,
    kFuseKeysFirst = 43,
    kMenuRowsFirst = 52,
    kOptionButtonsFirst = 59,
    kPenMenuRowsFirst = 88,
    kMinimapButtonsFirst = 97,
    kStatsButtonsFirst = 100,
    kScannerCloseButton = 103,
    kSlotButtonsFirst = 104,
    kStartMenuHotspotsFirst = 112,
    kDebriefingButton = 127,
    kDebriefingPage2Button = 128,
};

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

// The buttons in each group.
constexpr int kInventoryButtonCount = 13;
constexpr int kActionRowButtonCount = 11;
constexpr int kFuseKeyCount = 9;
constexpr int kMenuRowCount = 7;
constexpr int kOptionButtonCount = 29;
constexpr int kPenMenuRowCount = 9;
constexpr int kMinimapButtonCount = 3;
constexpr int kStatsButtonCount = 3;
constexpr int kSlotButtonCount = 8;   // seven slots and the close button
constexpr int kStartMenuHotspotCount = 15;

struct ButtonGroup {
    int first;
    int count;
};

constexpr ButtonGroup kButtonGroups[] = {
    {kHudButtonsFirst, kHudButtonCount},
    {kInventoryButtonsFirst, kInventoryButtonCount},
    {kActionRowsFirst, kActionRowButtonCount},
    {kFuseKeysFirst, kFuseKeyCount},
    {kMenuRowsFirst, kMenuRowCount},
    {kOptionButtonsFirst, kOptionButtonCount},
    {kPenMenuRowsFirst, kPenMenuRowCount},
    {kMinimapButtonsFirst, kMinimapButtonCount},
    {kStatsButtonsFirst, kStatsButtonCount},
    {kScannerCloseButton, 1},
    {kSlotButtonsFirst, kSlotButtonCount},
    {kStartMenuHotspotsFirst, kStartMenuHotspotCount},
    {kDebriefingButton, 1},
    {kDebriefingPage2Button, 1},
};
constexpr int kButtonGroupCount = sizeof(kButtonGroups) / sizeof(kButtonGroups[0]);

// The groups lie end to end and fill the table.
constexpr bool ButtonGroupsTile() {
    int next = 0;
    for (const ButtonGroup& group : kButtonGroups) {
        if (group.first != next) return false;
        next += group.count;
    }
    return next == kBattleButtons;
}
static_assert(ButtonGroupsTile());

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
