// A pixel buffer with its size and pixel mode; the back buffer is one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image.h"
#include "platform/palette.h"
#include "platform/screen_writer.h"

enum SurfaceMode : int32_t {
    kSurface8 = 0,
    kSurface16a = 1,
    kSurface16 = 2,
    kSurface24 = 3,
};

constexpr int32_t kBackBufferWidth = 240;
constexpr int32_t kBackBufferHeight = 320;

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t mode = 0;
    int32_t bytesPerPixel = 0;
    uint8_t* block = nullptr;     // header (u16 width, u16 height), then pixels
    uint8_t* pixels = nullptr;
    BlitTarget target;

    void Init();
    // Frees the block once; the surface then has no pixels until Create.
    void Free();
    // Null (and a surface without pixels) when the size cannot be held or
    // the block cannot be allocated.
    uint8_t* Create(int32_t w, int32_t h, int32_t surfaceMode);

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    uint8_t* GetPixels() const { return pixels; }
    // The whole block; an 8-bit image when the surface is mode 0.
    Image GetImage() const;

    void DrawImage(int32_t x, int32_t y, const Image& image, const Palette* palette);
    void DrawImageKeyed(int32_t x, int32_t y, const Image& image, const Palette* palette, uint8_t key);
    void DrawImageBlended(int32_t x, int32_t y, const Image& image, const Palette* palette, int32_t alpha);
    void DrawImageAlphaMapped(int32_t x, int32_t y, const Image& image, const Palette* palette,
                              const Image& alphaMap);
    void FillRectIndexed(int32_t x, int32_t y, int32_t w, int32_t h, const Palette* palette, uint8_t index);
    void DrawRleSprite(int32_t x, int32_t y, RleSprite frame, const Palette* palette);
    void DrawSquareSprite(int32_t x, int32_t y, const SquareSprite& square, const Palette* palette);
    void FillRectRgb(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green, int32_t blue);
    void BlendRectRgb(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green, int32_t blue,
                      int32_t alpha);
    void Present();
    void PresentDoubled();
};

extern Surface* gBackBuffer;

// Back-buffer drawing, the form every screen uses. Nothing is drawn while
// there is no back buffer or for a palette slot outside 0..54.
void DrawImage(int32_t x, int32_t y, const Image& image, int32_t paletteSlot);
void DrawImageKeyed(int32_t x, int32_t y, const Image& image, int32_t paletteSlot, uint8_t key);
void DrawImageBlended(int32_t x, int32_t y, const Image& image, const Palette* palette, int32_t alpha);
void DrawImageAlphaMapped(int32_t x, int32_t y, const Image& image, const Palette* palette,
                          const Image& alphaMap);
void FillRectRgb(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green, int32_t blue);
void BlendRectRgb(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green, int32_t blue,
                  int32_t alpha);
// Global sprite frame n of gSpriteBank with the palette of slot
// (sprite palette base + min(shade, 19)).
void DrawShadedSprite(int32_t x, int32_t y, int32_t frameNumber, int32_t shade);

// Copies the back buffer to the display in the current display mode.
void PresentFrame();
// The title trail: outer rows and columns to 0, then SmoothDecayFilter.
void DrawGlowEffect(Surface& effect);
// In place, rows 1..h-2 and columns 1..w-2 in order: each byte becomes the
// sum of its four neighbours (left and up already filtered) over 4, less 1.
void SmoothDecayFilter(uint8_t* bytes, int32_t width, int32_t height);
