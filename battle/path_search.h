// Walking orders: the search over the tiles from the selected unit to a
// target, and the turn, door, step and level-change actions a found route
// becomes on the action queue.
#pragma once

#include <array>
#include <cstdint>

#include "battle/tile.h"

// Directions and facings: 0 north (towards smaller y), clockwise to 7
// north-west, then 8 up and 9 down.
enum Direction : int32_t {
    kNorth = 0,
    kNorthEast = 1,
    kEast = 2,
    kSouthEast = 3,
    kSouth = 4,
    kSouthWest = 5,
    kWest = 6,
    kNorthWest = 7,
    kUp = 8,
    kDown = 9,
};
constexpr int kDirectionCount = 10;
constexpr int kFacingCount = 8;

struct DirectionStep {
    int8_t dx = 0;
    int8_t dy = 0;
    int8_t dz = 0;
};

inline constexpr std::array<DirectionStep, kDirectionCount> gDirections = {{
    {0, -1, 0},
    {1, -1, 0},
    {1, 0, 0},
    {1, 1, 0},
    {0, 1, 0},
    {-1, 1, 0},
    {-1, 0, 0},
    {-1, -1, 0},
    {0, 0, 1},
    {0, 0, -1},
}};

// The direction of a step of (dx, dy, dz), each -1..1, at index
// ((dz + 1) x 3 + dy + 1) x 3 + dx + 1. A stairs step keeps its horizontal
// direction; only a straight move up or down is 8 or 9.
inline constexpr std::array<uint8_t, 27> gDeltaDirections = {{
    7, 0, 1, 6, 9, 2, 5, 4, 3,
    7, 0, 1, 6, 0, 2, 5, 4, 3,
    7, 0, 1, 6, 8, 2, 5, 4, 3,
}};

// The direction of a step between two neighbouring positions; -1 when the
// difference is not a single step.
int32_t DirectionOfStep(int32_t dx, int32_t dy, int32_t dz);

// For facings 0..7: whether the shorter turn from `from` to `to` is
// clockwise; a half turn counts as clockwise.
bool TurnIsClockwise(int32_t from, int32_t to);
// 45-degree turns between two facings, 0..4; 0 when either is up or down.
int32_t FacingDistance(int32_t a, int32_t b);

constexpr int kOpenListCapacity = 3000;
// Tiles reached at this cost or more are not expanded, so routes stay short.
constexpr int32_t kPushCostLimit = 140;
// The walk back gives up after this many tiles.
constexpr int32_t kMaxWalkBack = 200;

// The search runs on a copy of the map with a border of missing tiles all
// round it, one column and row before the map and more after, and a level
// below and above: every neighbour and every offset the step tests use lies
// inside the grid, so no bounds are tested while it runs. A grid index is
// ((level + 1) x 64 + y + 1) x 64 + x + 1.
constexpr int kGridStride = 64;
constexpr int kGridRows = 64;
constexpr int kGridLevels = kMapLevels + 2;
constexpr int kGridLevelCells = kGridStride * kGridRows;
constexpr int kGridCells = kGridLevels * kGridLevelCells;
static_assert(kMapMaxTiles + 3 <= kGridStride && kMapMaxTiles + 3 <= kGridRows);
static_assert(kGridCells <= UINT16_MAX + 1, "the open lists hold grid indices in 16 bits");

// A grid tile's cost while it has no route.
constexpr uint8_t kUnreached = 255;

// One bit per grid column, for a row of the grid on one level.
using GridRows = std::array<std::array<uint64_t, kGridRows>, kMapLevels>;

// The search's own state, kept between the passes of one search.
struct PathSearch {
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t startLevel = 0;
    int32_t currentX = 0;                   // the tile being expanded
    int32_t currentY = 0;
    int32_t currentLevel = 0;
    int32_t stepX = 0;                      // where the step under test ends
    int32_t stepY = 0;
    int32_t stepLevel = 0;
    bool stepViaStairs = false;
    // The open lists hold tiles by their grid index.
    std::array<std::array<uint16_t, kOpenListCapacity>, 2> lists{};
    std::array<int32_t, 2> listCounts{};
    int32_t filling = 0;                    // the list being filled
    bool canFly = false;
    bool large = false;
    int32_t columns = 0;
    int32_t rows = 0;
    // What the step tests ask of each tile.
    std::array<uint16_t, kGridCells> cells{};
    // The tiles' path costs as the search keeps them: 0 where there is no
    // tile, kUnreached where it has no route yet. Costs stay below 160, as
    // only tiles cheaper than 140 are expanded.
    std::array<uint8_t, kGridCells> costs{};
    // The arrival direction (bits 0..3), reached over stairs (bit 4),
    // queued in a list (bit 5). Costs and marks are written to the tiles
    // when the search ends.
    std::array<uint8_t, kGridCells> marks{};
    // For each direction, whether the walls round a tile let the walker
    // step that way from it, by level, row and column, bit set = free; for
    // a 2 x 2 walker also that its footprint there exists and the tiles it
    // enters are passable and free of other units.
    std::array<GridRows, kFacingCount> wallRows{};
    // A 2 x 2 flier's moves up and down from a tile, bit set = free.
    GridRows riseRows{};
    GridRows sinkRows{};
    // What the last search did, for measuring.
    int32_t expansions = 0;
    int32_t stepTests = 0;
    int32_t fullestList = 0;
};

extern PathSearch gPathSearch;
