#include "battle/path_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "battle/action_queue.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "platform/tile_part.h"

constinit PathSearch gPathSearch;

int32_t DirectionOfStep(int32_t dx, int32_t dy, int32_t dz) {
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || dz < -1 || dz > 1) return -1;
    return gDeltaDirections[static_cast<size_t>(((dz + 1) * 3 + dy + 1) * 3 + dx + 1)];
}

bool TurnIsClockwise(int32_t from, int32_t to) {
    int32_t d = to - from;
    return (d >= 0 && d <= 4) || (d >= -7 && d <= -5);
}

int32_t FacingDistance(int32_t a, int32_t b) {
    if (a >= kFacingCount || b >= kFacingCount || a < 0 || b < 0) return 0;
    int32_t d = std::abs(a - b);
    return d > 4 ? 8 - d : d;
}

namespace {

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

Cell CellOf(const Tile* t) {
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
            if (u->spottedMark || u->IsPlayerSide() || u->IsCivilian()) c |= kCellBlocksSmall;
        }
    }
    return c;
}

inline bool Has(Cell c, Cell bits) { return (c & bits) != 0; }
inline bool HasFloor(Cell c) { return Has(c, kCellFloor); }
inline bool LiftFloor(Cell c) { return Has(c, kCellLift); }

// Grid indices: a step east is +1, south +kGridStride, up +kGridLevelCells.
constexpr int32_t kEastCell = 1;
constexpr int32_t kSouthCell = kGridStride;
constexpr int32_t kUpCell = kGridLevelCells;

inline uint32_t GridIndex(int32_t x, int32_t y, int32_t level) {
    return static_cast<uint32_t>(((level + 1) * kGridRows + y + 1) * kGridStride + x + 1);
}
inline int32_t GridColumn(uint32_t i) { return static_cast<int32_t>(i % kGridStride); }
inline int32_t GridRow(uint32_t i) { return static_cast<int32_t>(i / kGridStride % kGridRows); }
inline int32_t GridLevel(uint32_t i) { return static_cast<int32_t>(i / kGridLevelCells) - 1; }

constexpr std::array<int32_t, kDirectionCount> kNeighbourCells = [] {
    std::array<int32_t, kDirectionCount> cells{};
    for (size_t d = 0; d < cells.size(); ++d)
        cells[d] = gDirections[d].dx * kEastCell + gDirections[d].dy * kSouthCell + gDirections[d].dz * kUpCell;
    return cells;
}();

// What a step costs by the arrival direction of the tile it leaves (the
// marks' four bits) and its direction: the turn, 4 for the step, 2 more on
// a diagonal and 4 more for a move straight up or down.
constexpr std::array<std::array<uint8_t, kDirectionCount>, 16> kStepCosts = [] {
    std::array<std::array<uint8_t, kDirectionCount>, 16> costs{};
    for (int arrival = 0; arrival < 16; ++arrival)
        for (int d = 0; d < kDirectionCount; ++d) {
            int cost = 4;
            if (d < kFacingCount && arrival < kFacingCount) {
                const int turn = d > arrival ? d - arrival : arrival - d;
                cost += turn > 4 ? 8 - turn : turn;
            }
            if (d < kUp && (d & 1)) cost += 2;
            if (d >= kUp) cost += 4;
            costs[static_cast<size_t>(arrival)][static_cast<size_t>(d)] = static_cast<uint8_t>(cost);
        }
    return costs;
}();
constexpr int kMostStepCost = [] {
    int most = 0;
    for (const auto& row : kStepCosts)
        for (uint8_t cost : row) most = std::max<int>(most, cost);
    return most;
}();
// Only tiles below the limit are expanded, so no cost reads as unreached.
static_assert(kPushCostLimit - 1 + kMostStepCost < kUnreached);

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

