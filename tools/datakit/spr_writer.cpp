/*
 * Compresses canvases into run-length frames and joins finished frames into a set with an offset
 * table. Failure is an empty result, while a blank picture is a valid three-byte frame, so callers
 * can tell the two apart. BuildSpr does not look inside the frames it is given.
 */
#include "tools/datakit/spr_writer.h"

namespace datakit {

Bytes EmptyRleFrame() { return Bytes{0, 0, kRleEndFrame}; }

Bytes EncodeRleFrame(const Bitmap8& image) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t c = image.At(x, y);
            // These two indices would be read back as control codes in the pixel stream.
            if (c == kRleEndRow || c == kRleEndFrame) return {};
            if (c != 0) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
    }
    if (top < 0) return EmptyRleFrame();
    if (top > 255) return {};

    Bytes out;
    out.push_back(static_cast<uint8_t>(top));
    for (int y = top; y <= bottom; ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        // A blank row between opaque ones still needs its row code, with x offset 0 and no pixels,
        // or the rows below would move up.
        if (first < 0) first = 0;
        if (first > 255) return {};
        if (y == top) {
            out.push_back(static_cast<uint8_t>(first));
        } else {
            out.push_back(kRleEndRow);
            out.push_back(static_cast<uint8_t>(first));
        }
        // Pixels 0 0 5 0 7 0 become x offset 2 and the bytes 5 0 7: inner gaps are kept, the tail
        // is dropped.
        for (int x = first; last >= 0 && x <= last; ++x) out.push_back(image.At(x, y));
    }
    out.push_back(kRleEndFrame);
    return out;
}

Bytes BuildSpr(const std::vector<Bytes>& frames) {
    if (frames.size() > 0xFFFF) return {};
    Bytes out;
    size_t offset = 2 + 2 * frames.size();
    out.push_back(static_cast<uint8_t>(frames.size()));
    out.push_back(static_cast<uint8_t>(frames.size() >> 8));
    for (const Bytes& f : frames) {
        // Only a frame's start must fit 16 bits; the last frame may run beyond. Two 3-byte frames
        // start at 6 and 9.
        if (offset > 0xFFFF) return {};
        out.push_back(static_cast<uint8_t>(offset));
        out.push_back(static_cast<uint8_t>(offset >> 8));
        offset += f.size();
    }
    for (const Bytes& f : frames) out.insert(out.end(), f.begin(), f.end());
    return out;
}

}  // namespace datakit
