/*
 * Works out where shots and throws go, tests sight lines against the map, and moves the projectile
 * along its path one call at a time. Positions are in voxels, 16 x 16 x 12 to a tile, and the
 * flight state lives in GameObject. A shot is first traced to its end in one go, which leaves the
 * distance, the hit kind and the impact tile; the animation then only replays that distance and
 * applies the impact. Throws work alike: TraceThrow tests the arc and leaves its length,
 * BeginThrow starts it, AnimateThrow moves it and LandThrow puts the item down. Trail marks on
 * tiles must be cleared before the trail points that set them move on.
 */
#include "battle/shots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/line_axis.h"
#include "battle/loft_data.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battle/unit_tables.h"
#include "battle/vision.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/tile_part.h"

namespace {

constexpr double kGravity = 9.18;
constexpr int32_t kMaxTraceSteps = 20000;     // far beyond any path across a 60 x 60 map
constexpr int32_t kMaxArcSearchSteps = 2000;  // the arc search narrows by 20 each restart
constexpr int32_t kDenseSmoke = 8;
constexpr int32_t kMaxLandingDrop = 3;
constexpr int32_t kGuidedShotMode = 7;

// One past the last voxel: 60 columns give 960, so valid x runs from 0 to 959.
int32_t MaxVoxelX(const GameObject& g) { return 16 * g.MapColumns(); }
int32_t MaxVoxelY(const GameObject& g) { return 16 * g.MapRows(); }

// Negative values are refused before the casts, which cut towards zero and would put -0.5 into
// tile 0.
Tile* TileOfPoint(const GameObject& g, double x, double y, double z) {
    if (x < 0 || y < 0 || z < 0) return nullptr;
    const auto vx = static_cast<int32_t>(x);
    const auto vy = static_cast<int32_t>(y);
    const auto vz = static_cast<int32_t>(z);
    return g.TileAt(vx / 16, vy / 16, vz / 12);
}

// The mark is a single bit per tile, not a count: clearing it for one trail point clears it for
// others on the same tile. Code that moves several points therefore clears them all before it
// marks them again.
void SetTrailMark(Tile* t, bool on) {
    if (!t) return;
    if (on) t->flags |= kTileTrail;
    else t->flags &= static_cast<uint8_t>(~kTileTrail);
}

int32_t StyleIndex(int32_t style) { return style >= 0 && style < kShotStyleCount ? style : 0; }

// The direction and range of a straight line between two voxels.
struct LineSetUp {
    double azimuth = 0;
    double elevation = 0;
    double range = 0;
};

// A vertical line has no azimuth, so a random one of 0 to 6.1 radians is drawn. Two equal ends
// count as vertical too, pointing down with range 0. From (0, 0, 0) to (30, 40, 0) the range is 50
// and the elevation 0.
LineSetUp SetUpLine(int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz) {
    LineSetUp s;
    const double dx = tx - ox;
    const double dy = ty - oy;
    const double dz = tz - oz;
    if (tx == ox && ty == oy) {
        s.elevation = tz > oz ? kRightAngle : -kRightAngle;
        s.azimuth = Random(62) * 0.1;
    } else {
        s.azimuth = std::atan2(dy, dx);
        s.elevation = std::atan2(dz, std::sqrt(dx * dx + dy * dy));
    }
    s.range = std::sqrt(dx * dx + dy * dy + dz * dz);
    return s;
}

bool PartSolid(const TilePart* part, int32_t layer, int32_t x, int32_t y) {
    return part && part->IsVoxelSolid(layer, x, y);
}

bool UnitShapeSolid(int32_t shape, int32_t layer, int32_t x, int32_t y) {
    const int32_t t = UnitShapeTemplate(shape, layer);
    return t >= 0 && gUnitShapes.IsSolid(t, x, y);
}

// The shape that stands for a unit on one of its tiles.
int32_t UnitShapeOn(const GameObject& g, const Unit& u, const Tile& t) {
    const size_t type = u.unitType < kUnitTypeCount ? u.unitType : 0;
    const size_t facing = u.facing & 7u;
    if (!u.IsLarge()) return gUnitShapeIndex[type][facing][u.HasFlag(kUnitKneeling) ? 1 : 0];
    // Finds which quarter of a 2 x 2 unit this tile is from the neighbours it also fills: 0
    // north-west, 1 north-east (the west tile is its own), 2 south-west, 3 south-east. The four
    // shapes follow each other from the table's index.
    int32_t quarter = 0;
    const Tile* west = g.TileAt(t.x - 1, t.y, t.level);
    const Tile* north = g.TileAt(t.x, t.y - 1, t.level);
    if (west && west->occupant == &u) quarter += 1;
    if (north && north->occupant == &u) quarter += 2;
    return gUnitShapeIndex[type][facing][0] + quarter;
}

// The selected and the tracing unit are passed over, so a line that begins inside its own unit is
// not stopped there. Callers tracing for another unit need tracingUnit set first.
bool UnitIsTestable(const GameObject& g, const Unit* u) {
    return u && u->InPlay() && u != g.selectedUnit && u != g.tracingUnit;
}

// Height above the origin at horizontal distance s, by the parabola of a throw without drag. At 45
// degrees, speed 30 and s = 30 it is 30 - 9.18 = 20.82.
double ArcHeight(double s, double elevation, double speed) {
    const double c = std::cos(elevation);
    return std::tan(elevation) * s - kGravity * s * s / (2.0 * speed * speed * c * c);
}

// The speed at which a throw at this angle rises exactly to apex, from (v sin angle)^2 = 2 x
// gravity x apex. The angle must not be 0, or the division fails. At a right angle an apex of 3
// needs about 7.42.
double ArcSpeed(double angle, double apex) {
    const double sn = std::sin(angle);
    return std::sqrt(2.0 * kGravity * apex / (sn * sn));
}

// A target too near the thrower is moved 2 to 4 voxels off in x and in y.
void MoveNearTarget(int32_t ox, int32_t oy, int32_t& tx, int32_t& ty) {
    // Both offsets must be within 2 for a move. The target is changed through the references, so
    // the caller goes on with the moved one.
    if (std::abs(tx - ox) > 2 || std::abs(ty - oy) > 2) return;
    const int32_t sx = Random(2) ? 1 : -1;
    tx += sx * (Random(3) + 2);
    const int32_t sy = Random(2) ? 1 : -1;
    ty += sy * (Random(3) + 2);
}

// On a throw higher or deeper than it is long, the step shrinks so that the height does not jump
// between samples: range 10 and height 40 give a quarter of base. With no height difference the
// test fails, so nothing is divided by zero.
double ThrowStep(const GameObject& g, double base) {
    const double dz = std::abs(g.shotTargetZ - g.shotOriginZ);
    if (g.shotRange < dz) return g.shotRange / dz * base;
    return base;
}

// s is measured along the ground, unlike the distance in TracePoint, which runs along the line
// itself.
void ArcPoint(const GameObject& g, double s, double& x, double& y, double& z) {
    x = g.shotOriginX + std::cos(g.shotAzimuth) * s;
    y = g.shotOriginY + std::sin(g.shotAzimuth) * s;
    z = g.shotOriginZ + ArcHeight(s, g.shotElevation, g.throwSpeed);
}

bool InsideThrowBounds(const GameObject& g, double x, double y, double z) {
    return x > 0 && x < MaxVoxelX(g) && y > 0 && y < MaxVoxelY(g) && z > 0 && z < kShotTopZ;
}

// The view rises with the projectile but does not sink below the level saved before the shot: z =
// 30 is level 2 and asks for view 3, while a saved level of 4 stays 4.
void FollowWithView(GameObject& g, double z) {
    const int32_t level = z < 0 ? 0 : static_cast<int32_t>(z) / 12;
    g.viewLevel = static_cast<int8_t>(std::max(1 + level, g.savedViewLevel));
}

void TracePoint(GameObject& g, double d, double& x, double& y, double& z) {
    const double ce = std::cos(g.shotElevation);
    x = g.shotOriginX + d * ce * std::cos(g.shotAzimuth);
    y = g.shotOriginY + d * ce * std::sin(g.shotAzimuth);
    z = g.shotOriginZ + d * std::sin(g.shotElevation);
}

// Flies the whole shot at once in steps of one voxel. A shot that meets nothing at its target goes
// on until it hits something or leaves the map. True means it got at least as far as the target:
// with a range of 50.3, a stop at 50 is false and a stop at 51 true.
bool TraceShotWith(GameObject& g, int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz,
                   int32_t style, ItemType* ammunition) {
    g.BeginShot(ox, oy, oz, tx, ty, tz, style);
    g.leftTheMap = 0;
    g.ammunitionType = ammunition;
    bool result = false;
    double x = ox;
    double y = oy;
    double z = oz;
    for (int32_t step = 0; step < kMaxTraceSteps; ++step) {
        TracePoint(g, g.distanceFlown, x, y, z);
        g.trailX[0] = x;
        g.trailY[0] = y;
        g.trailZ[0] = z;
        // No impact tile is set for a shot that leaves the map; leftTheMap tells the animation not
        // to apply one.
        if (x < 0 || x >= MaxVoxelX(g) || y < 0 || y >= MaxVoxelY(g) || z < 0 || z >= kShotTopZ) {
            g.shotInProgress = 0;
            g.leftTheMap = 1;
        } else {
            const auto vx = static_cast<int32_t>(x);
            const auto vy = static_cast<int32_t>(y);
            const auto vz = static_cast<int32_t>(z);
            if (TestVoxel(g, vx, vy, vz) == 0) {
                g.impactTileX = vx / 16;
                g.impactTileY = vy / 16;
                g.impactTileLevel = vz / 12;
                g.shotInProgress = 0;
            } else {
                // The last free voxel is where a blast of this shot is centred.
                g.traceTileX = vx / 16;
                g.traceTileY = vy / 16;
            }
        }
        // Tested before the loop ends, so a shot stopped on the very step that reaches the range
        // still counts as having arrived.
        if (g.distanceFlown >= g.shotRange) result = true;
        if (!g.shotInProgress) break;
        g.distanceFlown += 1.0;
    }
    g.shotInProgress = 0;
    // The distance is not advanced after a stop, so this is the exact step of the hit or exit,
    // where the animation has to end.
    g.totalDistance = g.distanceFlown;
    g.endVoxelX = static_cast<int32_t>(x);
    g.endVoxelY = static_cast<int32_t>(y);
    g.endVoxelZ = static_cast<int32_t>(z);
    return result;
}

ItemType* LoadedAmmunition(const GameObject& g, const BattleItem* weapon) {
    if (!weapon) return nullptr;
    return g.FindItemType(weapon->loadedClip);
}

// The first leg, with the counter at 0, starts at the launcher and does not count here; later legs
// start at a waypoint.
bool IsGuidedLeg(const GameObject& g, const BattleItem* weapon) {
    return weapon && weapon->itemType && IsGuidedLauncher(weapon->itemType->itemNumber) && g.guidedShotCounter > 0;
}

// The hit kind of voxel (x, y, z) of tile t (the tile that holds it), -1
// when it is free.
int32_t HitKindOnTile(const GameObject& g, const Tile& t, int32_t x, int32_t y, int32_t z) {
    // Where parts overlap in a voxel the first in this order names the hit: west wall, north wall,
    // floor, content, unit. A sliding door that stands open lets the line through.
    const int32_t layer = z % 12;
    const int32_t vx = x % 16;
    const int32_t vy = y % 16;
    if (!t.IsOpenSlidingDoor(kSlotWestWall) && PartSolid(t.WestWall(), layer, vx, vy)) return kHitWestWall;
    if (!t.IsOpenSlidingDoor(kSlotNorthWall) && PartSolid(t.NorthWall(), layer, vx, vy)) return kHitNorthWall;
    if (PartSolid(t.Floor(), layer, vx, vy)) return kHitFloor;
    if (PartSolid(t.Content(), layer, vx, vy)) return kHitContent;
    if (UnitIsTestable(g, t.occupant)) {
        if (UnitShapeSolid(UnitShapeOn(g, *t.occupant, t), layer, vx, vy)) return kHitUnit;
    }
    const Tile* below = t.level > 0 ? g.TileAt(t.x, t.y, t.level - 1) : nullptr;
    if (below && below->Content() && UnitIsTestable(g, below->occupant)) {
        // A unit raised on a content part below reaches up into this level.
        const int32_t reach = layer + 12 + 2 * below->Content()->heightOffset;
        if (reach >= 0 && reach < 12 && UnitShapeSolid(UnitShapeOn(g, *below->occupant, *below), reach, vx, vy))
            return kHitUnit;
    }
    return -1;
}

// Which line-of-fire templates are empty, worked out again whenever other
// templates are loaded: by template number, and as a table of the numbers a
// part can name (1 = some voxel is solid) that needs no bounds test.
struct LoftFill {
    std::vector<uint8_t> empty;
    std::array<uint8_t, 256> solid{};
};

const LoftFill& LoftTemplateFill() {
    static const uint16_t* cachedRows = nullptr;
    static int32_t cachedCount = -1;
    static LoftFill fill;
    // The pointer and the count are the key of the cache, so templates changed in place under the
    // same two values would not be noticed.
    if (cachedRows != gLoftTemplates.rows || cachedCount != gLoftTemplates.rowCount) {
        cachedRows = gLoftTemplates.rows;
        cachedCount = gLoftTemplates.rowCount;
        fill.empty.assign(static_cast<size_t>(gLoftTemplates.TemplateCount()), 1);
        fill.solid.fill(0);
        for (int32_t i = 0; i < gLoftTemplates.TemplateCount(); ++i)
            for (int32_t r = 0; r < kLoftRows; ++r)
                if (gLoftTemplates.Row(i, r)) fill.empty[static_cast<size_t>(i)] = 0;
        // Numbers with no template keep 0 and so count as empty, which agrees with
        // IsLoftTemplateEmpty.
        for (size_t i = 0; i < fill.solid.size() && i < fill.empty.size(); ++i) fill.solid[i] = fill.empty[i] ? 0 : 1;
    }
    return fill;
}

// Longer than any sight line on the map: its diagonal over four levels is
// about 1360 voxels. A longer line (between points off the map) is sampled
// one voxel at a time.
constexpr int32_t kMaxSightSamples = 2048;

// The steps at which one axis of a sight line enters its next cell, for the
// whole line at once, then the line's end. A sample moves at most one
// voxel, so each crossing is into the neighbouring cell and there are at
// most samples / size + 1 of them.
template <int32_t kSize>
struct SightCrossings {
    // For cells of 16 voxels this is 2048 / 16 + 2 = 130, for cells of 12 it is 172; the array has
    // one more entry for the line's end.
    static constexpr int32_t kCapacity = kMaxSightSamples / kSize + 2;
    std::array<int32_t, kCapacity + 1> steps;
    int32_t direction = 0;

