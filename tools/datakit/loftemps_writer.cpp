/*
 * Draws solid boxes as 16 x 16 bit masks and writes lists of such masks as 32-byte templates, back
 * to back.
 */
#include "tools/datakit/loftemps_writer.h"

#include "tools/datakit/archive_file.h"

namespace datakit {

LoftTemplate LoftBox(int x0, int x1, int y0, int y1) {
    LoftTemplate t{};
    for (int y = y0; y <= y1; ++y) {
        if (y < 0 || y > 15) continue;
        // Voxel 0 is the highest bit, so x 0..3 gives 0xF000. Coordinates off the grid are
        // skipped, which also keeps the shift within 0..15.
        for (int x = x0; x <= x1; ++x)
            if (x >= 0 && x <= 15) t[static_cast<size_t>(y)] |= static_cast<uint16_t>(1u << (15 - x));
    }
    return t;
}

Bytes BuildLoftemps(const std::vector<LoftTemplate>& templates) {
    Bytes out;
    out.reserve(templates.size() * 32);
    for (const LoftTemplate& t : templates)
        for (uint16_t row : t) PutU16(out, row);
    return out;
}

}  // namespace datakit