// The wall tables are answered for a whole row of the grid at once: each
// kind of part is a row of bits, one per grid column, and a test at offset
// (dx, dy) is the row dy further on, shifted dx columns. Past the map no
// wall blocks and no tile can be entered.
struct RowBits {
    GridRows bits[C + 1];        // by wall kind
    GridRows exists;
    GridRows floor;
    GridRows badToEnter;         // missing, impassable or held by another unit
    GridRows solidOrOther;       // impassable content or another unit
    // Rows are built when a step test first asks for them: a short walk
    // found in a few passes reads a few rows, a search of the whole map all
    // of them. Bit r of a level's word: row r is built.
    std::array<uint64_t, kMapLevels> partRowsBuilt;
    std::array<uint64_t, kMapLevels> stepRowsBuilt;  // the search's wall rows
};

inline uint64_t Shifted(uint64_t row, int dx) { return dx >= 0 ? row >> dx : row << -dx; }

inline uint64_t Row(const GridRows& rows, int32_t level, int32_t row) {
    return rows[static_cast<size_t>(level)][static_cast<size_t>(row)];
}

uint64_t AnyWallRow(const RowBits& b, const std::array<WallTest, kMaxWallTests>& tests, int count, int32_t level,
                    int32_t row) {
    uint64_t blocked = 0;
    for (int i = 0; i < count && i < kMaxWallTests; ++i) {
        const WallTest& t = tests[static_cast<size_t>(i)];
        blocked |= Shifted(Row(b.bits[t.kind], level, row + t.dy), t.dx);
    }
    return blocked;
}

// The 2 x 2 footprint with its north-west corner at each column of a row.
inline uint64_t Footprint(const GridRows& rows, int32_t level, int32_t row, bool all) {
    const uint64_t a = Row(rows, level, row);
    const uint64_t b = Row(rows, level, row + 1);
    return all ? a & (a >> 1) & b & (b >> 1) : a | (a >> 1) | b | (b >> 1);
}

// Bit j of byte i becomes bit i of byte j: an 8 x 8 transpose of bits.
constexpr uint64_t TransposeBits(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}
static_assert(TransposeBits(uint64_t{1} << (8 * 3 + 5)) == uint64_t{1} << (8 * 5 + 3));
static_assert(TransposeBits(0x8000000000000001ull) == 0x8000000000000001ull);
static_assert(TransposeBits(0xFFull) == 0x0101010101010101ull);

// Bytes 0, 2, 4 and 6 of v as bytes 0..3.
constexpr uint64_t EvenBytes(uint64_t v) {
    v &= 0x00FF00FF00FF00FFull;
    v = (v | (v >> 8)) & 0x0000FFFF0000FFFFull;
    return (v | (v >> 16)) & 0x00000000FFFFFFFFull;
}
static_assert(EvenBytes(0x0807060504030201ull) == 0x07050301ull);

// The 64 cells of a grid row as a row of bits for each of their 16 bits,
// eight cells at a time: bit by bit, this took longer than the search on
// an open map.
// Cells past `columns` are empty and read as zero.
std::array<uint64_t, 16> CellBitRows(const Cell* cells, int32_t columns) {
    static_assert(std::endian::native == std::endian::little);
    std::array<uint64_t, 16> planes{};
    // The grid column of the map's last column is `columns`.
    for (int chunk = 0; chunk <= columns / 8 && chunk < kGridStride / 8; ++chunk) {
        uint64_t first = 0, second = 0;
        std::memcpy(&first, cells + 8 * chunk, sizeof first);
        std::memcpy(&second, cells + 8 * chunk + 4, sizeof second);
        const uint64_t low = TransposeBits(EvenBytes(first) | EvenBytes(second) << 32);
        const uint64_t high = TransposeBits(EvenBytes(first >> 8) | EvenBytes(second >> 8) << 32);
        for (int bit = 0; bit < 8; ++bit) {
            planes[static_cast<size_t>(bit)] |= ((low >> (8 * bit)) & 0xFF) << (8 * chunk);
            planes[static_cast<size_t>(bit + 8)] |= ((high >> (8 * bit)) & 0xFF) << (8 * chunk);
        }
    }
    return planes;
}

RowBits gRowBits;