    void Fill(const LineAxis<double, kSize, false>& axis, int32_t cell, int32_t limit) {
        direction = axis.step > 0 ? 1 : -1;
        axis.FillCrossings(cell, limit, steps);
    }
};

// No part or unit of the tile has a solid voxel on layers lo..hi (both in
// 0..11); `solid` is the fill table of the templates.
bool TileClearOnLayers(const GameObject& g, const Tile& t, int32_t lo, int32_t hi, const std::array<uint8_t, 256>& solid) {
    // False does not mean blocked, only that the caller must test voxel by voxel. The answer is
    // cautious: a testable unit or an open sliding door's part is enough for it, though the line
    // may still pass.
    if (t.occupant && UnitIsTestable(g, t.occupant)) return false;
    if (t.level > 0) {
        // Tiles are indexed directly here and in TileHoldsNoUnit, so t has to be a tile of the map
        // itself.
        const Tile* below = g.tiles[t.level - 1u][t.y][t.x];
        if (below && below->Content() && below->occupant && UnitIsTestable(g, below->occupant)) return false;
    }
    for (const TilePart* part : t.parts) {
        if (!part) continue;
        for (int32_t layer = lo; layer <= hi; ++layer)
            if (solid[part->loftLayers[static_cast<size_t>(layer)]]) return false;
    }
    return true;
}

// No unit stands on the tile, nor on a content part below it (whose unit
// may reach up into it), whoever traces.
bool TileHoldsNoUnit(const GameObject& g, const Tile& t) {
    // Asks for any unit rather than a testable one, because the answer is kept in the memo while
    // the tracing unit may change.
    if (t.occupant) return false;
    if (t.level == 0) return true;
    const Tile* below = g.tiles[t.level - 1u][t.y][t.x];
    return !(below && below->Content() && below->occupant);
}

// A shot and a throw leave the same way: the ends set, the trail parked
// but for its first point, marked on the tile it starts in.
void StartFlight(GameObject& g, int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz) {
    g.shotOriginX = ox;
    g.shotOriginY = oy;
    g.shotOriginZ = oz;
    g.shotTargetX = tx;
    g.shotTargetY = ty;
    g.shotTargetZ = tz;
    g.distanceFlown = 0;
    // Only the points are reset; marks that an earlier trail left on other tiles stay set until
    // they are cleared.
    g.trailX.fill(kTrailParked);
    g.trailY.fill(kTrailParked);
    g.trailZ.fill(kTrailParked);
    g.trailX[0] = ox;
    g.trailY[0] = oy;
    g.trailZ[0] = oz;
    SetTrailMark(TileOfPoint(g, ox, oy, oz), true);
}

}  // namespace

