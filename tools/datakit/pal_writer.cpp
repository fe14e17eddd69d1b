/*
 * Flattens a palette into 768 bytes, with colour i starting at byte 3 * i.
 */
#include "tools/datakit/pal_writer.h"

namespace datakit {

Bytes BuildPal(const PaletteColours& colours) {
    Bytes out;
    out.reserve(768);
    for (const Rgb& c : colours) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    return out;
}

}  // namespace datakit
