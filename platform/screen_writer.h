// The screen writer: the pixel routines every drawing call ends in. They
// share one parameter block, filled by the setters just before each call,
// so a setter and its routine must run with no other drawing in between.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image.h"
#include "platform/palette.h"

// What a routine draws into: one surface's pixels.
struct BlitTarget {
    int32_t width = 0;
    int32_t height = 0;
    int32_t mode = 0;
    uint8_t* pixels = nullptr;
};

struct ScreenWriterParams {
    int32_t targetWidth = 240;
    int32_t targetHeight = 320;
    int32_t targetMode = 2;
    uint8_t* targetPixels = nullptr;
    int32_t screenWidth = 240;
    int32_t screenHeight = 320;
    int32_t screenXPitch = 2;      // bytes from one pixel to the next along a back-buffer row
    int32_t screenYPitch = 480;    // bytes from one back-buffer row to the next
    int32_t screenMode = 2;
    uint8_t* screenPointer = nullptr;
    uint8_t colourKey = 0;
    int32_t rectGreen = 0;
    int32_t rectBlue = 0;
    int32_t rectWidth = 0;
    int32_t rectHeight = 0;
    const Image* alphaMap = nullptr;
    int32_t globalAlpha = 0;
};

struct ScreenDesc {
    int32_t width = 0;
    int32_t height = 0;
    int32_t mode = 0;
    int32_t xPitch = 0;
    int32_t yPitch = 0;
    uint8_t* pointer = nullptr;
};

extern ScreenWriterParams gScreenWriterParams;
extern ScreenDesc gScreenDesc;
// How the copies turn the frame for a turned screen: in blocks of 16 x 16
// pixels (where the processor has the wide registers, else 8 x 8), of 8 x 8,
// or (0) one pixel at a time. All three give the same pixels.
extern int32_t gTurnBlock;

// One run-length sprite frame: the bytes from its start to the end of the
// set that holds it. Drawing stops at the end code or at the last byte.
using RleSprite = std::span<const uint8_t>;

// A run-length frame whose drawn pixels all lie in the 4 x 4 square at its
// drawing point, decoded: the square's colour indices row by row and a bit
// (4 x row + column) for each pixel the frame draws.
struct SquareSprite {
    std::array<uint8_t, 16> index{};
    uint16_t drawn = 0;
    bool Covers() const { return drawn == 0xFFFF; }
};

// The 565 pixel of three 8-bit components.
constexpr uint16_t Rgb565(int red, int green, int blue) {
    return static_cast<uint16_t>(((red >> 3) << 11) + ((green >> 2) << 5) + (blue >> 3));
}

void SetBlitTarget(const BlitTarget& target);
void SetScreenParams(int32_t width, int32_t height, int32_t mode, int32_t xPitch, int32_t yPitch,
                     uint8_t* pointer);
void SetScreenTarget(int32_t width, int32_t height, int32_t mode, int32_t xPitch, int32_t yPitch,
                     uint8_t* pointer);
void SetColourKey(uint8_t index);
void SetRectParams(int32_t width, int32_t height, int32_t green, int32_t blue);
// The map is kept by address: it must outlive the blit that uses it.
void SetBlendParams(int32_t alpha, const Image* alphaMap);

void BlitImage8(int32_t x, int32_t y, const Image& image, const Palette* palette);
void BlitImage8Keyed(int32_t x, int32_t y, const Image& image, const Palette* palette);
void FillRectIndexed(int32_t x, int32_t y, uint8_t index, const Palette* palette);
void DrawRleSprite(int32_t x, int32_t y, RleSprite frame, const Palette* palette);
// False when the frame draws a pixel outside the square, or runs on for
// longer than a square's frame can be.
bool DecodeSquareSprite(RleSprite frame, SquareSprite* out);
// Draws what DrawRleSprite draws for the frame the square was decoded from.
void DrawSquareSprite(int32_t x, int32_t y, const SquareSprite& square, const Palette* palette);
void FillRectRgb565(int32_t x, int32_t y, int32_t red);
void BlendRectRgb565(int32_t x, int32_t y, int32_t red, int32_t alpha);
void BlitImage8Blended(int32_t x, int32_t y, const Image& image, const Palette* palette);
void BlitImage8AlphaMapped(int32_t x, int32_t y, const Image& image, const Palette* palette);
void CopyToScreen();
void CopyToScreenDoubled();

// One 16-bit pixel blended field by field, without carry between fields:
// each field becomes (dst x (whole - alpha)) >> 8 + (src x alpha) >> 8.
constexpr uint16_t BlendFields(uint16_t dst, uint16_t src, int32_t alpha, int32_t whole) {
    auto field = [alpha, whole](int d, int s) { return ((d * (whole - alpha)) >> 8) + ((s * alpha) >> 8); };
    int blue = field(dst & 31, src & 31);
    int green = field((dst >> 5) & 63, (src >> 5) & 63);
    int red = field(dst >> 11, src >> 11);
    return static_cast<uint16_t>((red << 11) | (green << 5) | blue);
}
// A global alpha weighs the target by 255 - alpha, so even 0 and 255 lose
// a step; a map's alpha weighs it by 256 - alpha, so 0 leaves it as it was.
constexpr uint16_t BlendGlobal(uint16_t dst, uint16_t src, int32_t alpha) { return BlendFields(dst, src, alpha, 255); }
constexpr uint16_t BlendMapped(uint16_t dst, uint16_t src, int32_t alpha) { return BlendFields(dst, src, alpha, 256); }
