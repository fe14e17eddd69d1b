// Writes ".pad" pictures (u16 width, u16 height, one palette index per
// pixel, top row first) and holds the 8-bit canvas the art is drawn on.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

struct Bitmap8 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // width x height, top row first; 0 = transparent in sprites

    Bitmap8() = default;
    Bitmap8(int w, int h, uint8_t fill = 0);
    uint8_t At(int x, int y) const;
    // Drawing clips to the canvas.
    void Set(int x, int y, uint8_t index);
    void FillRect(int x, int y, int w, int h, uint8_t index);
    void FillCircle(int cx, int cy, int radius, uint8_t index);
    void Line(int x0, int y0, int x1, int y1, uint8_t index);
};

Bytes BuildPad(const Bitmap8& image);

}  // namespace datakit
