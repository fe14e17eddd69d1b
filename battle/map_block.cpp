/*
 * Reads a block of map tiles from an archive entry and lays it onto the battle map. Load keeps the
 * raw bytes, and the size and part queries decode them afresh on each call. PlaceAt takes each
 * part byte from PartAt and resolves it through GroupTilePart, so the block's group must have its
 * range in gTilePartGroups by then.
 */
#include "battle/map_block.h"

#include <algorithm>
#include <string>

#include "battle/game_object.h"
#include "battle/tile.h"
#include "platform/byte_reader.h"
#include "platform/data_entry.h"
#include "platform/sprite_bank.h"

// Counts start at zero, so a group yields no parts until its range is filled in.
constinit std::array<TilePartGroup, kTileSetGroups> gTilePartGroups{};

TilePart* GroupTilePart(int32_t group, int32_t partByte) {
    if (group < 0 || group >= kTileSetGroups || partByte < 2) return nullptr;
    const TilePartGroup& g = gTilePartGroups[static_cast<size_t>(group)];
    // Byte 2 is the group's first part: with first = 100, byte 5 gives global part 103.
    const int32_t index = partByte - 2;
    if (index >= g.count) return nullptr;
    return gSpriteBank.GetTilePart(g.first + index);
}

void MapBlock::Load(const char* name, uint8_t group) {
    Free();
    setGroup = group;
    if (!name) return;
    data = ReadWholeEntry((std::string(name) + ".ma1").c_str());
    size = static_cast<int32_t>(data.size());
}

void MapBlock::Free() {
    data.clear();
    size = 0;
}

int32_t MapBlock::Rows() const {
    ByteReader r(data.data(), static_cast<size_t>(size));
    return r.U8();
}

int32_t MapBlock::Columns() const {
    ByteReader r(data.data(), static_cast<size_t>(size));
    r.Skip(1);
    return r.U8();
}

int32_t MapBlock::Levels() const {
    ByteReader r(data.data(), static_cast<size_t>(size));
    r.Skip(2);
    return r.U8();
}

uint8_t MapBlock::PartAt(int32_t x, int32_t y, int32_t level, int32_t slot) const {
    // The header and the part byte through one reader: a header cut short
    // reads as zeros, so such a block holds no tiles.
    ByteReader r(data.data(), static_cast<size_t>(size));
    const int32_t rows = r.U8();
    const int32_t columns = r.U8();
    const int32_t levels = r.U8();
    if (x < 0 || y < 0 || level < 0 || slot < 0 || slot > 3 || x >= columns || y >= rows || level >= levels)
        return 0;
    // Four bytes a tile, row by row within each level: in a 10 x 10 block, slot 2 of tile (3, 2)
    // on level 1 is at 3 + 4 x 123 + 2 = 497.
    const size_t offset =
        kMa1HeaderBytes + 4 * ((static_cast<size_t>(level) * rows + static_cast<size_t>(y)) * columns + x) + slot;
    r.Seek(offset);
    return r.U8();
}

void MapBlock::PlaceAt(int32_t blockX, int32_t blockY) const {
    // Only the rows and columns that can reach the map are walked, so that a
    // damaged header costs no more than the map is large.
    const int32_t rows = std::min(Rows(), gGame.MapRows() - blockY * kBlockTiles);
    // The limit is zero or negative for a block that starts at or past the map's edge, and the
    // loops then place nothing.
    const int32_t columns = std::min(Columns(), gGame.MapColumns() - blockX * kBlockTiles);
    const int32_t levels = std::min(Levels(), kMapLevels);
    for (int32_t level = 0; level < levels; ++level) {
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < columns; ++x) {
                Tile* tile = gGame.TileAt(blockX * kBlockTiles + x, blockY * kBlockTiles + y, level);
                if (!tile) continue;
                TilePart* parts[4];
                for (int32_t slot = 0; slot < 4; ++slot) parts[slot] = GroupTilePart(setGroup, PartAt(x, y, level, slot));
                tile->SetParts(parts[0], parts[1], parts[2], parts[3]);
            }
        }
    }
}
