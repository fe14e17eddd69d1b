// Writes ".pal" entries: 256 colours of three bytes (red, green, blue).
#pragma once

#include <array>
#include <cstdint>

#include "tools/datakit/archive_writer.h"

namespace datakit {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

using PaletteColours = std::array<Rgb, 256>;

Bytes BuildPal(const PaletteColours& colours);

}  // namespace datakit
