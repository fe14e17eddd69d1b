/*
 * Works out what units see, how bright tiles are at night and which watchers may answer a mover
 * with a shot. BuildRayTables must run before a player's unit looks, since the view rays come from
 * it. UpdateVision sends player units through a fan of rays that mark tiles on their way, and
 * other units through sight lines to possible targets; both pass what they find to NoteSeenTile,
 * which fills the observer's seen list and raises g.seenChange. Reactions build on the same look:
 * ConsiderReaction refreshes a watcher's sight, then searches its seen list for the mover.
 */
#include "battle/vision.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/line_axis.h"
#include "battle/loft_data.h"
#include "battle/shots.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "platform/tile_part.h"

std::array<ViewRay, kViewRayCount> gViewRays;
RayCellTable gRayCells;

namespace {

// The angles share one rounded full turn: 6.283 / 8 = 0.785375, and 7 x 0.785375 = 5.497625.
// Change them together, or the sectors of neighbouring facings no longer meet.
constexpr double kEighthTurn = 0.785375;
constexpr double kFullTurn = 6.283;
constexpr double kFacingEastBound = 5.497625;
constexpr int32_t kTallContentOffset = -10;   // a content higher than this lifts the eyes a level

// Desert and forest growth never blocks sight, whatever its voxels.
bool ContentNeverBlocksSight(const GameObject& g, const TilePart& part) {
    // Part numbers mean something only together with the terrain, so the same number blocks sight
    // as usual on other terrains.
    const int32_t n = part.globalNumber;
    if (g.terrain == kTerrainDesert) return n >= 27 && n <= 65;
    if (g.terrain == kTerrainForest) return (n >= 27 && n <= 64) || n == 82;
    return false;
}

// Tests the floor of level + 1, so a caller walking down passes the level it wants to look into.
// With no tile above, the answer is no.
bool HasOpenFloorAbove(const GameObject& g, int32_t x, int32_t y, int32_t level) {
    const Tile* up = g.TileAt(x, y, level + 1);
    if (!up) return false;
    return !up->Floor() || up->Floor()->AllowsVerticalMoves();
}

void MarkSeen(Tile& t) {
    t.MarkKnown();
    t.visibility |= kVisibleNow;
}

// A player's view of the column of a tile a ray reaches, from the ray's
// level: up through open ceilings, down to the first floor. Each tile is
// marked and its unit noted once (noting a unit again changes nothing).
void TakeInColumn(Unit& observer, const GameObject& g, int32_t x, int32_t y, int32_t eye) {
    // Row and column are not checked here; CastRay has already compared them with the map's size.
    std::array<Tile*, kMapLevels> column{};
    for (size_t level = 0; level < kMapLevels; ++level)
        column[level] = g.tiles[level][static_cast<size_t>(y)][static_cast<size_t>(x)];
    auto take = [&](Tile& t) {
        MarkSeen(t);
        if (t.occupant) NoteSeenTile(observer, t);
    };
    // Takes a tile first and then looks at the floor over it: from eye level 1, with no floor at 2
    // but one at 3, levels 1 and 2 are taken in. Here any floor ends the climb, even one that
    // allows vertical moves.
    for (int32_t level = eye; level < kMapLevels; ++level) {
        Tile* t = column[static_cast<size_t>(level)];
        if (!t) break;
        take(*t);
        const Tile* up = level + 1 < kMapLevels ? column[static_cast<size_t>(level + 1)] : nullptr;
        if (up && up->Floor()) break;
    }
    // The way down is open only if the eye-level tile has no floor. The first lower tile with a
    // floor is still taken in, because that floor is what the unit looks down on.
    const Tile* at = column[static_cast<size_t>(eye)];
    if (!at || at->Floor()) return;
    for (int32_t level = eye - 1; level >= 0; --level) {
        Tile* t = column[static_cast<size_t>(level)];
        if (!t) break;
        take(*t);
        if (t->Floor()) break;
    }
}

// Whether the wall in this slot stops a ray at voxel (px, py). On the tile's west edge a
// sight-blocking wall stops it without a voxel test; elsewhere the wall's shape at eye height
// decides. An open sliding door lets the ray through in both cases.
bool WallStopsRay(const Tile& t, int32_t slot, int32_t px, int32_t py, bool onWestLine) {
    const TilePart* wall = t.parts[static_cast<size_t>(slot)];
    if (!wall || !wall->BlocksSight()) return false;
    if (t.IsOpenSlidingDoor(slot)) return false;
    if (onWestLine) return true;
    return wall->IsVoxelSolid(kEyeLayer, px % 16, py % 16);
}

// Nothing on the tile can stop a ray or shorten it: the steps within it
// need no tests.
bool RayPassesFreely(const GameObject& g, const Tile& t) {
    if (t.HasSmoke()) return false;
    const TilePart* west = t.WestWall();
    const TilePart* north = t.NorthWall();
    // Only the west and north walls are checked, as these are the two wall slots CastRay tests on
    // a tile. A sliding door that stands open also ends up here as not free, which costs only
    // time: the voxel steps then let the ray through.
    if ((west && west->BlocksSight()) || (north && north->BlocksSight())) return false;
    const TilePart* content = t.Content();
    return !content || ContentNeverBlocksSight(g, *content) || IsLoftTemplateEmpty(content->LoftTemplate(kEyeLayer));
}

// The tiles one look has already taken in, by row and column: a second ray
// through them would mark and note the same again. What stops or shortens a
// ray does not change during a look, so whether the tile lets a ray pass
// freely is kept as well, and a later ray need not read the tile at all.
enum TakenIn : uint8_t {
    // Must stay 0, because a look starts with a zero-filled table.
    kNotTakenIn = 0,
    kTakenInFree = 1,
    kTakenInTested = 2,   // a ray through it steps voxel by voxel
};
using TilesTakenIn = std::array<uint8_t, kMapMaxTiles * kMapMaxTiles>;

// A view ray's coordinate: single precision, 16 voxels a tile, off the map
// once it truncates below 0.
using RayAxis = LineAxis<float, 16, true>;

// The steps at which a view ray moves on to the next tile along one axis,
// by ray, axis and origin tile. They depend on nothing else, so each list is
// worked out the first time a ray needs it and kept. A ray moves at most
// 248 / 240 voxels a step, so it crosses at most 16 tile edges on an axis,
// each time into the neighbouring tile.
constexpr int kMaxRayCrossings = 17;
// The step numbers at which one ray enters a new tile along one axis, in rising order. The closing
// kRaySteps lets CastRay take the minimum of both axes without checking for the end of a list.
struct RayCrossings {
    uint8_t built = 0;
    std::array<uint8_t, kMaxRayCrossings + 1> steps{};   // then kRaySteps