void ForgetWallRows() {
    gRowBits.partRowsBuilt.fill(0);
    gRowBits.stepRowsBuilt.fill(0);
}

void BuildPartRow(int32_t level, int32_t row) {
    const PathSearch& s = gPathSearch;
    RowBits& b = gRowBits;
    // The grid's rows and columns off the map hold no tiles.
    const bool onMap = row >= 1 && row <= s.rows;
    const std::array<uint64_t, 16> planes =
        onMap ? CellBitRows(&s.cells[GridIndex(-1, row - 1, level)], s.columns) : std::array<uint64_t, 16>{};
    auto plane = [&planes](Cell flag) { return planes[static_cast<size_t>(std::countr_zero(flag))]; };
    const uint64_t impassable = plane(kCellImpassable);
    const uint64_t other = plane(kCellOtherUnit);
    const size_t l = static_cast<size_t>(level);
    const size_t r = static_cast<size_t>(row);
    b.bits[W][l][r] = plane(kCellWestWall);
    b.bits[N][l][r] = plane(kCellNorthWall);
    b.bits[SW][l][r] = plane(kCellSlidingWest);
    b.bits[SN][l][r] = plane(kCellSlidingNorth);
    b.bits[C][l][r] = impassable;
    b.exists[l][r] = plane(kCellExists);
    b.floor[l][r] = plane(kCellFloor);
    b.badToEnter[l][r] = impassable | other | ~plane(kCellExists);
    b.solidOrOther[l][r] = plane(kCellSolidContent) | other;
    gRowBits.partRowsBuilt[l] |= uint64_t{1} << row;
}

// The rows of parts a row's step tests read: the tables reach from one row
// before to two rows after.
void NeedPartRows(int32_t level, int32_t first, int32_t last) {
    for (int32_t row = first; row <= last; ++row)
        if (!((gRowBits.partRowsBuilt[static_cast<size_t>(level)] >> row) & 1)) BuildPartRow(level, row);
}

// Rows with tiles on them, 1..rows, are the ones asked.
void BuildStepRow(int32_t level, int32_t row) {
    PathSearch& s = gPathSearch;
    const RowBits& b = gRowBits;
    const size_t l = static_cast<size_t>(level);
    const size_t r = static_cast<size_t>(row);
    NeedPartRows(level, row - 1, row + 2);
    if (!s.large) {
        for (size_t d = 0; d < kFacingCount; ++d)
            s.wallRows[d][l][r] = ~AnyWallRow(b, kSmallWalls[d].tests, kSmallWalls[d].count, level, row);
    } else {
        for (size_t d = 0; d < kFacingCount; ++d) {
            const LargeStep& ls = kLargeSteps[d];
            const DirectionStep& step = gDirections[d];
            uint64_t free = Shifted(Footprint(b.exists, level, row + step.dy, true), step.dx);
            for (int i = 0; i < ls.entered; ++i) {
                const Offset& o = ls.enters[static_cast<size_t>(i)];
                free &= ~Shifted(Row(b.badToEnter, level, row + o.dy), o.dx);
            }
            free &= ~AnyWallRow(b, ls.tests, ls.walls, level, row);
            s.wallRows[d][l][r] = free;
        }
        // A 2 x 2 flier rises into open air over its footprint and sinks
        // through its own floorless tiles, past no inner wall.
        auto vertical = [&](int32_t next, int32_t floorLevel) {
            if (!s.canFly || next < 0 || next >= kMapLevels) return uint64_t{0};
            NeedPartRows(next, row, row + 1);
            return Footprint(b.exists, next, row, true) & ~Footprint(b.solidOrOther, next, row, false) &
                   ~Footprint(b.floor, floorLevel, row, false) &
                   ~AnyWallRow(b, kLargeInnerWalls.tests, kLargeInnerWalls.count, next, row);
        };
        s.riseRows[l][r] = vertical(level + 1, level + 1);
        s.sinkRows[l][r] = vertical(level - 1, level);
    }
    gRowBits.stepRowsBuilt[l] |= uint64_t{1} << row;
}

