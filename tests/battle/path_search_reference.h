// The route search as it stood before its speed work, kept word for word
// beside the tests as the reference the search must match: the same costs,
// arrival directions, stairs and queued marks on every tile, the same
// answer and the same number of expansions. It runs on its own state and
// writes the tiles as the game's search does.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "battle/game_object.h"
#include "battle/path_search.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "platform/tile_part.h"

namespace pathref {

// The search's own state, kept between the passes of one search.
struct State {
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
    // The open lists hold tiles by their index in the cells below.
    std::array<std::array<uint16_t, kOpenListCapacity>, 2> lists{};
    std::array<int32_t, 2> listCounts{};
    int32_t filling = 0;                    // the list being filled
    bool canFly = false;
    int32_t columns = 0;
    int32_t rows = 0;
    // What the step tests ask of each tile, by (level x 60 + y) x 60 + x.
    std::array<uint16_t, kMapLevels * kMapMaxTiles * kMapMaxTiles> cells{};
    // The tiles' path costs as the search keeps them, and its marks: the
    // arrival direction (bits 0..3), reached over stairs (bit 4), queued in
    // a list (bit 5). Written to the tiles when the search ends.
    std::array<uint16_t, kMapLevels * kMapMaxTiles * kMapMaxTiles> costs{};
    std::array<uint8_t, kMapLevels * kMapMaxTiles * kMapMaxTiles> marks{};
    // What the last search did, for measuring.
    int32_t expansions = 0;
    int32_t stepTests = 0;
    int32_t fullestList = 0;
};

inline State gSearch;

constexpr uint8_t kQueued = kQueuedInSearch;

// What the step tests ask of a tile, taken once per search for the whole
// map: the search asks hundreds of questions for every tile it expands,
// and a compact grid answers them from the cache.
using Cell = uint16_t;
enum CellBit : Cell {
    kCellExists = 1 << 0,
    kCellFloor = 1 << 1,
    kCellLift = 1 << 2,
    kCellImpassable = 1 << 3,     // content, else floor
    kCellWestWall = 1 << 4,       // impassable west wall
    kCellNorthWall = 1 << 5,
    kCellSlidingWest = 1 << 6,
    kCellSlidingNorth = 1 << 7,
    kCellContent = 1 << 8,
    kCellStair = 1 << 9,          // content 16 or more above the floor
    kCellRaised = 1 << 10,        // content more than 8 above the floor
    kCellAnyUnit = 1 << 11,       // a unit in play
    kCellOtherUnit = 1 << 12,     // in play, neither the walker nor the one walked up to
    kCellSpottedOther = 1 << 13,  // such a unit, spotted by the player
    kCellBlocksSmall = 1 << 14,   // such a unit that a small walker cannot pass
    kCellSolidContent = 1 << 15,  // impassable content
};

inline bool IsCivilian(const Unit* u) { return u->unitType == kUnitCivilianFemale || u->unitType == kUnitCivilianMale; }

inline Cell CellOf(const Tile* t) {
    if (!t) return 0;
    Cell c = kCellExists;
    const TilePart* floor = t->parts[kSlotFloor];
    const TilePart* west = t->parts[kSlotWestWall];
    const TilePart* north = t->parts[kSlotNorthWall];
    const TilePart* content = t->parts[kSlotContent];
    if (floor) c |= kCellFloor;
    if (floor && floor->AllowsVerticalMoves()) c |= kCellLift;
    if ((content && content->IsImpassable()) || (floor && floor->IsImpassable())) c |= kCellImpassable;
    if (content && content->IsImpassable()) c |= kCellSolidContent;
    if (west && west->IsImpassable()) c |= kCellWestWall;
    if (north && north->IsImpassable()) c |= kCellNorthWall;
    if (west && west->IsSlidingDoor()) c |= kCellSlidingWest;
    if (north && north->IsSlidingDoor()) c |= kCellSlidingNorth;
    if (content) {
        c |= kCellContent;
        if (content->heightOffset <= -16) c |= kCellStair;
        if (content->heightOffset < -8) c |= kCellRaised;
    }
    if (t->occupant && t->occupant->InPlay()) {
        const Unit* u = t->occupant;
        c |= kCellAnyUnit;
        if (u != gGame.selectedUnit && u != gGame.pathIgnoredUnit) {
            c |= kCellOtherUnit;
            if (u->spottedMark) c |= kCellSpottedOther;
            // A unit of the other side that the player has not spotted lets
            // the player's path through, so the route never gives hidden
            // aliens away.
            if (u->spottedMark || u->IsPlayerSide() || IsCivilian(u)) c |= kCellBlocksSmall;
        }
    }
    return c;
}

inline Cell CellAt(int32_t x, int32_t y, int32_t level) {
    const State& s = gSearch;
    if (x < 0 || y < 0 || level < 0 || x >= s.columns || y >= s.rows || level >= kMapLevels) return 0;
    return s.cells[static_cast<size_t>((level * kMapMaxTiles + y) * kMapMaxTiles + x)];
}

inline bool Has(Cell c, Cell bits) { return (c & bits) != 0; }
inline bool HasFloor(Cell c) { return Has(c, kCellFloor); }
inline bool LiftFloor(Cell c) { return Has(c, kCellLift); }

// Wall tests by offset from the current tile on the step's level.
struct WallTest {
    int8_t dx;
    int8_t dy;
    int8_t kind;
};

constexpr int8_t W = 0;
constexpr int8_t N = 1;
constexpr int8_t SW = 2;
constexpr int8_t SN = 3;
constexpr int8_t C = 4;
constexpr std::array<Cell, 5> kWallBits = {kCellWestWall, kCellNorthWall, kCellSlidingWest, kCellSlidingNorth,
                                           kCellImpassable};
constexpr int kMaxWallTests = 16;

struct WallTable {
    int count;
    std::array<WallTest, kMaxWallTests> tests;
};

// The count comes from the list itself: a count past the list would test
// the zero entries after it, the west wall of the walker's own tile.
template <size_t kCount>
constexpr WallTable Walls(const WallTest (&list)[kCount]) {
    static_assert(kCount <= kMaxWallTests);
    WallTable table{static_cast<int>(kCount), {}};
    for (size_t i = 0; i < kCount; ++i) table.tests[i] = list[i];
    return table;
}

// A small walker cannot cut a corner past a wall, a closed sliding door or
// impassable content on either side.
constexpr std::array<WallTable, kFacingCount> kSmallWalls = {{
    Walls({{0, 0, N}}),
    Walls({{0, 0, SN}, {1, -1, SW}, {0, 0, N}, {1, -1, W}, {1, 0, N}, {1, 0, W}, {1, 0, C}, {0, -1, C}}),
    Walls({{1, 0, W}}),
    Walls({{1, 1, SW}, {1, 1, SN}, {0, 1, N}, {1, 0, W}, {1, 1, W}, {1, 1, N}, {1, 0, C}, {0, 1, C}}),
    Walls({{0, 1, N}}),
    Walls({{0, 0, SW}, {-1, 1, SN}, {0, 0, W}, {-1, 1, N}, {0, 1, W}, {0, 1, N}, {-1, 0, C}, {0, 1, C}}),
    Walls({{0, 0, W}}),
    Walls({{0, 0, SW}, {0, 0, SN}, {0, 0, W}, {0, 0, N}, {0, -1, W}, {-1, 0, N}, {-1, 0, C}, {0, -1, C}}),
}};

struct Offset {
    int8_t dx;
    int8_t dy;
};

struct LargeStep {
    int entered;
    std::array<Offset, 4> enters;
    int walls;
    std::array<WallTest, kMaxWallTests> tests;
};

// The tiles a 2 x 2 footprint newly enters and the walls it must not cross.
constexpr std::array<LargeStep, kFacingCount> kLargeSteps = {{
    {2, {{{0, -1}, {1, -1}}}, 4, {{{0, 0, N}, {1, 0, N}, {1, -1, W}, {1, -1, SW}}}},
    {3, {{{1, -1}, {2, -1}, {2, 0}}}, 12,
     {{{0, 0, N}, {1, 0, N}, {2, 0, N}, {2, 1, N}, {2, 0, W}, {2, 1, W}, {1, -1, W}, {2, -1, W},
       {1, -1, SW}, {2, -1, SW}, {2, 0, SN}, {2, 1, SN}}}},
    {2, {{{2, 0}, {2, 1}}}, 4, {{{2, 0, W}, {2, 1, W}, {2, 1, N}, {2, 1, SN}}}},
    {4, {{{2, 0}, {2, 1}, {2, 2}, {1, 2}}}, 12,
     {{{2, 0, W}, {2, 1, W}, {2, 2, W}, {1, 2, W}, {1, 2, N}, {0, 2, N}, {2, 1, N}, {2, 2, N},
       {2, 1, SN}, {2, 2, SN}, {2, 2, SW}, {1, 2, SW}}}},
    {2, {{{0, 2}, {1, 2}}}, 4, {{{0, 2, N}, {1, 2, N}, {1, 2, W}, {1, 2, SW}}}},
    {3, {{{-1, 1}, {-1, 2}, {0, 2}}}, 12,
     {{{0, 0, W}, {0, 1, W}, {0, 2, W}, {1, 2, W}, {0, 2, N}, {1, 2, N}, {-1, 1, N}, {-1, 2, N},
       {-1, 1, SN}, {-1, 2, SN}, {0, 2, SW}, {1, 2, SW}}}},
    {2, {{{-1, 0}, {-1, 1}}}, 4, {{{0, 0, W}, {0, 1, W}, {-1, 1, N}, {-1, 1, SN}}}},
    {3, {{{-1, -1}, {0, -1}, {-1, 0}}}, 12,
     {{{0, 0, W}, {0, 1, W}, {0, -1, W}, {1, -1, W}, {0, 0, N}, {1, 0, N}, {-1, 0, N}, {-1, 1, N},
       {-1, 0, SN}, {-1, 1, SN}, {0, -1, SW}, {1, -1, SW}}}},
}};

// The inner walls of a 2 x 2 footprint, which a vertical move passes.
constexpr WallTable kLargeInnerWalls = Walls({{1, 0, W}, {1, 1, W}, {0, 1, N}, {1, 1, N}});

inline bool AnyBlocks(const std::array<WallTest, kMaxWallTests>& tests, int count, int32_t x, int32_t y, int32_t level) {
    const State& s = gSearch;
    // Away from the edges every offset of the tables (-1..2) lies on the
    // map, and the cells are read without bounds tests.
    if (x >= 1 && y >= 1 && x + 2 < s.columns && y + 2 < s.rows && level >= 0 && level < kMapLevels) {
        const int32_t base = (level * kMapMaxTiles + y) * kMapMaxTiles + x;
        for (int i = 0; i < count && i < kMaxWallTests; ++i) {
            const WallTest& t = tests[static_cast<size_t>(i)];
            if (Has(s.cells[static_cast<size_t>(base + t.dy * kMapMaxTiles + t.dx)], kWallBits[static_cast<size_t>(t.kind)]))
                return true;
        }
        return false;
    }
    for (int i = 0; i < count && i < kMaxWallTests; ++i) {
        const WallTest& t = tests[static_cast<size_t>(i)];
        if (Has(CellAt(x + t.dx, y + t.dy, level), kWallBits[static_cast<size_t>(t.kind)])) return true;
    }
    return false;
}

// The stairs rule of a horizontal step from the current tile towards the
// first target (tx, ty) on the same level: a walker steps down off an edge,
// climbs from a stair, or stays on its level. Writes the level the step
// ends on.
inline bool ApplyStairsRule(int32_t tx, int32_t ty, bool large, int32_t& level, bool& stairs) {
    const State& s = gSearch;
    const int32_t fx = s.currentX;
    const int32_t fy = s.currentY;
    const int32_t z = level;
    const Cell from = CellAt(fx, fy, z);
    const Cell t = CellAt(tx, ty, z);
    if (!HasFloor(t) && HasFloor(from) && !s.canFly && z > 0 &&
        (!large || (!HasFloor(CellAt(tx + 1, ty, z)) && HasFloor(CellAt(fx + 1, fy, z))))) {
        if (!HasFloor(CellAt(tx, ty, z - 1))) return false;
        if (large && !HasFloor(CellAt(tx + 1, ty, z - 1))) return false;
        level = z - 1;
        stairs = true;
        return true;
    }
    if (Has(from, kCellStair) && !HasFloor(CellAt(fx, fy, z + 1)) && HasFloor(CellAt(tx, ty, z + 1)) &&
        (!large || (Has(CellAt(fx + 1, fy, z), kCellStair) && !HasFloor(CellAt(fx + 1, fy, z + 1)) &&
                    HasFloor(CellAt(tx + 1, ty, z + 1))))) {
        level = z + 1;
        stairs = true;
        return true;
    }
    if (z < 3 && Has(from, kCellRaised) && HasFloor(CellAt(tx, ty, z + 1))) return false;
    if (Has(from, kCellContent)) return true;
    return !Has(t, kCellRaised);
}

inline bool SmallStep(int32_t d) {
    State& s = gSearch;
    const DirectionStep& step = gDirections[static_cast<size_t>(d)];
    int32_t tx = s.currentX + step.dx;
    int32_t ty = s.currentY + step.dy;
    int32_t level = s.currentLevel + step.dz;
    const Cell target = CellAt(tx, ty, level);
    if (!Has(target, kCellExists) || Has(target, kCellImpassable | kCellBlocksSmall)) return false;
    bool stairs = false;
    if (d < kUp) {
        if (!ApplyStairsRule(tx, ty, false, level, stairs)) return false;
        const Cell reached = CellAt(tx, ty, level);
        if (!Has(reached, kCellExists) || Has(reached, kCellSpottedOther)) return false;
        const WallTable& walls = kSmallWalls[static_cast<size_t>(d)];
        if (AnyBlocks(walls.tests, walls.count, s.currentX, s.currentY, level)) return false;
    } else {
        const Cell from = CellAt(s.currentX, s.currentY, s.currentLevel);
        const bool up = d == kUp;
        if (!s.canFly) {
            if (!LiftFloor(from) || !LiftFloor(target)) return false;
        } else if (up) {
            if (HasFloor(target) && (!LiftFloor(from) || !LiftFloor(target))) return false;
        } else {
            if (HasFloor(from) && (!LiftFloor(from) || !LiftFloor(target))) return false;
        }
        if (Has(target, kCellAnyUnit)) return false;
    }
    s.stepX = tx;
    s.stepY = ty;
    s.stepLevel = level;
    s.stepViaStairs = stairs;
    return true;
}

inline bool LargeFootprintExists(int32_t x, int32_t y, int32_t level) {
    return Has(CellAt(x, y, level) & CellAt(x + 1, y, level) & CellAt(x, y + 1, level) & CellAt(x + 1, y + 1, level),
               kCellExists);
}

inline bool LargeStepTest(int32_t d) {
    State& s = gSearch;
    const DirectionStep& step = gDirections[static_cast<size_t>(d)];
    const int32_t x = s.currentX;
    const int32_t y = s.currentY;
    int32_t level = s.currentLevel;
    bool stairs = false;
    if (d < kUp) {
        int32_t tx = x + step.dx;
        int32_t ty = y + step.dy;
        if (!Has(CellAt(tx, ty, level), kCellExists)) return false;
        if (!ApplyStairsRule(tx, ty, true, level, stairs)) return false;
        if (!LargeFootprintExists(tx, ty, level)) return false;
        const LargeStep& ls = kLargeSteps[static_cast<size_t>(d)];
        // The tiles entered must be passable and free of other units, seen
        // or not.
        for (int i = 0; i < ls.entered; ++i) {
            const Offset& o = ls.enters[static_cast<size_t>(i)];
            const Cell c = CellAt(x + o.dx, y + o.dy, level);
            if (!Has(c, kCellExists) || Has(c, kCellImpassable | kCellOtherUnit)) return false;
        }
        if (AnyBlocks(ls.tests, ls.walls, x, y, level)) return false;
        s.stepX = tx;
        s.stepY = ty;
    } else {
        // Only a flier leaves its level, through open air.
        if (!s.canFly) return false;
        const int32_t next = level + step.dz;
        if (!LargeFootprintExists(x, y, next)) return false;
        for (auto [dx, dy] : {Offset{0, 0}, Offset{1, 0}, Offset{0, 1}, Offset{1, 1}}) {
            if (Has(CellAt(x + dx, y + dy, next), kCellSolidContent | kCellOtherUnit)) return false;
            if (HasFloor(CellAt(x + dx, y + dy, d == kUp ? next : level))) return false;
        }
        if (AnyBlocks(kLargeInnerWalls.tests, kLargeInnerWalls.count, x, y, next)) return false;
        s.stepX = x;
        s.stepY = y;
        level = next;
    }
    s.stepLevel = level;
    s.stepViaStairs = stairs;
    return true;
}

inline bool StepTest(int32_t d, bool large) {
    gSearch.stepTests++;
    return large ? LargeStepTest(d) : SmallStep(d);
}

// The search keeps its marks beside the cells and writes them to the
// tiles when it ends.
constexpr uint8_t kMarkArrival = 0x0F;
constexpr uint8_t kMarkStairs = 0x10;
constexpr uint8_t kMarkQueued = 0x20;
constexpr int32_t kLevelCells = kMapMaxTiles * kMapMaxTiles;

inline size_t CellIndex(int32_t x, int32_t y, int32_t level) {
    return static_cast<size_t>((level * kMapMaxTiles + y) * kMapMaxTiles + x);
}

// Takes the snapshot of cells and clears the search's marks.
inline void PrepareGrid() {
    State& s = gSearch;
    s.columns = gGame.MapColumns();
    s.rows = gGame.MapRows();
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < s.rows; ++y)
            for (int32_t x = 0; x < s.columns; ++x) {
                const size_t i = CellIndex(x, y, level);
                s.cells[i] = CellOf(gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)]);
                s.costs[i] = 0;
                s.marks[i] = 0;
            }
}

