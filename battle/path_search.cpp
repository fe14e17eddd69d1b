#include "battle/path_search.h"

#include <cmath>
#include <cstdlib>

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

Tile* At(int32_t x, int32_t y, int32_t level) { return gGame.TileAt(x, y, level); }

// The part tests on a tile that may be missing: no tile blocks nothing.
bool Test(const Tile* t, int32_t kind) { return t && t->TestPart(kind); }
bool Impassable(const Tile* t) { return Test(t, kTestImpassable); }
bool HasFloor(const Tile* t) { return Test(t, kTestHasFloor); }
bool LiftFloor(const Tile* t) { return Test(t, kTestFloorLift); }
int32_t ContentHeight(const Tile* t) { return t && t->Content() ? t->Content()->heightOffset : 0; }
bool HasContent(const Tile* t) { return t && t->Content(); }

bool IsCivilian(const Unit* u) { return u->unitType == kUnitCivilianFemale || u->unitType == kUnitCivilianMale; }

// A unit in play on the tile that is neither the walker nor the one the
// order walks up to.
Unit* OtherUnitOn(const Tile* t) {
    if (!t || !t->HasActiveUnit()) return nullptr;
    Unit* u = t->occupant;
    if (u == gGame.selectedUnit || u == gGame.pathIgnoredUnit) return nullptr;
    return u;
}

// A unit of the other side that the player has not spotted lets the
// player's path through, so the route never gives hidden aliens away.
bool BlocksSmallWalker(const Unit* u) {
    return u && (u->spottedMark || u->IsPlayerSide() || IsCivilian(u));
}

// Wall tests by offset from the current tile on the step's level.
struct WallTest {
    int8_t dx;
    int8_t dy;
    int8_t kind;
};

constexpr int8_t W = kTestWestWallImpassable;
constexpr int8_t N = kTestNorthWallImpassable;
constexpr int8_t SW = kTestWestWallSlidingDoor;
constexpr int8_t SN = kTestNorthWallSlidingDoor;
constexpr int8_t C = kTestImpassable;
constexpr int kMaxWallTests = 16;

struct WallTable {
    int count;
    std::array<WallTest, kMaxWallTests> tests;
};

