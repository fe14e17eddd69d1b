// Building a battle's map from map blocks: the terrains and their tile
// sets, the ZAV and landing craft blocks, the joins between the rooms of a
// base, and the crash trail of a downed ZAV. The operations themselves are
// members of GameObject: LoadBattleSpriteSets, GenerateBattlefield,
// PatchCraftTileParts and IsInsideMap.
#pragma once

#include <array>
#include <cstdint>

enum TerrainKind : uint8_t {
    kTerrainJungle = 0,
    kTerrainCulta = 1,
    kTerrainForest = 2,
    kTerrainBase = 3,        // the player's base
    kTerrainAlienBase = 4,
    kTerrainUrban = 5,
    kTerrainDesert = 6,
    kTerrainMount = 7,
    kTerrainPolar = 8,
    kTerrainMars = 9,
};
constexpr int kTerrainCount = 10;
constexpr int kTerrainSets = 4;
constexpr int kZavClasses = 5;
constexpr int kZavVariants = 2;
constexpr int kZavSetRows = 15;   // three rows per class
constexpr int kZavSets = 4;
constexpr int kCraftTypes = 4;    // 0 none, 1..3
constexpr int kMapMaxBlocks = 6;  // map blocks per side

// Block names: the terrain name and the block number in decimal.
inline constexpr std::array<const char*, kTerrainCount> gTerrainNames = {
    "jungle", "culta", "forest", "kbase_", "zbase_", "urban", "desert", "mount", "polar", "mars",
};

// Random blocks are drawn below these counts.
inline constexpr std::array<uint8_t, kTerrainCount> gTerrainBlockCounts = {12, 19, 12, 21, 16, 15, 12, 13, 14, 11};

// Empty names are skipped.
inline constexpr std::array<std::array<const char*, kTerrainSets>, kTerrainCount> gTerrainSetNames = {{
    {"jungle", "", "", ""},
    {"cultivat", "barn", "", ""},
    {"forest", "", "", ""},
    {"kbase1", "kbase2", "", ""},
    {"z_base", "z_wall02", "z_pods", "brain"},
    {"roads", "urbits", "urban", "frniture"},
    {"desert", "", "", ""},
    {"mount", "", "", ""},
    {"polar", "", "", ""},
    {"mars", "z_wall02", "", ""},
}};

// By ZAV class - 1 and variant; classes 1 and 5 have one variant only.
inline constexpr std::array<std::array<const char*, kZavVariants>, kZavClasses> gZavBlockNames = {{
    {"zav1a", ""},
    {"zav_110", "zav_120"},
    {"zav_130", "zav_140"},
    {"zav_150", "zav_170"},
    {"zav_160", ""},
}};

// Row (class - 1) x 3 + variant.
inline constexpr std::array<std::array<const char*, kZavSets>, kZavSetRows> gZavSetNames = {{
    {"zav1", "", "", ""},
    {"zav1", "", "", ""},
    {"", "", "", ""},
    {"z_ext02", "z_wall02", "z_bits", ""},
    {"z_ext02", "z_wall02", "z_bits", ""},
    {"", "", "", ""},
    {"z_ext02", "z_wall02", "z_disec2", "z_bits"},
    {"z_ext02", "z_wall02", "z_oper2", "z_bits"},
    {"", "", "", ""},
    {"z_ext02", "z_wall02", "z_pods", "z_bits"},
    {"z_ext02", "z_wall02", "z_disec2", "z_bits"},
    {"", "", "", ""},
    {"z_ext02", "z_wall02", "z_pods", "z_bits"},
    {"z_ext02", "z_wall02", "z_pods", "z_bits"},
    {"", "", "", ""},
}};

// The landed craft's block, also its tile set, by craft type.
inline constexpr std::array<const char*, kCraftTypes> gCraftBlockNames = {"", "plane", "veldrake", "tormask"};

// Join pieces: floor, west wall, north wall, content; v = 0 no part, else
// global tile part v - 1. Rows 0..7 join the player's base, 8..15 the alien
// base (0..3 and 8..11 downwards, 4..7 and 12..15 eastwards).
inline constexpr std::array<std::array<uint16_t, 4>, 16> gBaseJoinTiles = {{
    {10, 16, 0, 0},
    {10, 0, 0, 0},
    {10, 0, 0, 0},
    {10, 16, 15, 4},
    {10, 0, 15, 0},
    {10, 0, 0, 0},
    {10, 0, 0, 0},
    {10, 16, 15, 4},
    {66, 88, 0, 0},
    {66, 0, 0, 0},
    {66, 0, 0, 0},
    {66, 88, 87, 63},
    {66, 0, 87, 0},
    {66, 0, 0, 0},
    {66, 0, 0, 0},
    {66, 88, 87, 63},
}};

// Global tile parts laid where a block lacks levels, and into the joins.
constexpr int32_t kBaseFillFloor = 2;
constexpr int32_t kBaseFillContent = 3;
constexpr int32_t kBaseJoinPost = 20;
constexpr int32_t kAlienFillFloor = 63;
constexpr int32_t kAlienFillContent = 62;
constexpr int32_t kAlienJoinWall = 88;

// Item types of the crash trail's blasts.
constexpr int32_t kTrailItemClass2 = 18;
constexpr int32_t kTrailItemClass3 = 51;
constexpr int32_t kCrashDebrisItem = 0;

// The crash trail of a downed ZAV whose block lies at map block (zavBlockX,
// zavBlockY) with the given size in tiles: a line of `length` blasts of the
// trail item from its centre in a random direction, then, when there was a
// trail, (ZAV damage - 30) / 10 blasts of debris around the centre.
void LayCrashTrail(int32_t zavBlockX, int32_t zavBlockY, int32_t columns, int32_t rows, int32_t trailItem,
                   int32_t length);

// Deletes every tile of the grid (tiles of a bigger earlier map too).
void FreeMapTiles();