    int32_t Step(int32_t i) const { return steps[static_cast<size_t>(i)]; }
};
// Kept from look to look; BuildRayTables clears the built marks, because the steps depend on the
// rays' directions.
std::array<std::array<std::array<RayCrossings, kMapMaxTiles>, 2>, kViewRayCount> gRayCrossings;

// Fills the list on first use. The line must start at the centre of the origin tile and follow
// this very ray, since neither is part of the key beyond ray, axis and tile.
const RayCrossings& CrossingsOf(int32_t rayIndex, int32_t axis, int32_t origin, const RayAxis& line) {
    RayCrossings& c =
        gRayCrossings[static_cast<size_t>(rayIndex)][static_cast<size_t>(axis)][static_cast<size_t>(origin)];
    if (c.built) return c;
    c.built = 1;
    line.FillCrossings(origin, kRaySteps, c.steps);
    return c;
}

// Follows one ray tile by tile on the eye level and returns the step at which it stopped, or
// kRaySteps if nothing stopped it. It marks tiles and notes units on the way. With a null table it
// remembers nothing, so each tile is examined afresh.
int32_t CastRay(Unit& unit, const GameObject& g, int32_t rayIndex, int32_t eye, TilesTakenIn* taken) {
    const ViewRay& ray = gViewRays[static_cast<size_t>(rayIndex)];
    const int32_t ox = unit.tile->x * 16 + 8;
    const int32_t oy = unit.tile->y * 16 + 8;
    // Scales the direction to about one voxel a step. The added 8 makes a straight ray drift: for
    // dx = 15, dy = 0 the steps are 248 / 240 and 8 / 240, so after 240 steps it lies 8 voxels
    // further along y.
    const float len = 16.0f * std::sqrt(static_cast<float>(ray.dx * ray.dx + ray.dy * ray.dy));
    const RayAxis ax(static_cast<float>(ox), static_cast<float>(16 * ray.dx + 8) / len);
    const RayAxis ay(static_cast<float>(oy), static_cast<float>(16 * ray.dy + 8) / len);
    const int32_t columns = g.MapColumns();
    const int32_t rows = g.MapRows();
    const auto& grid = g.tiles[static_cast<size_t>(eye)];
    float budget = static_cast<float>(kRaySteps);
    // The ray's tiles one after another: the steps k .. end - 1 lie in tile
    // (cx, cy).
    int32_t cx = unit.tile->x;
    int32_t cy = unit.tile->y;
    const RayCrossings& crossingsX = CrossingsOf(rayIndex, 0, cx, ax);
    const RayCrossings& crossingsY = CrossingsOf(rayIndex, 1, cy, ay);
    // A step is never 0, since 16 * dx + 8 cannot be 0 for a whole dx, so its sign always gives a
    // direction.
    const int32_t dirX = ax.step > 0 ? 1 : -1;
    const int32_t dirY = ay.step > 0 ? 1 : -1;
    int32_t ix = 0;
    int32_t iy = 0;
    int32_t nx = crossingsX.Step(0);
    int32_t ny = crossingsY.Step(0);
    // The first step past the budget.
    int32_t beyondBudget = kRaySteps + 1;
    for (int32_t k = 0;;) {
        const int32_t end = std::min(nx, ny);
        if (cx < 0 || cy < 0 || cx >= columns || cy >= rows) return k;
        // Stands in for the table entry when there is none; being new for each tile, it never
        // carries a state over.
        uint8_t scratch = kNotTakenIn;
        uint8_t& state = taken ? (*taken)[static_cast<size_t>(cy) * kMapMaxTiles + static_cast<size_t>(cx)] : scratch;
        Tile* t = nullptr;
        // A missing tile ends the ray and is not recorded, so a later ray reads it again and stops
        // there too.
        if (state == kNotTakenIn) {
            t = grid[static_cast<size_t>(cy)][static_cast<size_t>(cx)];
            if (!t) return k;
        }
        auto takeIn = [&](uint8_t how) {
            if (state != kNotTakenIn) return;
            state = how;
            TakeInColumn(unit, g, cx, cy, eye);
        };
        // The order of the tests matters: t is null when the state is already known, and then
        // RayPassesFreely is not reached.
        if (state == kTakenInFree || (state == kNotTakenIn && RayPassesFreely(g, *t))) {
            // No smoke, walls or solid content: only the budget and the
            // tile's entry matter.
            if (k >= beyondBudget) return k;
            takeIn(kTakenInFree);
            // The budget ends inside this tile, so the tile is seen but the ray goes no further,
            // just as in the voxel steps below.
            if (beyondBudget < end) return beyondBudget;
        } else {
            // An earlier ray found this tile, so it exists, but this ray has not read it yet.
            if (!t) t = grid[static_cast<size_t>(cy)][static_cast<size_t>(cx)];
            // The stage counts only where there is smoke; a stage of 0 leaves the budget alone.
            const int32_t stage = t->HasSmoke() ? t->FireStage() : 0;
            const TilePart* content = t->Content();
            const bool contentBlocks = content && !ContentNeverBlocksSight(g, *content);
            for (int32_t i = k; i < end; ++i) {
                const auto px = static_cast<int32_t>(ax.PositionAt(i));
                const auto py = static_cast<int32_t>(ay.PositionAt(i));
                if (stage) {
                    // The budget is the last step the ray may reach, and smoke lowers it by twice
                    // the stage at each step. With a budget of 100, entering stage 2 smoke at step
                    // 60, it is 68 at step 67 and 64 at step 68, where the ray ends.
                    budget = std::max(0.0f, budget - 2.0f * static_cast<float>(stage));
                    beyondBudget = static_cast<int32_t>(budget) + 1;
                }
                if (i >= beyondBudget) return i;
                // Walls are tested before the tile is taken in and content after it: a wall hit at
                // the entry step hides its tile, while a solid object is itself seen and hides
                // only what lies behind.
                if (WallStopsRay(*t, kSlotWestWall, px, py, px % 16 == 0)) return i;
                if (WallStopsRay(*t, kSlotNorthWall, px, py, false)) return i;
                if (i == k) takeIn(kTakenInTested);
                if (contentBlocks && content->IsVoxelSolid(kEyeLayer, px % 16, py % 16)) return i;
            }
        }
        if (end >= kRaySteps) return kRaySteps;
        k = end;
        // Both tests may hold at once. The ray then crosses a corner straight into the diagonal
        // tile, without visiting the two beside it.
        if (nx == end) {
            cx += dirX;
            nx = crossingsX.Step(++ix);
        }
        if (ny == end) {
            cy += dirY;
            ny = crossingsY.Step(++iy);
        }
    }
}

void UpdatePlayerUnitVision(Unit& unit) {
    GameObject& g = gGame;
    // Cleared at each look and raised again by NoteSeenTile, so it speaks for the latest look
    // only. Read it before another unit looks.
    g.seenChange = 0;
    unit.seenCount = 0;
    if (!unit.tile) return;
    Tile& own = *unit.tile;
    const int32_t x = own.x;
    const int32_t y = own.y;
    const int32_t level = own.level;
    own.MarkKnown();
    if (unit.IsLarge()) {
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            if (Tile* t = g.TileAt(x + dx, y + dy, level)) MarkSeen(*t);
    }
    // The first test is on the floor the unit stands on: from level 2, l = 1 asks about the floor
    // of level 2. Floors that allow vertical moves do not block the view here, unlike in
    // TakeInColumn.
    for (int32_t l = level - 1; l >= 0 && HasOpenFloorAbove(g, x, y, l); --l) {
        Tile* t = g.TileAt(x, y, l);
        if (!t) break;
        MarkSeen(*t);
        NoteSeenTile(unit, *t);
    }
    for (int32_t l = level + 1; l < kMapLevels; ++l) {
        Tile* t = g.TileAt(x, y, l);
        if (!t || (t->Floor() && !t->Floor()->AllowsVerticalMoves())) break;
        MarkSeen(*t);
        NoteSeenTile(unit, *t);
    }
    const int32_t eye = EyeLevel(unit);
    const size_t facing = unit.facing & 7u;
    // Shared by all rays of this look and by no other, as smoke, doors and units may change
    // between looks.
    TilesTakenIn taken{};
    for (int32_t r = 0; r < kViewRayCount; ++r)
        if (gViewRays[static_cast<size_t>(r)].enabled[facing]) CastRay(unit, g, r, eye, &taken);
}

bool InSeenList(const Unit& observer, const Unit& u) {
    const auto end = observer.seen.begin() + std::min<int>(observer.seenCount, kMaxSeenUnits);
    return std::find(observer.seen.begin(), end, &u) != end;
}

bool InSpottedList(const Unit& observer, const Unit& u) {
    const auto end = observer.spottedUnits.begin() + std::clamp(observer.spottedCount, 0, kMaxSpottedUnits);
    return std::find(observer.spottedUnits.begin(), end, &u) != end;
}

// Brings the -pi..pi of atan2 into one positive turn, so that bearings and facings can be compared
// directly.
double PositiveAngle(double a) { return a < 0 ? a + kFullTurn : a; }

// A snap or auto shot the unit can pay for with this item, -1 for none.
int32_t AffordableMode(const Unit& unit, const BattleItem* item, int32_t* cost) {
    if (!item || !item->itemType) return -1;
    const ItemType& type = *item->itemType;
    const bool loaded = item->rounds > 2 || !type.UsesAmmunition();
    if (!loaded || type.IsClip()) return -1;
    // Costs are percentages of the unit's full time units, rounded down: 30 percent of 55 is 16. A
    // 0 means the weapon lacks that mode.
    const int32_t snap = type.timeCost[kFireSnap];
    const int32_t automatic = type.timeCost[kFireAuto];
    int32_t mode = -1;
    if (snap && unit.maxTimeUnits * snap / 100 <= unit.timeUnits) {
        mode = kFireSnap;
        *cost = unit.maxTimeUnits * snap / 100;
    }
    // Tested after the snap shot, so auto wins when both can be paid for. When neither can, the
    // cost is left untouched.
    if (automatic && unit.maxTimeUnits * automatic / 100 <= unit.timeUnits) {
        mode = kFireAuto;
        *cost = unit.maxTimeUnits * automatic / 100;
    }
    return mode;
}

}  // namespace

