// Writes ".spr" sprite sets: u16 frame count, a u16 offset per frame from
// the start of the entry, then the run-length frames.
//
// A frame: byte dy, byte dx, then codes: 0xFF ends the frame, 0xFE ends the
// row (the next byte is the x offset of the next row), 0x00 is a
// transparent pixel, any other byte a palette index.
#pragma once

#include <vector>

#include "tools/datakit/archive_writer.h"
#include "tools/datakit/pad_writer.h"

namespace datakit {

constexpr uint8_t kRleEndFrame = 0xFF;
constexpr uint8_t kRleEndRow = 0xFE;

// Encodes a canvas (index 0 transparent) tightly around its opaque pixels.
// Empty bytes when it cannot be encoded: a pixel of index 0xFE or 0xFF, or
// opaque pixels beyond row or column 255.
Bytes EncodeRleFrame(const Bitmap8& image);
// The frame that draws nothing.
Bytes EmptyRleFrame();
// Empty bytes when the set would pass the 16-bit offsets.
Bytes BuildSpr(const std::vector<Bytes>& frames);

}  // namespace datakit
