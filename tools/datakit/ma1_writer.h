// Writes ".ma1" map blocks: rows, columns and levels, one byte each, then
// four part bytes per tile (floor, west wall, north wall, content), level 0
// first, row by row, x fastest. A byte of 0 or 1 is no part; v >= 2 is part
// v - 2 of the block's group of tile sets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr uint8_t kMa1NoPart = 0;

struct MapBlockData {
    int rows = 10;
    int columns = 10;
    int levels = 1;
    std::vector<std::array<uint8_t, 4>> tiles;   // (level x rows + y) x columns + x

    MapBlockData() = default;
    MapBlockData(int rowCount, int columnCount, int levelCount);
    bool Contains(int x, int y, int level) const;
    // Bytes of the tile; writes outside the block go nowhere.
    std::array<uint8_t, 4>& At(int x, int y, int level);
    std::array<uint8_t, 4> Get(int x, int y, int level) const;
};

// The byte that names part `index` of the group.
constexpr uint8_t PartByte(int index) { return static_cast<uint8_t>(index + 2); }

// Empty bytes for sizes that do not fit a byte.
Bytes BuildMa1(const MapBlockData& block);

}  // namespace datakit