bool IsLoftTemplateEmpty(int32_t t) {
    const std::vector<uint8_t>& empty = LoftTemplateFill().empty;
    if (t < 0 || t >= static_cast<int32_t>(empty.size())) return true;
    return empty[static_cast<size_t>(t)] != 0;
}

// The layers of one shape are consecutive templates, shape 0 first. A layer outside the shape
// gives -1, which UnitShapeSolid reads as free.
int32_t UnitShapeTemplate(int32_t shape, int32_t layer) {
    if (shape < 0 || layer < 0 || layer >= kUnitShapeLayers) return -1;
    return shape * kUnitShapeLayers + layer;
}

void GameObject::ComputeDeviation(int32_t accuracy) {
    GameObject& g = *this;
    const int32_t roll = Random(100) + 1;
    if (roll <= accuracy) {
        g.deviationX = g.deviationY = g.deviationZ = 0;
        return;
    }
    const float radius = static_cast<float>(g.shotRange * 0.27) * static_cast<float>(Random(roll - accuracy) + 10) * 0.01f;
    // 0 to 6.27 radians, a full turn. One angle spreads x and y round a circle, the other sets the
    // height on its own.
    const double a1 = Random(628) / 100.0;
    const double a2 = Random(628) / 100.0;
    g.deviationX = static_cast<int32_t>(std::cos(a1) * radius);
    g.deviationY = static_cast<int32_t>(std::sin(a1) * radius);
    g.deviationZ = static_cast<int32_t>(std::sin(a2) * radius);
}

