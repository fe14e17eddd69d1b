// A map block: a ".ma1" entry of 10 x 10 (or 20 x 20) tiles on up to four
// levels whose bytes name tile parts of one group of the battle's tile sets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct TilePart;

// The groups of tile sets a block's part bytes can refer to.
enum TileSetGroup : uint8_t {
    kGroupTerrain = 2,
    kGroupCraft = 3,
    kGroupZav = 4,
};
constexpr int kTileSetGroups = 5;

// Where a group's tile parts lie among the global numbers. Written while the
// battle's sprite sets are loaded.
struct TilePartGroup {
    uint16_t first = 0;
    uint16_t count = 0;
};
extern std::array<TilePartGroup, kTileSetGroups> gTilePartGroups;

// The part a block byte names in a group: none for 0 and 1, and none for a
// byte past the group's parts.
TilePart* GroupTilePart(int32_t group, int32_t partByte);

constexpr int32_t kMa1HeaderBytes = 3;

struct MapBlock {
    std::vector<uint8_t> data;   // the whole entry; empty when none
    int32_t size = 0;
    uint8_t setGroup = kGroupTerrain;

    // Replaces the data with name + ".ma1". A missing entry leaves the
    // block empty (no rows, no columns).
    void Load(const char* name, uint8_t group);
    void Free();

    int32_t Rows() const;
    int32_t Columns() const;
    int32_t Levels() const;
    // Map blocks covered east-west and north-south.
    int32_t WidthInBlocks() const { return Columns() / 10; }
    int32_t LengthInBlocks() const { return Rows() / 10; }
    // A block that covers at least one map block and has a level.
    bool IsUsable() const { return WidthInBlocks() > 0 && LengthInBlocks() > 0 && Levels() > 0; }

    // The part byte of slot 0..3 of a tile; 0 (no part) for anything the
    // entry does not hold.
    uint8_t PartAt(int32_t x, int32_t y, int32_t level, int32_t slot) const;
    // Lays the block's parts onto the map with its corner at map block
    // (blockX, blockY). Bytes that name no part leave the map's part.
    void PlaceAt(int32_t blockX, int32_t blockY) const;
};