// Whether the step rows let the walker leave tile i on `level`.
inline bool StepFree(const GridRows& rows, int32_t level, uint32_t i) {
    const int32_t row = GridRow(i);
    if (!((gRowBits.stepRowsBuilt[static_cast<size_t>(level)] >> row) & 1)) BuildStepRow(level, row);
    return (Row(rows, level, row) >> GridColumn(i)) & 1;
}

// The stairs rule of a horizontal step from tile `from` towards the first
// target `to` on the same level: a walker steps down off an edge, climbs
// from a stair, or stays on its level. Writes the level the step ends on.
template <bool kLarge>
bool ApplyStairsRule(uint32_t from, uint32_t to, int32_t& level, bool& stairs) {
    const PathSearch& s = gPathSearch;
    const auto& cells = s.cells;
    const int32_t z = level;
    const Cell f = cells[from];
    const Cell t = cells[to];
    if (!HasFloor(t) && HasFloor(f) && !s.canFly && z > 0 &&
        (!kLarge || (!HasFloor(cells[to + kEastCell]) && HasFloor(cells[from + kEastCell])))) {
        if (!HasFloor(cells[to - kUpCell])) return false;
        if (kLarge && !HasFloor(cells[to + kEastCell - kUpCell])) return false;
        level = z - 1;
        stairs = true;
        return true;
    }
    if (Has(f, kCellStair) && !HasFloor(cells[from + kUpCell]) && HasFloor(cells[to + kUpCell]) &&
        (!kLarge || (Has(cells[from + kEastCell], kCellStair) && !HasFloor(cells[from + kEastCell + kUpCell]) &&
                     HasFloor(cells[to + kEastCell + kUpCell])))) {
        level = z + 1;
        stairs = true;
        return true;
    }
    if (z < 3 && Has(f, kCellRaised) && HasFloor(cells[to + kUpCell])) return false;
    if (Has(f, kCellContent)) return true;
    return !Has(t, kCellRaised);
}

// The step tests give the grid index the step ends on, 0 when it fails.
template <int32_t d>
uint32_t SmallStep(uint32_t i) {
    PathSearch& s = gPathSearch;
    const uint32_t to = i + static_cast<uint32_t>(kNeighbourCells[d]);
    const Cell target = s.cells[to];
    if (!Has(target, kCellExists) || Has(target, kCellImpassable | kCellBlocksSmall)) return 0;
    bool stairs = false;
    uint32_t reached = to;
    if constexpr (d < kUp) {
        int32_t level = s.currentLevel;
        if (!ApplyStairsRule<false>(i, to, level, stairs)) return 0;
        reached = to + static_cast<uint32_t>((level - s.currentLevel) * kUpCell);
        const Cell r = s.cells[reached];
        if (!Has(r, kCellExists) || Has(r, kCellSpottedOther)) return 0;
        if (!StepFree(s.wallRows[d], level, i)) return 0;
    } else {
        const Cell from = s.cells[i];
        if (!s.canFly) {
            if (!LiftFloor(from) || !LiftFloor(target)) return 0;
        } else if constexpr (d == kUp) {
            if (HasFloor(target) && (!LiftFloor(from) || !LiftFloor(target))) return 0;
        } else {
            if (HasFloor(from) && (!LiftFloor(from) || !LiftFloor(target))) return 0;
        }
        if (Has(target, kCellAnyUnit)) return 0;
    }
    s.stepViaStairs = stairs;
    return reached;
}

template <int32_t d>
uint32_t LargeStepTest(uint32_t i) {
    PathSearch& s = gPathSearch;
    const int32_t level = s.currentLevel;
    if constexpr (d < kUp) {
        const uint32_t to = i + static_cast<uint32_t>(kNeighbourCells[d]);
        if (!Has(s.cells[to], kCellExists)) return 0;
        int32_t reached = level;
        bool stairs = false;
        if (!ApplyStairsRule<true>(i, to, reached, stairs)) return 0;
        // The footprint on the level reached, the tiles it enters and the
        // walls it crosses.
        if (!StepFree(s.wallRows[d], reached, i)) return 0;
        s.stepViaStairs = stairs;
        return to + static_cast<uint32_t>((reached - level) * kUpCell);
    } else {
        // Only a flier leaves its level, through open air.
        if (!s.canFly) return 0;
        if (!StepFree(d == kUp ? s.riseRows : s.sinkRows, level, i)) return 0;
        s.stepViaStairs = false;
        return i + static_cast<uint32_t>(kNeighbourCells[d]);
    }
}

