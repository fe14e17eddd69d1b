// A pixel buffer with its size and pixel mode; the back buffer is one.
#pragma once

#include <cstdint>

enum SurfaceMode : int32_t {
    kSurface8 = 0,
    kSurface16a = 1,
    kSurface16 = 2,
    kSurface24 = 3,
};

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t mode = 0;
    int32_t bytesPerPixel = 0;
    uint8_t* block = nullptr;     // header (u16 width, u16 height), then pixels
    uint8_t* pixels = nullptr;

    void Init();
    void Free();
    uint8_t* Create(int32_t w, int32_t h, int32_t surfaceMode);
};

extern Surface* gBackBuffer;