// Every tile of the map gets its cost, and those reached their arrival
// direction and stairs flag; the queued bit tells which are still in a list.
inline void WriteBack() {
    const State& s = gSearch;
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < s.rows; ++y)
            for (int32_t x = 0; x < s.columns; ++x) {
                Tile* t = gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)];
                if (!t) continue;
                const size_t i = CellIndex(x, y, level);
                const uint8_t m = s.marks[i];
                t->pathCost = s.costs[i];
                if (s.costs[i]) t->arrivalDirection = m & kMarkArrival;
                if (m & kMarkStairs) t->flags |= kTileStairs;
                else t->flags &= static_cast<uint8_t>(~kTileStairs);
                if (m & kMarkQueued) t->visibility |= kQueued;
                else t->visibility &= static_cast<uint8_t>(~kQueued);
            }
}

// A full list takes no more tiles: the search then finds what it can from
// the tiles it holds.
inline void Push(size_t i) {
    State& s = gSearch;
    if (s.marks[i] & kMarkQueued) return;
    int32_t& n = s.listCounts[static_cast<size_t>(s.filling)];
    if (n >= kOpenListCapacity) return;
    s.lists[static_cast<size_t>(s.filling)][static_cast<size_t>(n++)] = static_cast<uint16_t>(i);
    s.marks[i] |= kMarkQueued;
    if (n > s.fullestList) s.fullestList = n;
}