// Casts a single ray whatever the unit's facing, with the same marking and noting as a full look.
// Returns 0 without a tile or with an index out of range.
int32_t CastViewRay(Unit& unit, int32_t rayIndex) {
    if (!unit.tile || rayIndex < 0 || rayIndex >= kViewRayCount) return 0;
    return CastRay(unit, gGame, rayIndex, EyeLevel(unit), nullptr);
}

// Lays the rays out clockwise round the border of a square, 30 to a side, from the north-west
// corner (-15, -15). Each side leaves its last corner to the next, so no direction occurs twice.
// It then derives the rays of each facing and the cells they cross.
void BuildRayTables() {
    for (int k = 0; k < 30; ++k) {
        gViewRays[static_cast<size_t>(k)].dx = k - 15;
        gViewRays[static_cast<size_t>(k)].dy = -15;
        gViewRays[static_cast<size_t>(30 + k)].dx = 15;
        gViewRays[static_cast<size_t>(30 + k)].dy = k - 15;
        gViewRays[static_cast<size_t>(60 + k)].dx = 15 - k;
        gViewRays[static_cast<size_t>(60 + k)].dy = 15;
        gViewRays[static_cast<size_t>(90 + k)].dx = -15;
        gViewRays[static_cast<size_t>(90 + k)].dy = 15 - k;
    }
    for (ViewRay& r : gViewRays) r.enabled.fill(0);
    // Crossings cached for earlier directions would be wrong for the rays just set.
    for (auto& byAxis : gRayCrossings)
        for (auto& byOrigin : byAxis)
            for (RayCrossings& c : byOrigin) c.built = 0;
    // Each facing's run starts 15 rays after the one before, so runs longer than that overlap. The
    // remainder carries a run past the last ray back to ray 0.
    for (int f = 0; f < kFacings; ++f)
        for (int k = 0; k < kRaysPerFacing; ++k)
            gViewRays[static_cast<size_t>((15 * f + k) % kViewRayCount)].enabled[static_cast<size_t>(f)] = 1;

    for (int f = 0; f < kFacings; ++f) {
        for (int k = 0; k < kRaysPerFacing; ++k) {
            const ViewRay& ray = gViewRays[static_cast<size_t>((15 * f + k) % kViewRayCount)];
            auto& cells = gRayCells[static_cast<size_t>(f)][static_cast<size_t>(k)];
            cells = {};
            // Walks one tile at a time along the longer axis and derives the other coordinate, so
            // no cell is skipped; exact diagonals count as y-major. For dx = 5, dy = -15, cell 3
            // has v = -3 and w = -3 * 5 / -15 = 1, so it lies at (1, -3).
            const bool yMajor = std::abs(ray.dx) <= std::abs(ray.dy);
            const int32_t major = yMajor ? ray.dy : ray.dx;
            const int32_t minor = yMajor ? ray.dx : ray.dy;
            const int32_t sign = major < 0 ? -1 : 1;
            const uint8_t majorMark = sign > 0 ? 1 : 2;
            int32_t previousW = 0;
            for (int32_t i = 0; i < kRayCellsPerRay; ++i) {
                const int32_t v = i * sign;
                const int32_t w = minor == 0 ? 0
                                             : static_cast<int32_t>(static_cast<float>(v) * static_cast<float>(minor) /
                                                                    static_cast<float>(major));
                RayCell& cell = cells[static_cast<size_t>(i)];
                const float dist = std::sqrt(static_cast<float>(v * v + w * w));
                if (dist > static_cast<float>(kSightRadius)) {
                    // The loop goes on instead of ending, so that the rest of the ray's cells
                    // carry the mark as well.
                    cell.dx = static_cast<int8_t>(kRayCellBeyond);
                    continue;
                }
                cell.dx = static_cast<int8_t>(yMajor ? w : v);
                cell.dy = static_cast<int8_t>(yMajor ? v : w);
                (yMajor ? cell.yMark : cell.xMark) = majorMark;
                // The sideways move belongs to the cell it leaves, so the mark goes to the
                // previous one. In the example above w is 0 at cell 2 and 1 at cell 3, so cell 2
                // gets xMark 1.
                if (i > 0 && w != previousW) {
                    RayCell& prev = cells[static_cast<size_t>(i - 1)];
                    (yMajor ? prev.xMark : prev.yMark) = w > previousW ? 1 : 2;
                }
                previousW = w;
            }
        }
    }
}

