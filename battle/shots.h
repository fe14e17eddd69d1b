// Shots, throws and sight lines traced through the voxel space: a tile is
// 16 x 16 voxels across and 12 high, so voxel (x, y, z) lies in tile
// (x / 16, y / 16) on level z / 12. The shot state is kept in the game
// object; the action queue's fire and throw stages drive it.
#pragma once

#include <array>
#include <cstdint>

#include "battle/tile.h"

struct BattleItem;
struct GameObject;
struct ItemType;
struct Tile;
struct Unit;

constexpr int kShotStyleCount = 6;
constexpr double kTrailParked = -1000.0;   // a trail point not launched yet
constexpr double kTrailSpacing = 1.41;     // voxels between trail points
constexpr double kShotFlightStep = 10.0;   // voxels a shot flies per tick
constexpr double kThrowFlightStep = 5.0;
constexpr double kRightAngle = 1.57075;
constexpr int32_t kShotTopZ = 47;          // a shot at or above this leaves the map
constexpr double kMaxThrowTiles = 22.0;
constexpr int32_t kThrowLandingSound = 13;
constexpr int32_t kFlareLightTurns = 3;

enum HitKind : int32_t {
    kHitFloor = 0,
    kHitWestWall = 1,
    kHitNorthWall = 2,
    kHitContent = 3,
    kHitUnit = 4,
};

// Per damage kind: the sprite frame of each of the ten trail points in
// "bullets" (0 = not drawn), then the impact kind (0 = no animation).
inline constexpr std::array<std::array<uint8_t, 11>, kShotStyleCount> kShotStyles = {{
    {3, 4, 5, 5, 6, 0, 5, 0, 6, 0, 1},
    {17, 18, 19, 19, 20, 21, 0, 2, 0, 2, 0},
    {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 2},
    {13, 14, 14, 14, 14, 15, 15, 15, 0, 0, 3},
    {1, 2, 2, 0, 2, 0, 2, 0, 2, 0, 0},
    {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

// Screen offsets the view adds to each trail point, by style; x and y take
// the same values.
inline constexpr std::array<std::array<int8_t, 10>, kShotStyleCount> kTrailOffsetsX = {{
    {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, -1, -1, -1, -1, -2, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-2, -1, -1, -1, -1, -1, -1, -1, 0, 0},
    {-3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};
inline constexpr auto kTrailOffsetsY = kTrailOffsetsX;

struct VoxelPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// What one tick of a shot's flight came to.
enum class ShotFlight {
    kFlying,           // call again next tick
    kFinished,         // the flight is over (an impact, if any, is made)
    kGuidedExploded,   // over, and a guided shot exploded: its later legs are off
};

// The straight shot, the deviation and the throw are operations of the
// game object (GameObject::ComputeDeviation, BeginShot, TraceShot,
// TraceThrow, BeginThrow, FireShot, AnimateShot, AnimateThrow, LandThrow);
// these are the parts they share with vision and the blasts.

// What the level sight lines of one look (one eye level, one voxel layer)
// found out about the tiles they crossed, by row and column: a tile with no
// smoke, no unit and nothing solid on the layer cannot stop such a line, and
// the later lines of the look pass it without reading it.
constexpr uint8_t kSightTileUnknown = 0;
constexpr uint8_t kSightTilePasses = 1;
constexpr uint8_t kSightTileTested = 2;
struct SightLineMemo {
    int32_t level = 0;
    int32_t layer = 0;
    std::array<uint8_t, kMapMaxTiles * kMapMaxTiles> tiles{};
};

// True when nothing solid and no dense smoke lies between the points. Works
// in its own locals: the shot state is left alone. Lines of one look may
// share a memo.
bool TraceSightLine(GameObject& game, int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz,
                    SightLineMemo* memo = nullptr);
// 0 when the voxel is solid (the hit kind is stored), 1 when it is free.
int32_t TestVoxel(GameObject& game, int32_t x, int32_t y, int32_t z);
// The hit kind a voxel would give, -1 when it is free; stores nothing.
int32_t VoxelHitKind(const GameObject& game, int32_t x, int32_t y, int32_t z);
// The voxel shape template of a unit shape at a layer; a layer outside 0..11
// is empty (-1), never the next shape's.
int32_t UnitShapeTemplate(int32_t shape, int32_t layer);

// Whether a line-of-fire template has no solid voxel (numbers past the
// loaded ones are empty).
bool IsLoftTemplateEmpty(int32_t t);

// Where a shot leaves its shooter; a later leg of a guided shot leaves the
// previous waypoint.
VoxelPoint FiringOrigin(const GameObject& game, const Unit& shooter, const BattleItem* weapon);
// The aimed point on a tile: its centre, lowered onto a unit standing raised
// on a content part.
VoxelPoint FiringTarget(const GameObject& game, int32_t x, int32_t y, int32_t level);
// The set-up of a shot at a tile: origin, target, the trace that sets the
// range, the deviation (none for a guided shot), the trace that fixes where
// it stops, then the flight restarted from the origin.
void SetUpShot(GameObject& game, Unit& shooter, BattleItem* weapon, int32_t tx, int32_t ty, int32_t level,
               int32_t accuracy, int32_t mode);
// One tick of the shot in flight, fired by `shooter` with `weapon`.
ShotFlight AnimateShotFlight(GameObject& game, const Unit& shooter, const BattleItem* weapon);

// The trail marks under the ten trail points are removed.
void ClearTrailPointMarks(GameObject& game);
// Every trail mark of the map is removed.
void ClearAllTrailMarks(GameObject& game);
