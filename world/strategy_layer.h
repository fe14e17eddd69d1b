// The strategic mode's shared state and its input handlers.
#pragma once

#include <cstdint>

// The craft the current message is about (a craft list index).
extern int32_t gMessageCraft;

// The strategic mode: while it is built, the pen and the keys other than
// Start come here.
struct StrategyLayer {
    void OnPenDown(int16_t x, int16_t y, uint8_t down);
    void OnPenUp();
    void OnUpKey();
    void OnDownKey();
    void OnLeftKey();
    void OnRightKey();
    void OnActionKey();
    void OnBKey();
    // The C key and the close buttons of the strategic screens.
    void Back();
    // Timer 50003 while the mode is built.
    void Tick();
    // The strategic mode's whole frame: the world map with its panels, or
    // the strategic screen that is up.
    static void Draw();
};

extern StrategyLayer gStrategyLayer;

// Builds the strategic mode: 0 for a new campaign, 1 around the existing
// one.
void OpenStrategyMode(uint8_t resume);