// Sets the line and puts the flight back to its start, but leaves totalDistance, leftTheMap,
// hitKind and the impact tile alone; SetUpShot relies on that to keep the result of its trace.
void GameObject::BeginShot(int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz, int32_t style) {
    GameObject& g = *this;
    StartFlight(g, ox, oy, oz, tx, ty, tz);
    g.impactShown = 0;
    g.shotStyle = StyleIndex(style);
    const auto& row = kShotStyles[static_cast<size_t>(g.shotStyle)];
    for (size_t i = 0; i < row.size(); ++i) g.shotStyleValues[i] = row[i];
    const LineSetUp line = SetUpLine(ox, oy, oz, tx, ty, tz);
    g.shotAzimuth = line.azimuth;
    g.shotElevation = line.elevation;
    g.shotRange = line.range;
    g.shotInProgress = 1;
}

bool GameObject::TraceShot(int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz, int32_t style) {
    return TraceShotWith(*this, ox, oy, oz, tx, ty, tz, style, LoadedAmmunition(*this, actionItem));
}

namespace {

// Follows the same rules as the run-by-run walk in TraceSightLine, for lines too long for its
// crossing tables. Points off the map neither block nor add smoke.
bool SightLineStepByStep(const GameObject& g, int32_t ox, int32_t oy, int32_t oz, const LineAxis<double, 16, false>& ax,
                         const LineAxis<double, 16, false>& ay, const LineAxis<double, 12, false>& az, double range) {
    const Tile* current = TileOfPoint(g, ox, oy, oz);
    int32_t smoke = 0;
    for (double d = 0; d < range; d += 1.0) {
        const double x = ax.origin + d * ax.step;
        const double y = ay.origin + d * ay.step;
        const double z = az.origin + d * az.step;
        const Tile* t = TileOfPoint(g, x, y, z);
        if (t != current) {
            current = t;
            // Smoke adds up over the tiles entered: stages of 3, 3 and 2 reach the limit of 8 and
            // end the sight.
            if (t && t->HasSmoke()) smoke += t->FireStage();
            if (smoke >= kDenseSmoke) return false;
        }
        if (t && HitKindOnTile(g, *t, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)) >= 0)
            return false;
    }
    return true;
}

}  // namespace

