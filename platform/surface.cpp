/*
 * Manages pixel buffers and sends drawing into them. A surface owns one block, a four-byte size
 * header followed by the pixels, and its drawing methods point shared blitter state at those
 * pixels before they call the blit routine. Target, colour key, blend and rectangle settings stay
 * behind after a call, so a method sets what its routine needs just before using it. The free
 * functions of the same names forward to gBackBuffer, while the glow filter works directly on the
 * bytes of an 8-bit surface.
 */
#include "platform/surface.h"

#include <algorithm>
#include <new>

#include "platform/sprite_bank.h"

Surface* gBackBuffer = nullptr;

// Drops the pointers without freeing them, so a surface that already owns a block must go through
// Free instead. Size and mode keep their values.
void Surface::Init() {
    block = nullptr;
    pixels = nullptr;
    target = BlitTarget{};
}

void Surface::Free() {
    // Create sets pixels only after a successful allocation, so a non-null value means that block
    // is owned.
    if (pixels) delete[] block;
    // Forget the block at once: a second Free, or a draw into a freed
    // surface, must not reach freed memory.
    block = nullptr;
    pixels = nullptr;
    target.pixels = nullptr;
}

// The old block goes first, so a failed Create leaves the surface empty, not with its former
// picture. Size and mode are stored even then: pixels, not width, tells whether there is anything
// to draw on.
uint8_t* Surface::Create(int32_t w, int32_t h, int32_t surfaceMode) {
    Free();
    width = w;
    height = h;
    mode = surfaceMode;
    // Both 16-bit modes take two bytes, and so would a mode outside the enum.
    bytesPerPixel = mode == kSurface8 ? 1 : mode == kSurface24 ? 3 : 2;
    target = BlitTarget{width, height, mode, nullptr};
    // The header holds 16-bit sizes.
    if (w < 0 || h < 0 || w > 0xFFFF || h > 0xFFFF) return nullptr;
    // The 4 is the header: 240 by 320 in a 16-bit mode needs 4 + 153600 = 153604 bytes.
    size_t bytes = 4 + static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytesPerPixel);
    // Cleared: a frame drawn before anything else shows black, not what
    // the allocator left there.
    block = new (std::nothrow) uint8_t[bytes]();
    if (!block) return nullptr;
    // Sizes are stored low byte first: a width of 320 becomes 64, 1.
    block[0] = static_cast<uint8_t>(w);
    block[1] = static_cast<uint8_t>(w >> 8);
    block[2] = static_cast<uint8_t>(h);
    block[3] = static_cast<uint8_t>(h >> 8);
    pixels = block + 4;
    target.pixels = pixels;
    return pixels;
}

Image Surface::GetImage() const {
    if (!block) return Image{};
    // The length includes the header and so equals what Create allocated.
    return Image::Of(block, 4 + static_cast<size_t>(width) * static_cast<size_t>(height) *
                                    static_cast<size_t>(bytesPerPixel));
}

void Surface::DrawImage(int32_t x, int32_t y, const Image& image, const Palette* palette) {
    SetBlitTarget(target);
    BlitImage8(x, y, image, palette);
}

void Surface::DrawImageKeyed(int32_t x, int32_t y, const Image& image, const Palette* palette, uint8_t key) {
    SetBlitTarget(target);
    SetColourKey(key);
    BlitImage8Keyed(x, y, image, palette);
}

void Surface::DrawImageBlended(int32_t x, int32_t y, const Image& image, const Palette* palette, int32_t alpha) {
    SetBlitTarget(target);
    SetBlendParams(alpha, nullptr);
    BlitImage8Blended(x, y, image, palette);
}

void Surface::DrawImageAlphaMapped(int32_t x, int32_t y, const Image& image, const Palette* palette,
                                   const Image& alphaMap) {
    SetBlitTarget(target);
    SetBlendParams(0, &alphaMap);
    BlitImage8AlphaMapped(x, y, image, palette);
    // Takes the map out of the shared blend settings again, so that no pointer to the caller's
    // image stays behind after the call.
    SetBlendParams(0, nullptr);
}

void Surface::FillRectIndexed(int32_t x, int32_t y, int32_t w, int32_t h, const Palette* palette,
                              uint8_t index) {
    SetBlitTarget(target);
    // The last two settings carry green and blue for the RGB fills; here the colour comes from the
    // palette entry, so they are 0.
    SetRectParams(w, h, 0, 0);
    ::FillRectIndexed(x, y, index, palette);
}

void Surface::DrawRleSprite(int32_t x, int32_t y, RleSprite frame, const Palette* palette) {
    SetBlitTarget(target);
    ::DrawRleSprite(x, y, frame, palette);
}

