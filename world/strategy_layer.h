// The strategic mode's shared state.
#pragma once

#include <cstdint>

// The craft the current message is about (a craft list index).
extern int32_t gMessageCraft;

struct StrategyLayer {
    // The strategic mode's whole frame: the world map with its panels, or
    // the strategic screen that is up.
    static void Draw();
};
