/*
 * Provides an 8-bit canvas with simple drawing and writes it out as a picture. The shapes all plot
 * through Set, whose bounds check does the clipping, so they may start or end off the canvas.
 */
#include "tools/datakit/pad_writer.h"

#include <cstdlib>

namespace datakit {

Bitmap8::Bitmap8(int w, int h, uint8_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

// Outside the canvas reads as 0, the same value as a transparent pixel.
uint8_t Bitmap8::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void Bitmap8::Set(int x, int y, uint8_t index) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = index;
}

void Bitmap8::FillRect(int x, int y, int w, int h, uint8_t index) {
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) Set(col, row, index);
    }
}

// Radius 0 draws one pixel, radius 1 a plus of five, and a negative radius nothing.
void Bitmap8::FillCircle(int cx, int cy, int radius, uint8_t index) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (dx * dx + dy * dy <= radius * radius) Set(cx + dx, cy + dy, index);
        }
    }
}

// Bresenham's line, both ends included, in any direction. From 0,0 to 3,1 it sets 0,0, 1,0, 2,1
// and 3,1.
void Bitmap8::Line(int x0, int y0, int x1, int y1, uint8_t index) {
    int dx = std::abs(x1 - x0);
    int dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, index);
        if (x0 == x1 && y0 == y1) return;
        // Taken once before both tests, because the first may change err and the second must still
        // judge the old value.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

Bytes BuildPad(const Bitmap8& image) {
    Bytes out;
    out.reserve(4 + image.pixels.size());
    // Sizes go low byte first: a width of 320 is written as 0x40, 0x01.
    out.push_back(static_cast<uint8_t>(image.width));
    out.push_back(static_cast<uint8_t>(image.width >> 8));
    out.push_back(static_cast<uint8_t>(image.height));
    out.push_back(static_cast<uint8_t>(image.height >> 8));
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    return out;
}

}  // namespace datakit