// True when nothing solid and too little smoke lies between the ends. Instead of looking up the
// tile of each voxel it cuts the line into runs that stay in one tile and tests voxels only in
// tiles with something on the layers crossed. No shot state is changed, so it can run during a
// flight.
bool TraceSightLine(GameObject& g, int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz,
                    SightLineMemo* memo) {
    const LineSetUp line = SetUpLine(ox, oy, oz, tx, ty, tz);
    const double ce = std::cos(line.elevation);
    const LineAxis<double, 16, false> ax(ox, ce * std::cos(line.azimuth));
    const LineAxis<double, 16, false> ay(oy, ce * std::sin(line.azimuth));
    const LineAxis<double, 12, false> az(oz, std::sin(line.elevation));
    // One sample a voxel while the distance is below the range.
    if (line.range > kMaxSightSamples) return SightLineStepByStep(g, ox, oy, oz, ax, ay, az, line.range);
    // Samples lie at 0, 1, 2 and so on below the range: 50 gives samples 0 to 49, and 50.3 gives 0
    // to 50. On a line of exactly 50 the target voxel itself is thus not tested.
    const auto samples = static_cast<int32_t>(std::ceil(line.range));
    const int32_t columns = g.MapColumns();
    const int32_t rows = g.MapRows();
    const std::array<uint8_t, 256>& solid = LoftTemplateFill().solid;
    // The line's tiles one after another: the samples k .. end - 1 lie in
    // tile (cx, cy, cz). The origin's own tile adds no smoke.
    int32_t cx = ax.CellAt(0);
    int32_t cy = ay.CellAt(0);
    int32_t cz = az.CellAt(0);
    SightCrossings<16> crossingsX;
    SightCrossings<16> crossingsY;
    SightCrossings<12> crossingsZ;
    crossingsX.Fill(ax, cx, samples);
    crossingsY.Fill(ay, cy, samples);
    crossingsZ.Fill(az, cz, samples);
    size_t ix = 0;
    size_t iy = 0;
    size_t iz = 0;
    int32_t nx = crossingsX.steps[0];
    int32_t ny = crossingsY.steps[0];
    int32_t nz = crossingsZ.steps[0];
    // A line that neither climbs nor falls stays on one voxel layer.
    const bool climbs = az.step != 0;
    // A memo describes one voxel layer of one level, so it serves only level lines on that very
    // layer.
    uint8_t* memoTiles =
        memo && !climbs && cz == memo->level && oz % 12 == memo->layer ? memo->tiles.data() : nullptr;
    int32_t smoke = 0;
    for (int32_t k = 0; k < samples;) {
        // The run ends at the nearest crossing on any axis: with the next ones at 7, 12 and 40,
        // the first run is samples 0 to 6 and the second starts at 7.
        const int32_t end = std::min(nx, std::min(ny, nz));
        // Unsigned, a cell of -1 is off the map as well.
        const bool inside = static_cast<uint32_t>(cx) < static_cast<uint32_t>(columns) &&
                            static_cast<uint32_t>(cy) < static_cast<uint32_t>(rows) &&
                            static_cast<uint32_t>(cz) < static_cast<uint32_t>(kMapLevels);
        uint8_t* note = memoTiles && inside ? &memoTiles[static_cast<size_t>(cy) * kMapMaxTiles + static_cast<size_t>(cx)] : nullptr;
        // Null stands for a tile off the map and for one the memo knows to pass; neither can stop
        // the line or add smoke, so the run is skipped.
        const Tile* t = inside && !(note && *note == kSightTilePasses)
                            ? g.tiles[static_cast<size_t>(cz)][static_cast<size_t>(cy)][static_cast<size_t>(cx)]
                            : nullptr;
        // Every run after the first is in another tile; entering one adds
        // its smoke (the origin's own tile adds none).
        if (k > 0 && t && t->HasSmoke()) {
            smoke += t->FireStage();
            if (smoke >= kDenseSmoke) return false;
        }
        if (t) {
            // With nothing solid on the layers the samples cross, none of
            // them can stop the line; otherwise each voxel is tested.
            const int32_t layerA = climbs ? static_cast<int32_t>(az.PositionAt(k)) % 12 : oz % 12;
            const int32_t layerB = climbs ? static_cast<int32_t>(az.PositionAt(end - 1)) % 12 : layerA;
            if (!TileClearOnLayers(g, *t, std::min(layerA, layerB), std::max(layerA, layerB), solid)) {
                for (int32_t i = k; i < end; ++i) {
                    const auto x = static_cast<int32_t>(ax.PositionAt(i));
                    const auto y = static_cast<int32_t>(ay.PositionAt(i));
                    const auto z = static_cast<int32_t>(az.PositionAt(i));
                    if (HitKindOnTile(g, *t, x, y, z) >= 0) return false;
                }
                // A tile marked as tested is looked at again by later lines, as another line may
                // cross other voxels of it.
                if (note) *note = kSightTileTested;
            } else if (note) {
                *note = !t->HasSmoke() && TileHoldsNoUnit(g, *t) ? kSightTilePasses : kSightTileTested;
            }
        }
        k = end;
        // Must come before the crossings are advanced: at the line's end the last entry of steps
        // is in use, and a further step would read past it.
        if (k >= samples) break;
        // Three separate tests, since axes may cross at the same sample; the line then enters the
        // diagonal neighbour directly.
        if (nx == end) {
            cx += crossingsX.direction;
            nx = crossingsX.steps[++ix];
        }
        if (ny == end) {
            cy += crossingsY.direction;
            ny = crossingsY.steps[++iy];
        }
        if (nz == end) {
            cz += crossingsZ.direction;
            nz = crossingsZ.steps[++iz];
        }
    }
    return true;
}

// Negative coordinates are turned away first, because -5 / 16 is 0 and would hit the tiles at the
// map's edge.
int32_t VoxelHitKind(const GameObject& g, int32_t x, int32_t y, int32_t z) {
    if (x < 0 || y < 0 || z < 0) return -1;
    const Tile* t = g.TileAt(x / 16, y / 16, z / 12);
    return t ? HitKindOnTile(g, *t, x, y, z) : -1;
}

// Returns 0 for a hit and 1 for a free voxel. hitKind is written only on a hit, so after a free
// voxel it still holds the previous one.
int32_t TestVoxel(GameObject& g, int32_t x, int32_t y, int32_t z) {
    const int32_t kind = VoxelHitKind(g, x, y, z);
    if (kind < 0) return 1;
    g.hitKind = kind;
    return 0;
}

