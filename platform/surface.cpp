#include "platform/surface.h"

#include <cstddef>

Surface* gBackBuffer = nullptr;

void Surface::Init() {
    block = nullptr;
    pixels = nullptr;
}

void Surface::Free() {
    if (pixels) delete[] block;
    block = nullptr;
    pixels = nullptr;
}

uint8_t* Surface::Create(int32_t w, int32_t h, int32_t surfaceMode) {
    Free();
    width = w;
    height = h;
    mode = surfaceMode;
    bytesPerPixel = mode == kSurface8 ? 1 : mode == kSurface24 ? 3 : 2;
    size_t bytes = 4 + static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytesPerPixel);
    block = new uint8_t[bytes];
    block[0] = static_cast<uint8_t>(w);
    block[1] = static_cast<uint8_t>(w >> 8);
    block[2] = static_cast<uint8_t>(h);
    block[3] = static_cast<uint8_t>(h >> 8);
    pixels = block + 4;
    return pixels;
}
