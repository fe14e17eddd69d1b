// Text in the one bitmap font (the sprite set "font": frame c is the glyph
// of character code c), in the two colours of palette slot 2.
#pragma once

#include <cstdint>

constexpr int kTextPaletteSlot = 2;
constexpr uint8_t kTextColourIndex = 33;
constexpr uint8_t kShadowColourIndex = 27;

// Draws the text with its first glyph's origin at (x, y). A character
// without a glyph draws nothing and still advances by its width.
void DrawText(int32_t x, int32_t y, const char* text);
// Components 0..255, corrected by the gamma and darkened by the
// end-of-battle fade; only a 565 display takes them.
void SetTextColours(int32_t red, int32_t green, int32_t blue, int32_t shadowRed, int32_t shadowGreen,
                    int32_t shadowBlue);
// The sum of the advance widths (a missing width counts 0).
int32_t GetTextWidth(const char* text);
void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t red, int32_t green, int32_t blue);