bool GameObject::TraceThrow(int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz,
                            BattleItem* item) {
    GameObject& g = *this;
    double maxTiles = 1.0;
    if (const Unit* u = g.selectedUnit) {
        const int32_t weight = item ? item->Weight(g) : 0;
        // Reach in tiles grows with strength and remaining energy and falls with weight: strength
        // 40 at full energy with weight 5 gives 40 / 5 / 2 = 4. The clamp below keeps it from 1 up
        // to kMaxThrowTiles; without a selected unit it is 1.
        if (u->maxEnergy == 0) maxTiles = 1.0;
        else if (weight == 0) maxTiles = kMaxThrowTiles;
        else maxTiles = (u->strength * u->energy / (u->maxEnergy * weight)) / 2;
    }
    maxTiles = std::clamp(maxTiles, 1.0, kMaxThrowTiles);
    MoveNearTarget(ox, oy, tx, ty);
    const double hx = tx - ox;
    const double hy = ty - oy;
    const double horizontal = std::sqrt(hx * hx + hy * hy);
    const double d = tz < oz ? horizontal / 16 : horizontal / 16 * ((tz - oz) / 8);
    if (d > maxTiles) return false;

    g.BeginThrow(ox, oy, oz, tx, ty, tz, item);
    bool result = false;
    double s = 0;
    // Half a voxel along the ground is fine enough for flat throws. Steep ones gain much height
    // over little ground, so they take a far smaller step: range 10 and height 40 give 0.0025.
    const double grow = g.shotRange < std::abs(g.shotTargetZ - g.shotOriginZ) ? ThrowStep(g, 0.01) : 0.5;
    for (int32_t i = 0; i < kMaxTraceSteps * 10 && g.throwInFlight; ++i) {
        s += grow;
        double x = 0;
        double y = 0;
        double z = 0;
        ArcPoint(g, s, x, y, z);
        if (!InsideThrowBounds(g, x, y, z)) {
            g.throwInFlight = 0;
            break;
        }
        // Half a tile short of the target is near enough: with a range of 100 the throw succeeds
        // once s reaches 92. This is set before the voxel test, so an item that lands on that step
        // counts.
        if (s >= g.shotRange - 8) result = true;
        const auto vx = static_cast<int32_t>(x);
        const auto vy = static_cast<int32_t>(y);
        const auto vz = static_cast<int32_t>(z);
        if (TestVoxel(g, vx, vy, vz) == 0) break;
        g.traceTileX = vx / 16;
        g.traceTileY = vy / 16;
    }
    // AnimateThrow stops at this length, and BeginThrow does not set it, so the arc has to be
    // traced before the throw is animated.
    g.totalDistance = s;
    // A test puts nothing in the air: the throw itself begins again.
    g.throwInFlight = 0;
    // The limit applies to the ground really covered, which can exceed the way to the target when
    // the item flies on.
    if (s / 16 > maxTiles) return false;
    return result;
}

// Fixes the top of the arc and searches for the launch angle that comes down on the target. Angle
// and apex together give the speed, so only one unknown is left. shotRange is the ground distance
// here, not the length of the line as in BeginShot.
void GameObject::BeginThrow(int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz,
                            BattleItem* item) {
    GameObject& g = *this;
    MoveNearTarget(ox, oy, tx, ty);
    StartFlight(g, ox, oy, oz, tx, ty, tz);
    const double hx = tx - ox;
    const double hy = ty - oy;
    g.shotAzimuth = std::atan2(hy, hx);
    g.shotRange = std::sqrt(hx * hx + hy * hy);
    const int32_t dz = tz - oz;
    // The top lies 3 voxels above the higher end: a target 10 voxels up gives 13, a level or lower
    // one gives 3.
    const double apex = dz >= 1 ? dz + 3 : 3;

    double base = 0.001;
    double step = kRightAngle;
    double a = base;
    double va = ArcSpeed(a, apex);
    int32_t i = 0;
    for (int32_t guard = 0; guard < kMaxArcSearchSteps && i <= 18; ++guard) {
        // The span step is divided into 20 parts and the pair a, b walks along it; at first that
        // is a right angle in parts of 4.5 degrees.
        a = base + i * step * 0.05;
        const double b = base + (i + 1) * step * 0.05;
        va = ArcSpeed(a, apex);
        const double vb = ArcSpeed(b, apex);
        // The left side is the ground distance to the top of the arc; 18.36 is twice kGravity and
        // must change with it. Angles whose top lies beyond the target are skipped, so that the
        // item is falling when it arrives.
        if (std::sin(2 * b) * vb * vb / 18.36 > g.shotRange) {
            ++i;
            continue;
        }
        const auto za = static_cast<int32_t>(ArcHeight(g.shotRange, a, va));
        const auto zb = static_cast<int32_t>(ArcHeight(g.shotRange, b, vb));
        if (za >= dz && za <= dz + 1) break;
        // The wanted height lies between the two angles, so the search starts over inside this one
        // part, at a twentieth of the span.
        if ((za < dz && dz < zb) || (zb < dz && dz < za)) {
            step *= 0.05;
            base = a;
            i = 0;
            continue;
        }
        ++i;
    }
    // If no angle met the test, the last one tried is used, together with the speed that belongs
    // to it.
    g.shotElevation = a;
    g.throwSpeed = va;
    g.thrownItem = item;
    g.throwInFlight = 1;
}