template <bool kLarge, int32_t d>
uint32_t StepTest(uint32_t i) {
    PathSearch& s = gPathSearch;
    s.stepTests++;
    const uint32_t n = kLarge ? LargeStepTest<d>(i) : SmallStep<d>(i);
    if (n) {
        s.stepX = GridColumn(n) - 1;
        s.stepY = GridRow(n) - 1;
        s.stepLevel = GridLevel(n);
    }
    return n;
}

// The search keeps its marks beside the cells and writes them to the
// tiles when it ends.
constexpr uint8_t kMarkArrival = 0x0F;
constexpr uint8_t kMarkStairs = 0x10;
constexpr uint8_t kMarkQueued = 0x20;

// Takes the snapshot of cells and clears the search's costs and marks; the
// border round the map stays empty.
void PrepareGrid() {
    PathSearch& s = gPathSearch;
    s.columns = gGame.MapColumns();
    s.rows = gGame.MapRows();
    s.cells.fill(0);
    s.costs.fill(0);
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < s.rows; ++y) {
            const uint32_t first = GridIndex(0, y, level);
            const auto& tiles = gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)];
            for (int32_t x = 0; x < s.columns; ++x) {
                const uint32_t i = first + static_cast<uint32_t>(x);
                const Cell c = CellOf(tiles[static_cast<size_t>(x)]);
                s.cells[i] = c;
                s.costs[i] = c ? kUnreached : 0;
                s.marks[i] = 0;
            }
        }
}

// Every tile of the map gets its cost, and those reached their arrival
// direction and stairs flag; the queued bit tells which are still in a list.
void WriteBack() {
    const PathSearch& s = gPathSearch;
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < s.rows; ++y) {
            const uint32_t first = GridIndex(0, y, level);
            const auto& tiles = gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)];
            for (int32_t x = 0; x < s.columns; ++x) {
                Tile* t = tiles[static_cast<size_t>(x)];
                if (!t) continue;
                const uint32_t i = first + static_cast<uint32_t>(x);
                const uint8_t m = s.marks[i];
                const int32_t cost = s.costs[i] == kUnreached ? 0 : s.costs[i];
                t->pathCost = cost;
                if (cost) t->arrivalDirection = m & kMarkArrival;
                t->flags = static_cast<uint8_t>((t->flags & ~kTileStairs) | (m & kMarkStairs ? kTileStairs : 0));
                t->visibility = static_cast<uint8_t>((t->visibility & ~kQueued) | (m & kMarkQueued ? kQueued : 0));
            }
        }
}

// A full list takes no more tiles: the search then finds what it can from
// the tiles it holds.
void Push(uint32_t i) {
    PathSearch& s = gPathSearch;
    if (s.marks[i] & kMarkQueued) return;
    int32_t& n = s.listCounts[static_cast<size_t>(s.filling)];
    if (n >= kOpenListCapacity) return;
    s.lists[static_cast<size_t>(s.filling)][static_cast<size_t>(n++)] = static_cast<uint16_t>(i);
    s.marks[i] |= kMarkQueued;
    if (n > s.fullestList) s.fullestList = n;
}

