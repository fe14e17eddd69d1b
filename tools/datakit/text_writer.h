// Writes the text tables: "texts.dat" (the text of every id) and
// "fontsize.dat" (the advance width of every character code).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr size_t kTextRecordBytes = 200;
constexpr size_t kTextSlots = 1500;

// A 2-byte header (the record count; the game skips it), then one 200-byte
// record per text, NUL-padded: record k is text k. A text longer than 200
// bytes is cut to 200.
Bytes BuildTextsDat(const std::vector<std::string>& texts);

// One signed byte per character code 0..255.
Bytes BuildFontSizeDat(const std::array<int8_t, 256>& widths);

}  // namespace datakit
