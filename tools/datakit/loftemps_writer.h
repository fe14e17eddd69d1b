// Writes line-of-fire templates ("loftemps.dat"; "unitloft.dat" has the same
// form): 16 little-endian uint16 rows per template, row r the voxel line
// y = r, bit 15 - x set where voxel x is solid.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

using LoftTemplate = std::array<uint16_t, 16>;

// The voxels x0..x1, y0..y1 (inclusive) solid, the rest free.
LoftTemplate LoftBox(int x0, int x1, int y0, int y1);
inline LoftTemplate LoftEmpty() { return LoftTemplate{}; }
inline LoftTemplate LoftFull() { return LoftBox(0, 15, 0, 15); }

Bytes BuildLoftemps(const std::vector<LoftTemplate>& templates);

}  // namespace datakit