// One direction of an expansion. Where the step could end (its level, or
// one up or down by stairs) has a route at least as cheap already, the step
// cannot improve anything and its test is skipped. A missing tile, on the
// map or off it, has cost 0 and is never improved. The tests are combined
// without branches: which of them holds is hard to foresee.
template <bool kLarge, bool kLeavesLevel, int32_t d>
inline void TryStep(uint32_t i, int32_t base, const std::array<uint8_t, kDirectionCount>& stepCosts, bool mayStepDown,
                    bool mayClimb) {
    PathSearch& s = gPathSearch;
    const int32_t cost = base + stepCosts[d];
    const uint32_t at = i + static_cast<uint32_t>(kNeighbourCells[d]);
    const int32_t known = s.costs[at];
    bool mayImprove = cost < known;
    if constexpr (d < kUp && kLeavesLevel) {
        // The stairs rule leaves the level only off an edge or from a stair.
        const bool down = mayStepDown & !HasFloor(s.cells[at]) & (cost < s.costs[at - kUpCell]);
        const bool up = mayClimb & (cost < s.costs[at + kUpCell]);
        mayImprove = (known != 0) & (mayImprove | down | up);
    }
    // Without them a missing tile's cost 0 is never beaten.
    if (!mayImprove) return;
    const uint32_t n = StepTest<kLarge, d>(i);
    if (!n || cost >= s.costs[n]) return;
    s.costs[n] = static_cast<uint8_t>(cost);
    s.marks[n] = static_cast<uint8_t>((s.marks[n] & kMarkQueued) | d | (s.stepViaStairs ? kMarkStairs : 0));
    if (cost < kPushCostLimit) Push(n);
}

template <bool kLarge, bool kLeavesLevel, int32_t... d>
inline void TrySteps(std::integer_sequence<int32_t, d...>, uint32_t i, int32_t base,
                     const std::array<uint8_t, kDirectionCount>& stepCosts, bool mayStepDown, bool mayClimb) {
    (TryStep<kLarge, kLeavesLevel, d>(i, base, stepCosts, mayStepDown, mayClimb), ...);
}

template <bool kLarge>
void Expand(uint32_t i) {
    PathSearch& s = gPathSearch;
    const int32_t base = s.costs[i];
    if (!base || base == kUnreached) return;
    const Cell here = s.cells[i];
    if (!HasFloor(here) && !s.canFly) return;
    s.expansions++;
    s.currentX = GridColumn(i) - 1;
    s.currentY = GridRow(i) - 1;
    s.currentLevel = GridLevel(i);
    const bool mayStepDown = HasFloor(here) && !s.canFly && s.currentLevel > 0;
    const bool mayClimb = Has(here, kCellStair);
    // The directions in order, 0 to 9: the first to reach a tile at a cost
    // keeps it. Most tiles are neither an edge a walker may step down from
    // nor a stair.
    constexpr auto kAll = std::make_integer_sequence<int32_t, kDirectionCount>{};
    const auto& stepCosts = kStepCosts[s.marks[i] & kMarkArrival];
    if (mayStepDown || mayClimb) TrySteps<kLarge, true>(kAll, i, base, stepCosts, mayStepDown, mayClimb);
    else TrySteps<kLarge, false>(kAll, i, base, stepCosts, false, false);
}

}  // namespace

bool GameObject::FindPath(int32_t x, int32_t y, int32_t level, int32_t startFacing, bool canFly) {
    PathSearch& s = gPathSearch;
    s.expansions = 0;
    s.stepTests = 0;
    s.fullestList = 0;
    s.listCounts = {};
    s.filling = 0;
    s.canFly = canFly;
    PrepareGrid();
    Tile* target = TileAt(x, y, level);
    Unit* walker = selectedUnit;
    if (!target || target->TestPart(kTestImpassable) || !walker || !walker->tile) {
        WriteBack();
        return false;
    }
    const Tile* start = walker->tile;
    s.large = walker->IsLarge();
    ForgetWallRows();
    s.startX = start->x;
    s.startY = start->y;
    s.startLevel = start->level;
    const uint32_t startIndex = GridIndex(start->x, start->y, start->level);
    const uint32_t targetIndex = GridIndex(x, y, level);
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
            const uint32_t i = s.lists[static_cast<size_t>(taken)][static_cast<size_t>(k)];
            // Taken off its list, so an improved cost can queue it again.
            s.marks[i] &= static_cast<uint8_t>(~kMarkQueued);
            if (s.large) Expand<true>(i);
            else Expand<false>(i);
        }
        s.listCounts[static_cast<size_t>(taken)] = 0;
        const uint8_t targetCost = s.costs[targetIndex];
        if (s.listCounts[static_cast<size_t>(s.filling)] == 0 || (targetCost != 0 && targetCost != kUnreached)) break;
    }
    WriteBack();
    return target->pathCost != 0;
}