// Lower values are brighter. Everything is first set to 255, since the sources can only lower a
// tile's value; without that reset, light from a source that has gone or moved would stay. By day
// nothing is touched.
void ComputeLighting(GameObject& g) {
    if (!g.night) return;
    const int32_t columns = g.MapColumns();
    const int32_t rows = g.MapRows();
    auto tileAt = [&](int32_t x, int32_t y, int32_t level) {
        return g.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)];
    };
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < columns; ++x)
                if (Tile* t = tileAt(x, y, level)) t->light = 255;
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < columns; ++x) {
                const Tile* t = tileAt(x, y, level);
                if (!t) continue;
                int32_t s = t->IsLightSource() ? 1 : t->PartLight();
                const bool unitHere = t->HasActiveUnit();
                // A player's active unit shines on its own. Other units do not, but if one stands
                // on a tile that already gives light, that source counts from 0.
                if (s == 0 && !(unitHere && t->occupant->IsPlayerSide())) continue;
                if (unitHere) s = 0;
                // Light reaches 11 tiles each way, cut at the map's edge. The falloff index stays
                // relative to the source: for y = 5 the first row is 0 and uses falloff row 6.
                const int32_t y0 = std::max(0, y - 11);
                const int32_t y1 = std::min(rows - 1, y + 11);
                const int32_t x0 = std::max(0, x - 11);
                const int32_t x1 = std::min(columns - 1, x + 11);
                for (int32_t cy = y0; cy <= y1; ++cy) {
                    const auto& falloff = gLightFalloff[static_cast<size_t>(cy - y + 11)];
                    for (int32_t cx = x0; cx <= x1; ++cx) {
                        // Added in int: a dark source and a dark falloff never wrap to bright.
                        const int32_t value = s + falloff[static_cast<size_t>(cx - x + 11)];
                        // All levels of a column get the same light, and no wall or floor is
                        // tested on the way.
                        for (int32_t l = 0; l < kMapLevels; ++l)
                            if (Tile* lit = tileAt(cx, cy, l))
                                lit->light = static_cast<uint8_t>(std::min<int32_t>(lit->light, value));
                    }
                }
            }
}