// A small walker cannot cut a corner past a wall, a closed sliding door or
// impassable content on either side.
constexpr std::array<WallTable, kFacingCount> kSmallWalls = {{
    {1, {{{0, 0, N}}}},
    {8, {{{0, 0, SN}, {1, -1, SW}, {0, 0, N}, {1, -1, W}, {1, 0, N}, {1, 0, W}, {1, 0, C}, {0, -1, C}}}},
    {1, {{{1, 0, W}}}},
    {9, {{{1, 1, SW}, {1, 1, SN}, {0, 1, N}, {1, 0, W}, {1, 1, W}, {1, 1, N}, {1, 0, C}, {0, 1, C}}}},
    {1, {{{0, 1, N}}}},
    {8, {{{0, 0, SW}, {-1, 1, SN}, {0, 0, W}, {-1, 1, N}, {0, 1, W}, {0, 1, N}, {-1, 0, C}, {0, 1, C}}}},
    {1, {{{0, 0, W}}}},
    {9, {{{0, 0, SW}, {0, 0, SN}, {0, 0, W}, {0, 0, N}, {0, -1, W}, {-1, 0, N}, {-1, 0, C}, {0, -1, C}}}},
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
constexpr WallTable kLargeInnerWalls = {4, {{{1, 0, W}, {1, 1, W}, {0, 1, N}, {1, 1, N}}}};

bool AnyBlocks(const std::array<WallTest, kMaxWallTests>& tests, int count, int32_t x, int32_t y, int32_t level) {
    for (int i = 0; i < count && i < kMaxWallTests; ++i) {
        const WallTest& t = tests[static_cast<size_t>(i)];
        if (Test(At(x + t.dx, y + t.dy, level), t.kind)) return true;
    }
    return false;
}

// The stairs rule of a horizontal step from `from` towards the first target
// (tx, ty) on the same level: a walker steps down off an edge, climbs
// from a stair, or stays on its level. Writes the level the step ends on.
bool ApplyStairsRule(const Tile* from, int32_t tx, int32_t ty, bool large, int32_t& level, bool& stairs) {
    const int32_t z = level;
    const Tile* t = At(tx, ty, z);
    const Tile* above = At(tx, ty, z + 1);
    const Tile* below = At(tx, ty, z - 1);
    const Tile* overFrom = At(from->x, from->y, z + 1);
    const Tile* tEast = At(tx + 1, ty, z);
    const Tile* fromEast = At(from->x + 1, from->y, z);
    const bool canFly = gPathSearch.canFly;

    bool down = !HasFloor(t) && HasFloor(from) && !canFly && z > 0;
    if (large && down) down = !HasFloor(tEast) && HasFloor(fromEast);
    if (down) {
        if (!HasFloor(below)) return false;
        if (large && !HasFloor(At(tx + 1, ty, z - 1))) return false;
        level = z - 1;
        stairs = true;
        return true;
    }
    bool up = ContentHeight(from) <= -16 && HasContent(from) && !HasFloor(overFrom) && HasFloor(above);
    if (large && up)
        up = ContentHeight(fromEast) <= -16 && HasContent(fromEast) && !HasFloor(At(from->x + 1, from->y, z + 1)) &&
             HasFloor(At(tx + 1, ty, z + 1));
    if (up) {
        level = z + 1;
        stairs = true;
        return true;
    }
    if (z < 3 && ContentHeight(from) < -8 && HasFloor(above)) return false;
    if (HasContent(from)) return true;
    return ContentHeight(t) >= -8;
}

bool SmallStep(int32_t d) {
    PathSearch& s = gPathSearch;
    const Tile* from = s.current;
    const DirectionStep& step = gDirections[static_cast<size_t>(d)];
    int32_t tx = s.currentX + step.dx;
    int32_t ty = s.currentY + step.dy;
    int32_t level = s.currentLevel + step.dz;
    const Tile* target = At(tx, ty, level);
    if (!target || Impassable(target)) return false;
    if (BlocksSmallWalker(OtherUnitOn(target))) return false;
    bool stairs = false;
    if (d < kUp) {
        if (!ApplyStairsRule(from, tx, ty, false, level, stairs)) return false;
        const Tile* reached = At(tx, ty, level);
        if (!reached) return false;
        if (const Unit* u = OtherUnitOn(reached); u && u->spottedMark) return false;
        const WallTable& walls = kSmallWalls[static_cast<size_t>(d)];
        if (AnyBlocks(walls.tests, walls.count, s.currentX, s.currentY, level)) return false;
    } else {
        const bool up = d == kUp;
        if (!s.canFly) {
            if (!LiftFloor(from) || !LiftFloor(target)) return false;
        } else if (up) {
            if (HasFloor(target) && (!LiftFloor(from) || !LiftFloor(target))) return false;
        } else {
            if (HasFloor(from) && (!LiftFloor(from) || !LiftFloor(target))) return false;
        }
        if (target->HasActiveUnit()) return false;
    }
    s.stepX = tx;
    s.stepY = ty;
    s.stepLevel = level;
    s.stepViaStairs = stairs;
    return true;
}

// A tile a 2 x 2 walker may move into: passable and free of other units,
// seen or not.
bool LargeMayEnter(const Tile* t) { return t && !Impassable(t) && !OtherUnitOn(t); }

bool LargeFootprintExists(int32_t x, int32_t y, int32_t level) {
    return At(x, y, level) && At(x + 1, y, level) && At(x, y + 1, level) && At(x + 1, y + 1, level);
}

bool LargeStepTest(int32_t d) {
    PathSearch& s = gPathSearch;
    const Tile* from = s.current;
    const DirectionStep& step = gDirections[static_cast<size_t>(d)];
    const int32_t x = s.currentX;
    const int32_t y = s.currentY;
    int32_t level = s.currentLevel;
    bool stairs = false;
    if (d < kUp) {
        int32_t tx = x + step.dx;
        int32_t ty = y + step.dy;
        if (!At(tx, ty, level)) return false;
        if (!ApplyStairsRule(from, tx, ty, true, level, stairs)) return false;
        if (!LargeFootprintExists(tx, ty, level)) return false;
        const LargeStep& ls = kLargeSteps[static_cast<size_t>(d)];
        for (int i = 0; i < ls.entered; ++i) {
            const Offset& o = ls.enters[static_cast<size_t>(i)];
            if (!LargeMayEnter(At(x + o.dx, y + o.dy, level))) return false;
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
            const Tile* t = At(x + dx, y + dy, next);
            if (t->Content() && t->Content()->IsImpassable()) return false;
            if (OtherUnitOn(t)) return false;
            const Tile* floorTile = d == kUp ? t : At(x + dx, y + dy, level);
            if (HasFloor(floorTile)) return false;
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

bool StepTest(int32_t d, bool large) { return large ? LargeStepTest(d) : SmallStep(d); }

void ClearSearchMarks() {
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < gGame.MapRows(); ++y)
            for (int32_t x = 0; x < gGame.MapColumns(); ++x)
                if (Tile* t = At(x, y, level)) {
                    t->pathCost = 0;
                    t->flags &= static_cast<uint8_t>(~kTileStairs);
                    t->visibility &= static_cast<uint8_t>(~kQueued);
                }
}

// A full list takes no more tiles: the search then finds what it can from
// the tiles it holds.
void Push(Tile* t) {
    PathSearch& s = gPathSearch;
    if (t->visibility & kQueued) return;
    int32_t& n = s.listCounts[static_cast<size_t>(s.filling)];
    if (n >= kOpenListCapacity) return;
    s.lists[static_cast<size_t>(s.filling)][static_cast<size_t>(n++)] = t;
    t->visibility |= kQueued;
    if (n > s.fullestList) s.fullestList = n;
}

void Expand(Tile* t, bool large) {
    PathSearch& s = gPathSearch;
    if (!t->pathCost) return;
    if (!HasFloor(t) && !s.canFly) return;
    s.expansions++;
    s.current = t;
    s.currentX = t->x;
    s.currentY = t->y;
    s.currentLevel = t->level;
    s.above = t->level < kMapLevels - 1 ? At(t->x, t->y, t->level + 1) : nullptr;
    for (int32_t d = 0; d < kDirectionCount; ++d) {
        if (!StepTest(d, large)) continue;
        Tile* n = At(s.stepX, s.stepY, s.stepLevel);
        if (!n) continue;
        int32_t cost = t->pathCost + FacingDistance(d, t->arrivalDirection) + 4;
        if (d < kUp && (d & 1)) cost += 2;
        if (s.stepLevel != t->level && !s.stepViaStairs) cost += 4;
        if (n->pathCost != 0 && cost >= n->pathCost) continue;
        n->pathCost = cost;
        if (s.stepViaStairs) n->flags |= kTileStairs;
        else n->flags &= static_cast<uint8_t>(~kTileStairs);
        n->arrivalDirection = static_cast<uint8_t>(d);
        if (cost < kPushCostLimit) Push(n);
    }
}

}  // namespace

bool GameObject::FindPath(int32_t x, int32_t y, int32_t level, int32_t startFacing, bool canFly) {
    PathSearch& s = gPathSearch;
    s.expansions = 0;
    s.fullestList = 0;
    s.listCounts = {};
    s.filling = 0;
    s.canFly = canFly;
    ClearSearchMarks();
    Tile* target = TileAt(x, y, level);
    if (!target || Impassable(target)) return false;
    Unit* walker = selectedUnit;
    if (!walker || !walker->tile) return false;
    Tile* start = walker->tile;
    const bool large = walker->IsLarge();
    s.startX = start->x;
    s.startY = start->y;
    s.startLevel = start->level;
    // A stored up or down would turn the first step's cost; take north then.
    start->arrivalDirection = static_cast<uint8_t>(startFacing >= 0 && startFacing < kFacingCount ? startFacing : 0);
    start->pathCost = 1;
    Push(start);
    for (;;) {
        const int32_t taken = s.filling;
        s.filling = 1 - taken;
        s.listCounts[static_cast<size_t>(s.filling)] = 0;
        const int32_t n = s.listCounts[static_cast<size_t>(taken)];
        for (int32_t i = 0; i < n; ++i) {
            Tile* t = s.lists[static_cast<size_t>(taken)][static_cast<size_t>(i)];
            // Taken off its list, so an improved cost can queue it again.
            t->visibility &= static_cast<uint8_t>(~kQueued);
            Expand(t, large);
        }
        s.listCounts[static_cast<size_t>(taken)] = 0;
        if (s.listCounts[static_cast<size_t>(s.filling)] == 0 || target->pathCost != 0) break;
    }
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
        prev = At(x, y, level - 1);
    } else if (d == kDown) {
        prev = At(x, y, level + 1);
    } else if (d < kFacingCount) {
        const DirectionStep& back = gDirections[static_cast<size_t>((d + 4) % 8)];
        const int32_t px = x + back.dx;
        const int32_t py = y + back.dy;
        prev = At(px, py, level);
        if (t->flags & kTileStairs) {
            Tile* up = At(px, py, level + 1);
            Tile* down = At(px, py, level - 1);
            if (level < kMapLevels - 1 && !HasFloor(At(x, y, level + 1)) && up && up->pathCost) {
                prev = up;
            } else if (level > 0 && down && down->pathCost && ContentHeight(down) < -15) {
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