namespace {

// The tile the walk back steps to from `t`; null ends the walk with no path.
Tile* PreviousTile(const Tile* t) {
    const int32_t d = t->arrivalDirection;
    const int32_t x = t->x;
    const int32_t y = t->y;
    const int32_t level = t->level;
    Tile* prev = nullptr;
    if (d == kUp) {
        prev = gGame.TileAt(x, y, level - 1);
    } else if (d == kDown) {
        prev = gGame.TileAt(x, y, level + 1);
    } else if (d < kFacingCount) {
        const DirectionStep& back = gDirections[static_cast<size_t>((d + 4) % 8)];
        const int32_t px = x + back.dx;
        const int32_t py = y + back.dy;
        prev = gGame.TileAt(px, py, level);
        if (t->flags & kTileStairs) {
            Tile* up = gGame.TileAt(px, py, level + 1);
            Tile* down = gGame.TileAt(px, py, level - 1);
            const Tile* over = gGame.TileAt(x, y, level + 1);
            if (level < kMapLevels - 1 && !(over && over->Floor()) && up && up->pathCost) {
                prev = up;
            } else if (level > 0 && down && down->pathCost && down->Content() && down->Content()->heightOffset < -15) {
                prev = down;
            }
        }
    }
    if (!prev || prev->pathCost == 0) return nullptr;
    return prev;
}

}  // namespace

bool GameObject::WalkSelectedUnitTo(int32_t x, int32_t y, int32_t level, int32_t exact) {
    Unit* walker = selectedUnit;
    Tile* target = TileAt(x, y, level);
    if (!walker || !walker->tile || !target || !gActionQueue) return false;
    pathIgnoredUnit = exact ? nullptr : target->occupant;
    if (!FindPath(x, y, level, walker->facing, walker->Flies())) return false;

    stepTiles[0] = target;
    stepCount = 0;
    Tile* t = target;
    while (t->pathCost != 1) {
        if (stepCount >= kMaxWalkBack) return false;
        t = PreviousTile(t);
        if (!t) return false;
        stepTiles[static_cast<size_t>(++stepCount)] = t;
    }

    if (walker->HasFlag(kUnitKneeling)) walker->QueueStandUp();
    int32_t facing = walker->facing;
    for (int32_t i = stepCount; i > 0; --i) {
        const Tile* f = stepTiles[static_cast<size_t>(i)];
        const Tile* g = stepTiles[static_cast<size_t>(i - 1)];
        const int32_t dz = g->level - f->level;
        const int32_t d = DirectionOfStep(g->x - f->x, g->y - f->y, dz);
        if (d < 0) return false;
        // A move straight up or down keeps the facing.
        if (d < kFacingCount && d != facing) walker->QueueTurn(d);
        QueueDoorOpenings(f, g, d);
        if (g->arrivalDirection < kUp) walker->QueueStep(d, dz);
        else walker->QueueLevelChange(dz);
        if (d < kFacingCount) facing = d;
    }
    gActionQueue->AppendEnd();
    gActionQueue->Start();
    return true;
}