void UpdatePlayerVision(GameObject& g) {
    for (int32_t i = 0; i < std::min<int32_t>(g.playerUnitCount, kMaxSideUnits); ++i)
        if (Unit* u = g.playerUnits[static_cast<size_t>(i)]) UpdateVision(*u);
}

void UpdateVision(Unit& unit) {
    if (unit.IsPlayerSide()) UpdatePlayerUnitVision(unit);
    else UpdateSightByDistance(unit);
}

int32_t EyeLevel(const Unit& unit) {
    if (!unit.tile) return 0;
    int32_t level = unit.tile->level;
    const TilePart* content = unit.tile->Content();
    // Offsets are negative upwards: -11 raises the eyes, -10 does not. On the top level they stay
    // where they are.
    if (content && content->heightOffset < kTallContentOffset) ++level;
    return std::min(level, kMapLevels - 1);
}

// Sight of the units that are not the player's: a line to each possible target within the radius.
// Facing plays no part, and no tile is marked as known or visible here.
void UpdateSightByDistance(Unit& unit) {
    GameObject& g = gGame;
    g.seenChange = 0;
    unit.seenCount = 0;
    if (!unit.tile) return;
    Unit* savedSelected = g.selectedUnit;
    // The unit stands in as the selected one while its lines are traced. The old selection is put
    // back at the end, so no return may be added in between.
    g.selectedUnit = &unit;
    const int32_t ox = unit.tile->x * 16 + 8;
    const int32_t oy = unit.tile->y * 16 + 8;
    const int32_t oz = EyeLevel(unit) * 12 + 8;
    // The lines to units on the eye level share what they find out.
    SightLineMemo memo;
    memo.level = EyeLevel(unit);
    memo.layer = oz % 12;
    auto look = [&](const std::array<Unit*, kMaxSideUnits>& list, int32_t count) {
        for (int32_t i = 0; i < std::min<int32_t>(count, kMaxSideUnits); ++i) {
            Unit* v = list[static_cast<size_t>(i)];
            if (!v || v == &unit || !v->tile || !v->InPlay()) continue;
            if (v->side == unit.side && !v->IsCivilian()) continue;
            const int32_t dx = v->tile->x - unit.tile->x;
            const int32_t dy = v->tile->y - unit.tile->y;
            // The distance ignores levels and is cut to whole tiles before the comparison, so a
            // fraction beyond the radius still counts as within it.
            if (static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy))) > kSightRadius) continue;
            g.tracingUnit = v;
            if (TraceSightLine(g, ox, oy, oz, v->tile->x * 16 + 8, v->tile->y * 16 + 8, v->tile->level * 12 + 8, &memo))
                NoteSeenTile(unit, *v->tile);
        }
    };
    look(g.playerUnits, g.playerUnitCount);
    look(g.alienUnits, g.alienCount);
    g.selectedUnit = savedSelected;
    g.tracingUnit = nullptr;
}