VoxelPoint FiringOrigin(const GameObject& g, const Unit& shooter, const BattleItem* weapon) {
    VoxelPoint p;
    // Later legs start from the middle of the waypoint reached before: tile (3, 4) on level 1
    // gives the voxel (56, 72, 18). A missing waypoint falls through to the shooter's muzzle.
    if (IsGuidedLeg(g, weapon) && g.waypointCount > 0) {
        // The previous waypoint, kept within the waypoints collected.
        const int32_t count = std::min(g.waypointCount, kMaxWaypoints);
        const int32_t i = std::clamp(g.guidedShotCounter - 1, 0, count - 1);
        if (const Tile* w = g.waypoints[static_cast<size_t>(i)]) {
            p.x = 16 * w->x + 8;
            p.y = 16 * w->y + 8;
            p.z = 12 * w->level + 6;
            return p;
        }
    }
    if (!shooter.tile) return p;
    const Tile& t = *shooter.tile;
    const size_t type = shooter.unitType < kUnitTypeCount ? shooter.unitType : 0;
    const size_t hands = weapon && weapon->itemType && weapon->itemType->twoHanded == 1 ? 1 : 0;
    const MuzzleOffset& m = gMuzzleOffsets[type][hands][shooter.facing & 7u];
    const int32_t h = t.Content() ? t.Content()->heightOffset : 0;
    p.x = 16 * t.x + 8 + m.x;
    p.y = 16 * t.y + 8 + m.y;
    // A negative heightOffset raises the muzzle: -8 lifts it by 4 voxels.
    p.z = 12 * t.level + 6 + m.z - h / 2;
    return p;
}

VoxelPoint FiringTarget(const GameObject& g, int32_t x, int32_t y, int32_t level) {
    VoxelPoint p{16 * x + 8, 16 * y + 8, 12 * level + 6};
    const Tile* t = g.TileAt(x, y, level);
    // The aim point shifts with the ground only when a unit in play stands there; an empty tile is
    // aimed at in its middle.
    if (t && t->HasActiveUnit() && t->Content()) p.z -= t->Content()->heightOffset / 2;
    return p;
}

// Begins the shot three times, and the order matters. The first trace sets the range
// ComputeDeviation needs, the second finds where the deviated shot really ends, and the last
// BeginShot returns the flight to its start for the animation while the result of the second trace
// stays.
void SetUpShot(GameObject& g, Unit& shooter, BattleItem* weapon, int32_t tx, int32_t ty, int32_t level,
               int32_t accuracy, int32_t mode) {
    const VoxelPoint o = FiringOrigin(g, shooter, weapon);
    const VoxelPoint t = FiringTarget(g, tx, ty, level);
    ItemType* ammunition = LoadedAmmunition(g, weapon);
    const int32_t style = ammunition ? ammunition->damageKind : 0;
    TraceShotWith(g, o.x, o.y, o.z, t.x, t.y, t.z, style, ammunition);
    // Guided shots fly from waypoint to waypoint, so they get no scatter; zeroing also removes the
    // values of an earlier shot.
    if (mode == kGuidedShotMode) g.deviationX = g.deviationY = g.deviationZ = 0;
    else g.ComputeDeviation(accuracy);
    const int32_t ax = t.x + g.deviationX;
    const int32_t ay = t.y + g.deviationY;
    const int32_t az = t.z + g.deviationZ;
    TraceShotWith(g, o.x, o.y, o.z, ax, ay, az, style, ammunition);
    g.savedViewLevel = g.viewLevel;
    g.BeginShot(o.x, o.y, o.z, ax, ay, az, style);
}

void GameObject::FireShot(const ActionEntry& entry) {
    if (!entry.unit) return;
    SetUpShot(*this, *entry.unit, entry.item, entry.x, entry.y, entry.level, entry.accuracy, entry.mode);
}

// True means there is nothing more to animate, which includes having no queue or no unit, so the
// caller does not wait for a flight that cannot run.
bool GameObject::AnimateShot() {
    if (!gActionQueue) return true;
    const ActionEntry& e = gActionQueue->Running();
    if (!e.unit) return true;
    const ShotFlight f = AnimateShotFlight(*this, *e.unit, e.item);
    if (f == ShotFlight::kGuidedExploded) gActionQueue->guidedShotEnded = 1;
    return f != ShotFlight::kFlying;
}