void GameObject::QueueDoorOpenings(const Tile* from, const Tile* to, int32_t direction) {
    Unit* walker = selectedUnit;
    if (!from || !to || !walker || !gActionQueue) return;
    const bool large = walker->IsLarge();
    const bool levelsDiffer = from->level != to->level;
    const Tile* door = nullptr;
    int32_t slot = kSlotNorthWall;
    switch (direction) {
        case kNorth:
            door = from;
            break;
        case kEast:
            slot = kSlotWestWall;
            if (large) door = TileAt(to->x + 1, to->y, to->level);
            else door = levelsDiffer ? TileAt(to->x, to->y, from->level) : to;
            break;
        case kSouth:
            door = large ? TileAt(to->x, to->y + 1, to->level) : to;
            break;
        case kWest:
            slot = kSlotWestWall;
            door = levelsDiffer ? TileAt(from->x, from->y, to->level) : from;
            break;
        default: return;
    }
    if (!door) return;
    const TilePart* wall = door->Part(slot);
    if (!wall) return;
    const int8_t value = slot == kSlotNorthWall ? kDoorNorthWall : kDoorWestWall;
    if (wall->IsHingedDoor()) {
        walker->QueueStopWalking();
        if (ActionEntry* e = gActionQueue->Append(kOpenHingedDoor, walker)) {
            e->value = value;
            e->x = door->x;
            e->y = door->y;
            e->level = door->level;
        }
        return;
    }
    if (!wall->IsSlidingDoor() || (door->flags & kTileDoorOpen)) return;
    walker->QueueStopWalking();
    // The run lies along the wall's line: east for a north wall, south for a
    // west wall. Its parts open together.
    const DirectionStep& along = gDirections[static_cast<size_t>(slot == kSlotNorthWall ? kEast : kSouth)];
    auto slidingAt = [&](int32_t rx, int32_t ry) {
        if (!IsInsideMap(rx, ry, 0)) return false;
        const Tile* t = TileAt(rx, ry, door->level);
        return t && t->Part(slot) && t->Part(slot)->IsSlidingDoor();
    };
    int32_t firstX = door->x;
    int32_t firstY = door->y;
    for (int back = 0; back < 2 && slidingAt(firstX - along.dx, firstY - along.dy); ++back) {
        firstX -= along.dx;
        firstY -= along.dy;
    }
    int32_t run = 0;
    while (run < 7 && slidingAt(firstX + run * along.dx, firstY + run * along.dy)) ++run;
    if (ActionEntry* e = gActionQueue->Append(kOpenSlidingDoors, walker)) {
        e->count = static_cast<int8_t>(run);
        e->x = static_cast<uint8_t>(firstX);
        e->y = static_cast<uint8_t>(firstY);
        e->value = static_cast<int8_t>(slot == kSlotNorthWall ? kEast : kSouth);
        e->level = door->level;
    }
}

void Unit::QueueTurn(int32_t newFacing) {
    if (!gActionQueue || newFacing < 0 || newFacing >= kFacingCount) return;
    if (ActionEntry* e = gActionQueue->Append(kTurn, this)) e->value = static_cast<int8_t>(newFacing);
}

void Unit::QueueTurnTowards(int32_t x, int32_t y) {
    if (!tile || (tile->x == x && tile->y == y)) return;
    double angle = std::atan2(static_cast<double>(tile->y - y), static_cast<double>(tile->x - x)) - 1.57075;
    if (angle < 0) angle += 6.283;
    int32_t f = static_cast<int32_t>((angle + 0.3926875) * 1.273277096928219);
    while (f >= kFacingCount) f -= kFacingCount;
    while (f < 0) f += kFacingCount;
    QueueTurn(f);
}

void Unit::QueueStep(int32_t direction, int32_t levelChange) {
    if (!gActionQueue) return;
    if (ActionEntry* e = gActionQueue->Append(kStep, this)) {
        e->value = static_cast<int8_t>(direction);
        e->levelDelta = levelChange;
    }
}

void Unit::QueueLevelChange(int32_t levelChange) {
    if (!gActionQueue) return;
    if (ActionEntry* e = gActionQueue->Append(kChangeLevel, this)) e->value = static_cast<int8_t>(levelChange);
}

void Unit::QueueStandUp() {
    if (gActionQueue) gActionQueue->Append(kStandUp, this);
}

void Unit::QueueStopWalking() {
    if (gActionQueue) gActionQueue->Append(kStopWalking, this);
}
