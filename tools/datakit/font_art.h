// The demo font: the sprite set "font", whose frame c is the glyph of
// character code c, and the advance widths of "fontsize.dat".
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/datakit/archive_writer.h"
#include "tools/datakit/pad_writer.h"

namespace datakit {

// Glyph pixels use these indices; the game fills them with the text and
// shadow colours.
constexpr uint8_t kFontTextIndex = 33;
constexpr uint8_t kFontShadowIndex = 27;
constexpr int kFontCellHeight = 16;   // glyphs sit in a 16-pixel text row
constexpr int kFontCapTop = 3;        // first row of a capital in the cell

struct FontArt {
    std::vector<Bitmap8> glyphs;        // 256 cells, empty where no glyph
    std::array<int8_t, 256> widths{};   // pixels the pen moves after each glyph
    Bytes SprBytes() const;
};

// Every printable character 32..126 has a glyph; other codes have an
// empty frame and width 0.
FontArt BuildDemoFont();

}  // namespace datakit