void NoteSeenTile(Unit& observer, Tile& tile) {
    Unit* u = tile.occupant;
    if (!u || !u->InPlay() || u == &observer) return;
    if (observer.IsPlayerSide()) {
        if (u->IsPlayerSide() || u->IsCivilian()) return;
    } else if (u->side == observer.side && !u->IsCivilian()) {
        return;
    }
    if (InSeenList(observer, *u)) return;
    // A full list takes no more, but the sighting still counts.
    if (observer.seenCount < kMaxSeenUnits) observer.seen[observer.seenCount++] = u;
    GameObject& g = gGame;
    const bool alienTurn = AlienTurnRunning();
    // Must come before the spotted list is extended below; afterwards the unit would be in the
    // list and the camera would never turn to it.
    if (alienTurn && observer.IsPlayerSide() && u == g.selectedUnit && gActionQueue && gActionQueue->running &&
        !InSpottedList(observer, *u)) {
        g.CentreViewOnTile(u->tile);
        gTurnController->cameraUnit = u;
    }
    if (!alienTurn) {
        // Outside the alien turn the mark sits on the spotted unit, so only the first observer's
        // sighting is news. During the alien turn each observer keeps its own list instead.
        if (u->spottedMark) return;
        u->spottedMark = 1;
    } else {
        if (InSpottedList(observer, *u)) return;
        if (observer.spottedCount >= 0 && observer.spottedCount < kMaxSpottedUnits)
            observer.spottedUnits[static_cast<size_t>(observer.spottedCount++)] = u;
    }
    g.seenChange = 1;
}

