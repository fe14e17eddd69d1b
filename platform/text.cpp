#include "platform/text.h"

#include "platform/game_data.h"
#include "platform/palette.h"
#include "platform/platform_state.h"
#include "platform/settings.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"

namespace {

int32_t AdvanceWidth(uint8_t code) {
    // The block holds at least 256 widths, zero past a short entry.
    return gFontWidths ? gFontWidths[code] : 0;
}

// Glyphs the loaded font set has from its first frame on: a code past them
// would reach into the next set's frames.
int32_t GlyphCount(int32_t firstFrame) {
    int32_t set = gSpriteBank.SetOfFrame(firstFrame);
    if (set < 0) return 0;
    return gSpriteBank.firstFrame[static_cast<size_t>(set)] + gSpriteBank.frameCount[static_cast<size_t>(set)] -
           firstFrame;
}

uint32_t TextColour(int32_t red, int32_t green, int32_t blue) {
    const double q = 0.1 * gSettings.gamma + 0.7;
    int32_t r = static_cast<int32_t>((red >> 3) / q);
    int32_t g = static_cast<int32_t>((green >> 2) / q);
    int32_t b = static_cast<int32_t>((blue >> 3) / q);
    if (gPlatform.fadeCounter > 0) {
        // 6 at counter 1 down to 1 at 10; a counter past 12 would make it
        // 0 or less, so it stops at 1.
        int32_t d = (11 - gPlatform.fadeCounter) / 2 + 1;
        if (d < 1) d = 1;
        r /= d;
        g /= d;
        b /= d;
    }
    auto cap = [](int32_t v, int32_t maximum) { return static_cast<uint32_t>(v < 0 ? 0 : v > maximum ? maximum : v); };
    return cap(r, 31) << 11 | cap(g, 63) << 5 | cap(b, 31);
}

}  // namespace

void DrawText(int32_t x, int32_t y, const char* text) {
    if (!text) return;
    const int32_t saved = gPlatform.spritePaletteBase;
    gPlatform.spritePaletteBase = kTextPaletteSlot;
    const int32_t first = gSpriteBank.namedFirstFrames[kFirstFont];
    const int32_t glyphs = GlyphCount(first);
    for (const char* p = text; *p; ++p) {
        auto code = static_cast<uint8_t>(*p);
        if (code < glyphs) gSpriteBank.DrawFrame(x, y, first + code, 0);
        x += AdvanceWidth(code);
    }
    gPlatform.spritePaletteBase = saved;
}

void SetTextColours(int32_t red, int32_t green, int32_t blue, int32_t shadowRed, int32_t shadowGreen,
                    int32_t shadowBlue) {
    if (DisplayPixelLayout() != PixelLayout::k565) return;
    Palette& slot = gPalettes[kTextPaletteSlot];
    slot.colours[kTextColourIndex] = TextColour(red, green, blue);
    slot.colours[kShadowColourIndex] = TextColour(shadowRed, shadowGreen, shadowBlue);
}

int32_t GetTextWidth(const char* text) {
    int32_t width = 0;
    for (const char* p = text; p && *p; ++p) width += AdvanceWidth(static_cast<uint8_t>(*p));
    return width;
}

void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t red, int32_t green, int32_t blue) {
    FillRectRgb(x, y, width, height, red, green, blue);
}