inline void Expand(size_t i, bool large) {
    State& s = gSearch;
    const int32_t base = s.costs[i];
    if (!base) return;
    const Cell here = s.cells[i];
    if (!HasFloor(here) && !s.canFly) return;
    const int32_t x = static_cast<int32_t>(i % kMapMaxTiles);
    const int32_t y = static_cast<int32_t>(i / kMapMaxTiles % kMapMaxTiles);
    const int32_t z = static_cast<int32_t>(i / kLevelCells);
    s.expansions++;
    s.currentX = x;
    s.currentY = y;
    s.currentLevel = z;
    const int32_t arrival = s.marks[i] & kMarkArrival;
    const bool mayStepDown = HasFloor(here) && !s.canFly && z > 0;
    const bool mayClimb = Has(here, kCellStair);
    for (int32_t d = 0; d < kDirectionCount; ++d) {
        const DirectionStep& step = gDirections[static_cast<size_t>(d)];
        int32_t cost = base + FacingDistance(d, arrival) + 4;
        if (d < kUp && (d & 1)) cost += 2;
        // Only a move straight up or down changes the level without stairs.
        if (d >= kUp) cost += 4;
        // Where the step could end (its level, or one up or down by stairs)
        // has a route at least as cheap already, the step cannot improve
        // anything: its test is skipped.
        const int32_t tx = x + step.dx;
        const int32_t ty = y + step.dy;
        const int32_t tl = z + step.dz;
        if (tx < 0 || ty < 0 || tl < 0 || tx >= s.columns || ty >= s.rows || tl >= kMapLevels) continue;
        const size_t at = CellIndex(tx, ty, tl);
        const Cell same = s.cells[at];
        if (!Has(same, kCellExists)) continue;
        auto improves = [cost, &s](size_t j) {
            const int32_t known = s.costs[j];
            return Has(s.cells[j], kCellExists) && (known == 0 || cost < known);
        };
        bool mayImprove = improves(at);
        if (!mayImprove && d < kUp) {
            // The stairs rule leaves the level only off an edge or from a
            // stair.
            if (mayStepDown && !HasFloor(same)) mayImprove = improves(at - kLevelCells);
            if (mayClimb && tl + 1 < kMapLevels) mayImprove = mayImprove || improves(at + kLevelCells);
        }
        if (!mayImprove) continue;
        if (!StepTest(d, large)) continue;
        const size_t n = CellIndex(s.stepX, s.stepY, s.stepLevel);
        if (!Has(s.cells[n], kCellExists)) continue;
        if (s.costs[n] != 0 && cost >= s.costs[n]) continue;
        s.costs[n] = static_cast<uint16_t>(std::min<int32_t>(cost, UINT16_MAX));
        s.marks[n] = static_cast<uint8_t>((s.marks[n] & kMarkQueued) | d | (s.stepViaStairs ? kMarkStairs : 0));
        if (cost < kPushCostLimit) Push(n);
    }
}