// Gathers the units of the opposing list that may react to the mover. Slot 0 holds the mover and
// the reactors follow from slot 1, so with a count of 2 they are in slots 1 and 2.
bool CollectReactors(Unit& mover) {
    TurnController& tc = *gTurnController;
    GameObject& g = gGame;
    tc.reactorCount = 0;
    tc.reactors[0] = &mover;
    const bool alienMover = !mover.IsPlayerSide();
    const auto& list = alienMover ? g.playerUnits : g.alienUnits;
    const int32_t count = std::min<int32_t>(alienMover ? g.playerUnitCount : g.alienCount, kMaxSideUnits);
    for (int32_t i = 0; i < count; ++i) {
        Unit* w = list[static_cast<size_t>(i)];
        if (w && w != &mover && w->morale >= kMinReactionMorale) ConsiderReaction(mover, *w);
    }
    return tc.reactorCount > 0;
}

// Facing 2 is bearing 0, towards growing x, and each facing covers an eighth of a turn to both
// sides. Facing 4 is centred on 1.57075 and takes about 0.785 to 2.356. Facing 2 needs its own
// test because its sector crosses the point where bearings wrap to 0.
bool FacesBearing(int32_t facing, double a) {
    const double b = PositiveAngle((facing - 2) * kEighthTurn);
    if (facing == 2) return a < kEighthTurn || a > kFacingEastBound;
    return std::fabs(a - b) <= kEighthTurn;
}

