// The input routers of the battle and front-end screens, and the held state
// of the direction keys.
#pragma once

#include <cstdint>

struct BattleControls {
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
};

extern BattleControls gBattleControls;

// Builds every battle button from its template, at every battle start.
void BuildBattleButtons();
// Frees the battle buttons' pictures and the launch button.
void FreeBattleButtons();
