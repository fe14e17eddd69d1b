// What the units see and how the battlefield is lit: the sight-ray tables,
// the night lighting, the units' vision and who reacts to a move.
#pragma once

#include <array>
#include <cstdint>

struct GameObject;
struct Tile;
struct Unit;

// The rays of the player's units end on the rim of a 31 x 31 square round
// the unit, clockwise from its north-west corner; a facing enables 31 of
// them, a quarter turn and one.
constexpr int kViewRayCount = 120;
constexpr int kRaysPerFacing = 31;
constexpr int kRayCellsPerRay = 15;
constexpr int kFacings = 8;
constexpr int kSightRadius = 15;          // tiles
constexpr int kRaySteps = 240;            // voxel steps of a view ray
constexpr int kEyeLayer = 8;              // voxel layer the eyes are at
constexpr uint8_t kRayCellBeyond = 0x60;  // first byte of a cell past the radius
constexpr int kMinReactionMorale = 31;
constexpr int kMaxReactionDistance = 15;

struct ViewRay {
    int32_t dx = 0;
    int32_t dy = 0;
    std::array<int32_t, kFacings> enabled{};   // by facing
};

// One tile of a ray's path: its offset from the origin and, per axis, how
// the path moves on from it (0 stays, 1 grows, 2 shrinks).
struct RayCell {
    int8_t dx = 0;   // kRayCellBeyond: this and the later cells lie past the radius
    int8_t dy = 0;
    uint8_t xMark = 0;
    uint8_t yMark = 0;
};

using RayCellTable = std::array<std::array<std::array<RayCell, kRayCellsPerRay>, kRaysPerFacing>, kFacings>;

extern std::array<ViewRay, kViewRayCount> gViewRays;
// By facing, then its enabled rays in ray order; blasts and mines walk them.
extern RayCellTable gRayCells;

// Fills the view-ray and ray-cell tables; every battle start runs it.
void BuildRayTables();
// Recomputes every tile's light (night battles; by day nothing changes).
void ComputeLighting(GameObject& game);
// Every player unit looks around, in list order.
void UpdatePlayerVision(GameObject& game);
// One unit looks around: its seen list and, for a player unit, the tiles it
// shows the player.
void UpdateVision(Unit& unit);
// Casts one view ray of a player unit, marking and noting what it reaches;
// the step the ray ended at (kRaySteps when it ran its full length).
int32_t CastViewRay(Unit& unit, int32_t rayIndex);
// The vision of the units that are not the player's: every enemy within 15
// tiles to which a sight line is clear, whatever the unit faces.
void UpdateSightByDistance(Unit& unit);
// The unit on the tile (if any, in play) is noted as seen by the observer.
void NoteSeenTile(Unit& observer, Tile& tile);
// Fills the turn controller's reactors for a move of `mover`; true when at
// least one unit of the other side reacts.
bool CollectReactors(Unit& mover);
// Whether one watcher reacts to the mover; a watcher that does is appended
// to the reactors.
void ConsiderReaction(Unit& mover, Unit& watcher);
// Picks the weapon and mode of a reaction shot into the game object's
// action item, mode and action-menu row; false when nothing is affordable.
bool ChooseReactionShot(Unit& unit);

// Whether a watcher with this facing has a bearing (radians, 0 east,
// growing clockwise, in 0..2 pi) in its field of reaction.
bool FacesBearing(int32_t facing, double bearing);
// The level a unit's eyes are at: one above its own on a tall content, never
// above the top level.
int32_t EyeLevel(const Unit& unit);