void ConsiderReaction(Unit& mover, Unit& watcher) {
    if (!mover.tile || !watcher.tile || !watcher.InPlay()) return;
    GameObject& g = gGame;
    TurnController& tc = *gTurnController;
    const int32_t dx = mover.tile->x - watcher.tile->x;
    const int32_t dy = mover.tile->y - watcher.tile->y;
    const auto d = static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    // A distance of 0 means the same column, where there is no bearing to compare.
    if (d > kMaxReactionDistance || d < 1) return;
    const double a = PositiveAngle(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    if (!FacesBearing(watcher.facing & 7, a)) return;
    if (!tc.ReactionContest(watcher, mover)) return;
    // This already writes the shot into gGame, even if the watcher fails a later test. After
    // CollectReactors those fields describe the last watcher that got this far, not each reactor.
    if (!ChooseReactionShot(watcher)) return;

    g.tracingUnit = &watcher;
    Tile& m = *mover.tile;
    const Tile& w = *watcher.tile;
    const uint8_t trailBefore = m.flags & kTileTrail;
    const bool clear = g.TraceShot(m.x * 16 + 8, m.y * 16 + 8, m.level * 12 + 8, w.x * 16 + 8, w.y * 16 + 8,
                                 w.level * 12 + 8, 0);
    // The line is only a test: it leaves no shot running and no trail mark
    // on the tile it started from.
    g.tracingUnit = nullptr;
    g.shotInProgress = 0;
    m.flags = static_cast<uint8_t>((m.flags & ~kTileTrail) | trailBefore);
    if (!clear) return;
    // A clear line is not enough: the watcher looks again, and the mover must then be in its fresh
    // seen list.
    UpdateVision(watcher);
    g.shotInProgress = 0;
    g.tracingUnit = nullptr;
    if (InSeenList(watcher, mover) && tc.reactorCount < kMaxReactors)
        tc.reactors[static_cast<size_t>(++tc.reactorCount)] = &watcher;
}

// Picks the reaction weapon, hand B before hand A, and stores item, mode, cost and accuracy in
// gGame. When neither hand can fire it returns false and leaves those fields as they were.
bool ChooseReactionShot(Unit& unit) {
    GameObject& g = gGame;
    int32_t costA = 0;
    int32_t costB = 0;
    const int32_t modeA = AffordableMode(unit, unit.handA, &costA);
    const int32_t modeB = AffordableMode(unit, unit.handB, &costB);
    BattleItem* item = nullptr;
    int32_t mode = -1;
    int32_t cost = 0;
    if (modeB >= 0) {
        item = unit.handB;
        mode = modeB;
        cost = costB;
    } else if (modeA >= 0) {
        item = unit.handA;
        mode = modeA;
        cost = costA;
    } else {
        return false;
    }
    g.actionItem = item;
    g.actionMode = mode;
    g.actionTuCost[static_cast<size_t>(mode)] = cost;
    // The weapon's accuracy is taken as a percentage of the unit's and cut to a whole number: 65
    // and 55 give 35.
    g.actionAccuracy[static_cast<size_t>(mode)] = static_cast<int32_t>(
        item->itemType->accuracy[static_cast<size_t>(mode)] * unit.firingAccuracy * 0.01);
    return true;
}
