// SDL's own blit of an 8-bit paletted picture onto a 565 surface: the
// yardstick the game's opaque blit is measured against. No SDL type shows
// here, so the measuring code needs no SDL header.
#pragma once

#include <cstdint>

namespace host::sdl {

struct BlitReference {
    void* source = nullptr;        // the 8-bit surface
    void* destination = nullptr;   // the 565 surface

    // Copies the picture (width x height indices, rows packed) and its 256
    // colours (red, green, blue bytes). False when SDL cannot make them.
    bool Prepare(const uint8_t* indices, int width, int height, const uint8_t* rgbColours);
    // One full blit of the picture onto the 565 surface.
    bool Run();
    // The 565 result, row by row (pitch in bytes through *pitch).
    const uint16_t* Result(int* pitch) const;
    void Release();
};

}  // namespace host::sdl