// The search from the selected unit; true when the target got a cost.
inline bool FindPath(int32_t x, int32_t y, int32_t level, int32_t startFacing, bool canFly) {
    State& s = gSearch;
    s.expansions = 0;
    s.stepTests = 0;
    s.fullestList = 0;
    s.listCounts = {};
    s.filling = 0;
    s.canFly = canFly;
    PrepareGrid();
    Tile* target = gGame.TileAt(x, y, level);
    Unit* walker = gGame.selectedUnit;
    if (!target || target->TestPart(kTestImpassable) || !walker || !walker->tile) {
        WriteBack();
        return false;
    }
    const Tile* start = walker->tile;
    const bool large = walker->IsLarge();
    s.startX = start->x;
    s.startY = start->y;
    s.startLevel = start->level;
    const size_t startIndex = CellIndex(start->x, start->y, start->level);
    const size_t targetIndex = CellIndex(x, y, level);
    // A stored up or down would turn the first step's cost; take north then.
    s.costs[startIndex] = 1;
    s.marks[startIndex] = static_cast<uint8_t>(startFacing >= 0 && startFacing < kFacingCount ? startFacing : 0);
    Push(startIndex);
    for (;;) {
        const int32_t taken = s.filling;
        s.filling = 1 - taken;
        s.listCounts[static_cast<size_t>(s.filling)] = 0;
        const int32_t n = s.listCounts[static_cast<size_t>(taken)];
        for (int32_t k = 0; k < n; ++k) {
            const size_t i = s.lists[static_cast<size_t>(taken)][static_cast<size_t>(k)];
            // Taken off its list, so an improved cost can queue it again.
            s.marks[i] &= static_cast<uint8_t>(~kMarkQueued);
            Expand(i, large);
        }
        s.listCounts[static_cast<size_t>(taken)] = 0;
        if (s.listCounts[static_cast<size_t>(s.filling)] == 0 || s.costs[targetIndex] != 0) break;
    }
    WriteBack();
    return target->pathCost != 0;
}

}  // namespace pathref