// Moves the shot on by one step and reports how it stands. No voxels are tested here: the end of
// the flight, the hit kind and the impact tile come from the trace in SetUpShot, which must have
// run for this shot.
ShotFlight AnimateShotFlight(GameObject& g, const Unit& shooter, const BattleItem* weapon) {
    if (!shooter.HasFlag(kUnitFiring)) return ShotFlight::kFinished;
    const bool guided = weapon && weapon->itemType && IsGuidedLauncher(weapon->itemType->itemNumber);
    const bool earlierLeg = guided && g.guidedShotCounter < g.waypointCount;
    g.distanceFlown += kShotFlightStep;
    // Each point follows the one before it at kTrailSpacing, and those not yet past the muzzle are
    // parked. The old mark goes before the point moves, as its tile could not be found afterwards.
    for (size_t i = 0; i < kShotTrailPoints; ++i) {
        SetTrailMark(TileOfPoint(g, g.trailX[i], g.trailY[i], g.trailZ[i]), false);
        const double d = g.distanceFlown - kTrailSpacing * static_cast<double>(i);
        if (d > 0) {
            TracePoint(g, d, g.trailX[i], g.trailY[i], g.trailZ[i]);
        } else {
            g.trailX[i] = g.trailY[i] = g.trailZ[i] = kTrailParked;
        }
    }
    bool flying = g.distanceFlown <= g.totalDistance;
    // The trace may have run on past the waypoint, so a leg that is not the last is cut off at its
    // range.
    if (flying && earlierLeg && g.distanceFlown >= g.shotRange) flying = false;
    auto markTrail = [&] {
        for (size_t i = 0; i < kShotTrailPoints; ++i)
            SetTrailMark(TileOfPoint(g, g.trailX[i], g.trailY[i], g.trailZ[i]), true);
    };
    if (flying) {
        FollowWithView(g, g.trailZ[0]);
        markTrail();
        return ShotFlight::kFlying;
    }
    ShotFlight result = ShotFlight::kFinished;
    // A guided shot still on the map keeps its trail and stays in progress, so that it does not
    // vanish between two legs.
    if (guided && !g.leftTheMap) {
        FollowWithView(g, g.trailZ[0]);
        markTrail();
    } else {
        g.shotInProgress = 0;
    }
    if (guided) {
        // A trace no longer than the range means something was hit before or at the waypoint, so
        // the shot explodes there even if legs remain.
        const bool stoppedShort = !g.leftTheMap && g.totalDistance <= g.shotRange;
        const bool lastLegEnded = !earlierLeg && !g.leftTheMap;
        if (stoppedShort || lastLegEnded) {
            g.Impact(g.impactTileX, g.impactTileY, g.impactTileLevel, g.hitKind, g.ammunitionType);
            g.impactShown = 1;
            g.shotInProgress = 0;
            // The trail was marked again just above for a possible next leg; an explosion has
            // none.
            ClearTrailPointMarks(g);
            result = ShotFlight::kGuidedExploded;
        }
    } else {
        if (!g.leftTheMap) g.Impact(g.impactTileX, g.impactTileY, g.impactTileLevel, g.hitKind, g.ammunitionType);
        g.impactShown = 1;
    }
    g.shotEndedInsideMap = g.leftTheMap ? 0 : 1;
    g.afterShotWait = 0;
    return result;
}

bool GameObject::AnimateThrow() {
    GameObject& g = *this;
    if (!g.throwInFlight) return true;
    g.distanceFlown += ThrowStep(g, kThrowFlightStep);
    // Unmarked before the point moves. Its old position is kept as point 1, which LandThrow uses
    // as the landing place because point 0 may already be beyond the end.
    SetTrailMark(TileOfPoint(g, g.trailX[0], g.trailY[0], g.trailZ[0]), false);
    g.trailX[1] = g.trailX[0];
    g.trailY[1] = g.trailY[0];
    g.trailZ[1] = g.trailZ[0];
    ArcPoint(g, g.distanceFlown, g.trailX[0], g.trailY[0], g.trailZ[0]);
    FollowWithView(g, g.trailZ[0]);
    if (g.distanceFlown > g.totalDistance || !g.throwInFlight) return true;
    if (InsideThrowBounds(g, g.trailX[0], g.trailY[0], g.trailZ[0]))
        SetTrailMark(TileOfPoint(g, g.trailX[0], g.trailY[0], g.trailZ[0]), true);
    return false;
}

void GameObject::LandThrow() {
    GameObject& g = *this;
    // Clearing the flag below makes a second call do nothing, so an item cannot be put down twice.
    if (!g.throwInFlight) return;
    g.tracingUnit = nullptr;
    g.throwInFlight = 0;
    SetTrailMark(TileOfPoint(g, g.trailX[0], g.trailY[0], g.trailZ[0]), false);
    // A point off the map lands on the nearest tile inside it.
    const auto clampTo = [](double v, int32_t size) {
        // Written as a negated test so that a value that is not a number also becomes 0.
        if (!(v >= 0)) return 0;
        return std::min(static_cast<int32_t>(v), size - 1);
    };
    if (g.MapColumns() <= 0 || g.MapRows() <= 0) return;
    const int32_t x = clampTo(g.trailX[1], 16 * g.MapColumns()) / 16;
    const int32_t y = clampTo(g.trailY[1], 16 * g.MapRows()) / 16;
    int32_t level = std::clamp(clampTo(g.trailZ[1], 12 * kMapLevels) / 12, 0, kMapLevels - 1);
    // The item falls through tiles without a floor, three levels at most; level 0 is taken as it
    // is.
    for (int32_t drop = 0; drop < kMaxLandingDrop && level > 0; ++drop) {
        const Tile* t = g.TileAt(x, y, level);
        if (t && t->Floor()) break;
        --level;
    }
    Tile* landing = g.TileAt(x, y, level);
    BattleItem* item = g.thrownItem ? g.thrownItem : g.actionItem;
    g.viewLevel = static_cast<int8_t>(g.savedViewLevel);
    PlaySoundEffect(kThrowLandingSound);
    if (!landing || !item) return;
    // A flare is not laid on the tile: it lights the tiles in the 3 x 3 square around the landing
    // place that exist, and the lighting is worked out again at once so that it shows.
    if (item->itemType && item->itemType->itemNumber == kItemFlare) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (Tile* t = g.TileAt(x + dx, y + dy, level)) t->SetLightSourceTurns(kFlareLightTurns);
        ComputeLighting(g);
        g.thrownItem = nullptr;
        return;
    }
    landing->AddItem(item);
    g.thrownItem = nullptr;
}

// Reaches only the tiles under the present trail points, so it has to run before those points are
// moved or parked.
void ClearTrailPointMarks(GameObject& g) {
    for (size_t i = 0; i < kShotTrailPoints; ++i)
        SetTrailMark(TileOfPoint(g, g.trailX[i], g.trailY[i], g.trailZ[i]), false);
}

// Goes over the whole map and so also removes marks whose trail points have since been
// overwritten.
void ClearAllTrailMarks(GameObject& g) {
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < g.MapRows(); ++y)
            for (int32_t x = 0; x < g.MapColumns(); ++x)
                SetTrailMark(g.TileAt(x, y, level), false);
}
