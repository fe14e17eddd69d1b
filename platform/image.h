// An 8-bit picture as it lies in memory and in ".pad" entries: u16 width,
// u16 height, then width x height palette indices, top row first. An alpha
// map has the same layout with one alpha byte per pixel.
//
// The view carries the number of bytes that really exist: a picture cut
// short draws the pixels it has and nothing past them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/byte_reader.h"

struct Image {
    const uint8_t* bytes = nullptr;
    size_t size = 0;

    static Image Of(const void* data, size_t byteCount) {
        return Image{static_cast<const uint8_t*>(data), data ? byteCount : 0};
    }
    uint16_t Width() const {
        ByteReader r(bytes, size);
        return r.U16();
    }
    uint16_t Height() const {
        ByteReader r(bytes, size);
        r.Skip(2);
        return r.U16();
    }
    // The pixel bytes behind the header, and how many of them exist.
    const uint8_t* Pixels() const { return size > 4 ? bytes + 4 : nullptr; }
    size_t PixelCount() const { return size > 4 ? size - 4 : 0; }
};