void Surface::DrawSquareSprite(int32_t x, int32_t y, const SquareSprite& square, const Palette* palette) {
    SetBlitTarget(target);
    ::DrawSquareSprite(x, y, square, palette);
}

void Surface::FillRectRgb(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green,
                          int32_t blue) {
    SetBlitTarget(target);
    // Size, green and blue travel through the shared settings, and only the position and red are
    // arguments of the fill.
    SetRectParams(w, h, green, blue);
    FillRectRgb565(x, y, red);
}

void Surface::BlendRectRgb(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green,
                           int32_t blue, int32_t alpha) {
    SetBlitTarget(target);
    SetRectParams(w, h, green, blue);
    BlendRectRgb565(x, y, red, alpha);
}

void Surface::Present() {
    SetBlitTarget(target);
    CopyToScreen();
}

void Surface::PresentDoubled() {
    SetBlitTarget(target);
    CopyToScreenDoubled();
}

namespace {

// Gives null for a slot outside the table, which the callers take as a reason to skip the draw.
const Palette* SlotPalette(int32_t slot) {
    if (slot < 0 || slot >= kPaletteSlots) return nullptr;
    return &gPalettes[static_cast<size_t>(slot)];
}

}  // namespace

void DrawImage(int32_t x, int32_t y, const Image& image, int32_t paletteSlot) {
    const Palette* palette = SlotPalette(paletteSlot);
    if (gBackBuffer && palette) gBackBuffer->DrawImage(x, y, image, palette);
}

void DrawImageKeyed(int32_t x, int32_t y, const Image& image, int32_t paletteSlot, uint8_t key) {
    const Palette* palette = SlotPalette(paletteSlot);
    if (gBackBuffer && palette) gBackBuffer->DrawImageKeyed(x, y, image, palette, key);
}

void DrawImageBlended(int32_t x, int32_t y, const Image& image, const Palette* palette, int32_t alpha) {
    if (gBackBuffer) gBackBuffer->DrawImageBlended(x, y, image, palette, alpha);
}

void DrawImageAlphaMapped(int32_t x, int32_t y, const Image& image, const Palette* palette,
                          const Image& alphaMap) {
    if (gBackBuffer) gBackBuffer->DrawImageAlphaMapped(x, y, image, palette, alphaMap);
}

void FillRectRgb(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green, int32_t blue) {
    if (gBackBuffer) gBackBuffer->FillRectRgb(x, y, w, h, red, green, blue);
}

void BlendRectRgb(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green, int32_t blue,
                  int32_t alpha) {
    if (gBackBuffer) gBackBuffer->BlendRectRgb(x, y, w, h, red, green, blue, alpha);
}

void DrawShadedSprite(int32_t x, int32_t y, int32_t frameNumber, int32_t shade) {
    gSpriteBank.DrawFrame(x, y, frameNumber, shade);
}

// The border is read but not written, and a width or height below 3 changes nothing.
void SmoothDecayFilter(uint8_t* bytes, int32_t width, int32_t height) {
    if (!bytes) return;
    for (int32_t y = 1; y < height - 1; ++y) {
        uint8_t* up = bytes + static_cast<ptrdiff_t>(y - 1) * width;
        uint8_t* row = up + width;
        uint8_t* down = row + width;
        for (int32_t x = 1; x < width - 1; ++x) {
            // Neighbours 10, 20, 30 and 41 sum to 101, which gives 25 here and 24 after the
            // decrement.
            int v = (row[x - 1] + row[x + 1] + up[x] + down[x]) >> 2;
            // Without the test a 0 would become -1 and wrap to 255 in the byte, turning black into
            // the highest index.
            if (v > 0) --v;
            row[x] = static_cast<uint8_t>(v);
        }
    }
}

void DrawGlowEffect(Surface& effect) {
    // The filter takes one byte as one pixel, so surfaces of other modes are left alone.
    if (!effect.pixels || effect.mode != kSurface8) return;
    const int32_t w = effect.width;
    const int32_t h = effect.height;
    if (w <= 0 || h <= 0) return;
    uint8_t* p = effect.pixels;
    // The filter reads the border without fading it, so values left there would feed the glow on
    // every pass. Clearing it first lets the trail die out.
    std::fill_n(p, w, uint8_t{0});
    std::fill_n(p + static_cast<ptrdiff_t>(h - 1) * w, w, uint8_t{0});
    for (int32_t y = 0; y < h; ++y) {
        p[static_cast<ptrdiff_t>(y) * w] = 0;
        p[static_cast<ptrdiff_t>(y) * w + w - 1] = 0;
    }
    SmoothDecayFilter(p, w, h);
}
