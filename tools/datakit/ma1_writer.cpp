/*
 * Holds a block of map tiles in one flat vector and writes it behind a three-byte size header. At
 * and Get share one index formula, and BuildMa1 copies the vector as it stands, so that formula is
 * also the file's tile order.
 */
#include "tools/datakit/ma1_writer.h"

namespace datakit {

MapBlockData::MapBlockData(int rowCount, int columnCount, int levelCount)
    : rows(rowCount), columns(columnCount), levels(levelCount),
      tiles(static_cast<size_t>(rowCount > 0 && columnCount > 0 && levelCount > 0 ? rowCount * columnCount * levelCount : 0)) {}

bool MapBlockData::Contains(int x, int y, int level) const {
    return x >= 0 && y >= 0 && level >= 0 && x < columns && y < rows && level < levels;
}

std::array<uint8_t, 4>& MapBlockData::At(int x, int y, int level) {
    // One dummy tile serves every miss. It is cleared each time, so an earlier stray write can't
    // be read back through a later call.
    static std::array<uint8_t, 4> nowhere{};
    if (!Contains(x, y, level)) {
        nowhere = {};
        return nowhere;
    }
    // In a 10 x 10 block, x 3, y 2, level 1 is tile (1 * 10 + 2) * 10 + 3 = 123.
    return tiles[static_cast<size_t>((level * rows + y) * columns + x)];
}

std::array<uint8_t, 4> MapBlockData::Get(int x, int y, int level) const {
    if (!Contains(x, y, level)) return {};
    return tiles[static_cast<size_t>((level * rows + y) * columns + x)];
}

Bytes BuildMa1(const MapBlockData& block) {
    if (block.rows < 0 || block.rows > 255 || block.columns < 0 || block.columns > 255 || block.levels < 0 ||
        block.levels > 255)
        return {};
    Bytes out;
    out.reserve(3 + 4 * block.tiles.size());
    out.push_back(static_cast<uint8_t>(block.rows));
    out.push_back(static_cast<uint8_t>(block.columns));
    out.push_back(static_cast<uint8_t>(block.levels));
    for (const auto& t : block.tiles) out.insert(out.end(), t.begin(), t.end());
    return out;
}

}  // namespace datakit
