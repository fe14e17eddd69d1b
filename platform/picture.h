// A full 8-bit picture from a ".pad" entry, placed on the screen with a
// palette slot: backgrounds, button faces, panels.
#pragma once

#include <cstdint>

#include "platform/image.h"

struct Picture {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t* data = nullptr;       // the whole entry; null when none is loaded
    uint32_t dataSize = 0;
    uint8_t paletteSlot = 0;

    void Init();
    void Free();
    // Loads name + ".pad"; false, with no data, when it is missing.
    bool Load(const char* name, uint8_t slot);
    Image GetImage() const { return Image::Of(data, dataSize); }
    void Draw() const;
    void DrawKeyed(uint8_t key) const;
};
