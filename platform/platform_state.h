// What the platform services read of the game's state: the game sets these,
// the drawing and input code reads them. The game object names each field
// for the game's rules.
#pragma once

#include <array>
#include <cstdint>

constexpr uint8_t kNoRace = 23;   // a race slot without a race

struct PlatformState {
    int32_t spritePaletteBase = 0;   // palette slot of a sprite's shade 0
    int32_t fadeCounter = 0;         // end-of-battle fade; darkens the text colours
    std::array<uint8_t, 4> races{kNoRace, kNoRace, kNoRace, kNoRace};   // unit types of the race sprite sets
    int32_t inputTickCounter = 0;    // repeat timing; button presses reset it
};

extern PlatformState gPlatform;
