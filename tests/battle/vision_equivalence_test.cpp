// The game's vision against a plain, step-by-step rendering of the same
// rules, on seeded random maps with walls, doors, smoke, tall contents,
// levels and units everywhere: every tile's marks, every unit's seen and
// spotted lists, the seen-change flag, the view and the random draws must
// come out the same. The game's vision skips steps and tiles to be fast;
// this is what keeps those shortcuts honest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/shots.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/unit_tables.h"
#include "battle/vision.h"
#include "tests/battle/voxel_fixture.h"
#include "tools/datakit/loftemps_writer.h"

namespace {

using voxel_test::SetTemplates;
using voxel_test::VoxelFixture;

// ---- The plain rendering ----------------------------------------------

bool PlainIsCivilian(const Unit& u) {
    // A civilian is told by unit type and not by side, which matters below: one on the looker's
    // own side is still looked for.
    return u.unitType == kUnitCivilianFemale || u.unitType == kUnitCivilianMale;
}

bool PlainOpenDoor(const Tile& t, const TilePart* wall) {
    // The open flag belongs to the tile and not to the wall, so it counts for both of the tile's
    // walls, but only for those that are sliding doors. A missing wall is not an open door.
    return wall && wall->slidingDoor && (t.flags & kTileDoorOpen);
}

bool PlainSolid(const TilePart* part, int layer, int x, int y) {
    // A missing part and a layer outside the part both count as empty, so callers can pass either
    // without checking.
    return part && layer >= 0 && layer < kLoftLayers && gLoftTemplates.IsSolid(part->loftLayers[static_cast<size_t>(layer)], x, y);
}

void PlainMarkSeen(Tile& t) {
    // Two separate marks are set: one that the tile is known and one that it is visible now. A
    // look's result is compared on both.
    t.flags |= kTileKnown;
    t.visibility |= kVisibleNow;
}

Tile* PlainTile(int x, int y, int level) {
    // The limits are those of the current map and not of the grid behind it, so a tile off the map
    // is null here even if the grid still holds one.
    if (level < 0 || level >= kMapLevels || x < 0 || y < 0 || x >= gGame.MapColumns() || y >= gGame.MapRows())
        return nullptr;
    return gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)];
}

bool PlainExempt(const TilePart& part) {
    // Contents with these numbers do not stop a view ray in the given terrain. Both ranges include
    // their ends; RandomPart picks numbers on and just beside them, so that a limit off by one is
    // noticed.
    const int n = part.globalNumber;
    if (gGame.terrain == kTerrainDesert) return n >= 27 && n <= 65;
    if (gGame.terrain == kTerrainForest) return (n >= 27 && n <= 64) || n == 82;
    return false;
}

// One view ray, one voxel step at a time; the step it ended at.
int PlainCastRay(Unit& unit, const ViewRay& ray, int eye) {
    // The ray starts at the middle of the unit's tile in voxels: tile 2 starts at 2 x 16 + 8 = 40.
    const int ox = unit.tile->x * 16 + 8;
    const int oy = unit.tile->y * 16 + 8;
    const float len = 16.0f * std::sqrt(static_cast<float>(ray.dx * ray.dx + ray.dy * ray.dy));
    // The extra 8 voxels are added after the length is taken, so a step is not exactly one voxel
    // long. For dx = 3 and dy = 4 the length is 80 and the steps are 56 / 80 = 0.7 and 72 / 80 =
    // 0.9. The arithmetic is in float, since rounding decides which voxel a step falls into.
    const float sx = static_cast<float>(16 * ray.dx + 8) / len;
    const float sy = static_cast<float>(16 * ray.dy + 8) / len;
    float budget = 240.0f;
    const Tile* previous = nullptr;
    for (int k = 0; k < 240; ++k) {
        const int px = static_cast<int>(static_cast<float>(ox) + static_cast<float>(k) * sx);
        const int py = static_cast<int>(static_cast<float>(oy) + static_cast<float>(k) * sy);
        // The conversion to int cuts towards zero, so a position just below 0 still counts as
        // voxel 0 and the ray leaves the map only a step or so later.
        if (px < 0 || py < 0 || px >= 16 * gGame.MapColumns() || py >= 16 * gGame.MapRows()) return k;
        Tile* t = PlainTile(px / 16, py / 16, eye);
        if (!t) return k;
        const int stage = t->FireStage();
        // Smoke is charged at each step and not once for each tile. In stage 3 throughout, the
        // budget after step k is 240 - 6 x (k + 1); at step 34 that is 30, so the ray ends there.
        // Stages above 3 cost nothing.
        if (stage >= 1 && stage <= 3) budget = std::max(0.0f, budget - 2.0f * static_cast<float>(stage));
        if (static_cast<float>(k) > budget) return k;
        const TilePart* west = t->parts[kSlotWestWall];
        if (west && west->blocksSight && !PlainOpenDoor(*t, west)) {
            // A west wall stops the ray on the tile's first voxel column whatever its template
            // holds. A north wall stops it only where its template is solid, so the two are not
            // interchangeable.
            if (px % 16 == 0 || PlainSolid(west, 8, px % 16, py % 16)) return k;
        }
        const TilePart* north = t->parts[kSlotNorthWall];
        if (north && north->blocksSight && !PlainOpenDoor(*t, north) && PlainSolid(north, 8, px % 16, py % 16))
            return k;
        // The marks are set once on entering a tile, after the walls and before the content. A
        // tile whose wall stops the ray at once stays unmarked, while one whose content stops it
        // has been seen.
        if (t != previous) {
            previous = t;
            PlainMarkSeen(*t);
            for (int level = eye; level < kMapLevels; ++level) {
                Tile* c = PlainTile(t->x, t->y, level);
                PlainMarkSeen(*c);
                // NoteSeenTile is the game's own function in both renderings. What is compared is
                // thus which tiles reach it and in what order, and not what it does with them.
                if (c->occupant) NoteSeenTile(unit, *c);
                const Tile* up = PlainTile(t->x, t->y, level + 1);
                // The look upwards ends below the first level that has a floor, so the tile above
                // that floor is not marked. At the top level there is no tile above and the loop
                // ends by itself.
                if (up && up->parts[kSlotFloor]) break;
            }
            for (int level = eye; level >= 0; --level) {
                Tile* c = PlainTile(t->x, t->y, level);
                PlainMarkSeen(*c);
                if (c->occupant) NoteSeenTile(unit, *c);
                // The look downwards includes the tile whose floor ends it. Here any floor ends
                // it, even one that allows vertical moves, unlike in the unit's own column.
                if (c->parts[kSlotFloor]) break;
            }
            if (t->occupant) NoteSeenTile(unit, *t);
        }
        // The content is tested at each step and not only on entering, because a ray may cross
        // part of the tile before it meets a solid voxel.
        const TilePart* content = t->parts[kSlotContent];
        if (content && PlainSolid(content, 8, px % 16, py % 16) && !PlainExempt(*content)) return k;
    }
    // Running the full 240 steps is told apart from being stopped, where the step returned is at
    // most 239.
    return 240;
}

void PlainPlayerVision(Unit& unit) {
    // The change flag and the seen count are cleared before the check for a tile, so a unit off
    // the map ends with an empty list and not with its old one.
    gGame.seenChange = 0;
    unit.seenCount = 0;
    if (!unit.tile) return;
    Tile& own = *unit.tile;
    // The unit's own tile is marked as known but not as visible here; it gets the second mark only
    // if a ray or another look covers it.
    own.flags |= kTileKnown;
    if (unit.IsLarge()) {
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            if (Tile* t = PlainTile(own.x + dx, own.y + dy, own.level)) PlainMarkSeen(*t);
    }
    for (int l = own.level - 1; l >= 0; --l) {
        const Tile* up = PlainTile(own.x, own.y, l + 1);
        // Looking down, it is the floor of the level above that closes the view, so it is tested
        // before the lower tile is marked. A floor that allows vertical moves, such as a lift,
        // lets the look through.
        if (up->parts[kSlotFloor] && !up->parts[kSlotFloor]->verticalMoves) break;
        Tile* t = PlainTile(own.x, own.y, l);
        PlainMarkSeen(*t);
        NoteSeenTile(unit, *t);
    }
    for (int l = own.level + 1; l < kMapLevels; ++l) {
        Tile* t = PlainTile(own.x, own.y, l);
        // Looking up, the floor in question is the tile's own, which is why the test differs from
        // the one in the loop before.
        if (t->parts[kSlotFloor] && !t->parts[kSlotFloor]->verticalMoves) break;
        PlainMarkSeen(*t);
        NoteSeenTile(unit, *t);
    }
    const int eye = EyeLevel(unit);
    for (const ViewRay& ray : gViewRays)
        if (ray.enabled[unit.facing & 7u]) PlainCastRay(unit, ray, eye);
}

bool PlainTestable(const Unit* u) {
    // The looking unit and the one looked at are left out, or a line would be stopped by the
    // bodies at its own two ends.
    return u && u->InPlay() && u != gGame.selectedUnit && u != gGame.tracingUnit;
}

bool PlainShapeSolid(const Unit& u, const Tile& t, int layer, int x, int y) {
    int shape = 0;
    // An unknown type takes the shapes of type 0, which keeps the index within the table.
    const size_t type = u.unitType < kUnitTypeCount ? u.unitType : 0;
    if (!u.IsLarge()) {
        shape = gUnitShapeIndex[type][u.facing & 7u][u.HasFlag(kUnitKneeling) ? 1 : 0];
    } else {
        const Tile* west = PlainTile(t.x - 1, t.y, t.level);
        const Tile* north = PlainTile(t.x, t.y - 1, t.level);
        // A large unit has one shape for each quarter, and the quarter is found from the
        // neighbours: 1 is added when the tile to the west holds the same unit and 2 when the one
        // to the north does. The south-east quarter has both and gets base + 3.
        shape = gUnitShapeIndex[type][u.facing & 7u][0] + (west && west->occupant == &u ? 1 : 0) +
                (north && north->occupant == &u ? 2 : 0);
    }
    // The layer can lie outside the shape when the unit stands raised on something in the tile
    // below, and it then meets nothing.
    if (layer < 0 || layer >= kUnitShapeLayers) return false;
    return gUnitShapes.IsSolid(shape * kUnitShapeLayers + layer, x, y);
}

bool PlainVoxelSolid(int x, int y, int z) {
    // A tile is 16 x 16 voxels and 12 high: z = 29 is level 2, layer 5.
    const Tile* t = PlainTile(x / 16, y / 16, z / 12);
    if (!t) return false;
    const int layer = z % 12;
    const int vx = x % 16;
    const int vy = y % 16;
    const TilePart* west = t->parts[kSlotWestWall];
    const TilePart* north = t->parts[kSlotNorthWall];
    if (!PlainOpenDoor(*t, west) && PlainSolid(west, layer, vx, vy)) return true;
    if (!PlainOpenDoor(*t, north) && PlainSolid(north, layer, vx, vy)) return true;
    if (PlainSolid(t->parts[kSlotFloor], layer, vx, vy) || PlainSolid(t->parts[kSlotContent], layer, vx, vy))
        return true;
    if (PlainTestable(t->occupant) && PlainShapeSolid(*t->occupant, *t, layer, vx, vy)) return true;
    const Tile* below = PlainTile(t->x, t->y, t->level - 1);
    if (below && below->parts[kSlotContent] && PlainTestable(below->occupant)) {
        // A unit standing on the content of the tile below can reach up into this one. With a
        // height offset of -4 it stands 8 voxels higher, so layer 0 here meets its layer 0 + 12 -
        // 8 = 4 and layer 5 meets its layer 9.
        const int reach = layer + 12 + 2 * below->parts[kSlotContent]->heightOffset;
        if (PlainShapeSolid(*below->occupant, *below, reach, vx, vy)) return true;
    }
    return false;
}

const Tile* PlainPointTile(double x, double y, double z) {
    // The sign is tested before the conversion, since -0.5 would be cut to 0 and count as a place
    // on the map.
    if (x < 0 || y < 0 || z < 0) return nullptr;
    return PlainTile(static_cast<int>(x) / 16, static_cast<int>(y) / 16, static_cast<int>(z) / 12);
}

int gStraightUpLines = 0;

// A sight line, one voxel at a time.
bool PlainSightLine(int ox, int oy, int oz, int tx, int ty, int tz) {
    const double dx = tx - ox;
    const double dy = ty - oy;
    const double dz = tz - oz;
    double azimuth = 0;
    double elevation = 0;
    if (tx == ox && ty == oy) {
        ++gStraightUpLines;
        // This is slightly less than a quarter turn, so the line leans by a very small amount in
        // the direction drawn below.
        elevation = tz > oz ? 1.57075 : -1.57075;
        // A vertical line has no direction on the ground, so one is drawn at random. The draw is
        // made even when both ends are the same point, and the game must use up one as well to
        // stay in step.
        azimuth = Random(62) * 0.1;
    } else {
        azimuth = std::atan2(dy, dx);
        elevation = std::atan2(dz, std::sqrt(dx * dx + dy * dy));
    }
    const double range = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double ux = std::cos(elevation) * std::cos(azimuth);
    const double uy = std::cos(elevation) * std::sin(azimuth);
    const double uz = std::sin(elevation);
    // The starting tile is set as current beforehand, so smoke in the looker's own tile is not
    // counted.
    const Tile* current = PlainPointTile(ox, oy, oz);
    int smoke = 0;
    // The length is not itself reached, so a line of no length runs no step and is clear.
    for (double d = 0; d < range; d += 1.0) {
        const double x = ox + d * ux;
        const double y = oy + d * uy;
        const double z = oz + d * uz;
        const Tile* t = PlainPointTile(x, y, z);
        if (t != current) {
            current = t;
            // Smoke is added once for each tile entered, unlike for a view ray. Three tiles of
            // stages 3, 3 and 2 make 8 and end the line; 3, 3 and 1 make 7 and let it through.
            if (t && t->FireStage() >= 1 && t->FireStage() <= 3) smoke += t->FireStage();
            if (smoke >= 8) return false;
        }
        // Off the map there is no tile and nothing to hit, so a line that starts outside carries
        // on until it reaches the map.
        if (t && PlainVoxelSolid(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z))) return false;
    }
    return true;
}

void PlainSightByDistance(Unit& unit) {
    gGame.seenChange = 0;
    unit.seenCount = 0;
    if (!unit.tile) return;
    Unit* saved = gGame.selectedUnit;
    // The looker is made the selected unit for the time of the look, because PlainTestable leaves
    // that unit out. The former one is put back at the end.
    gGame.selectedUnit = &unit;
    const int oz = EyeLevel(unit) * 12 + 8;
    auto look = [&](const std::array<Unit*, kMaxSideUnits>& list, int count) {
        for (int i = 0; i < count; ++i) {
            Unit* v = list[static_cast<size_t>(i)];
            if (!v || v == &unit || !v->tile || !v->InPlay()) continue;
            // Units on the looker's own side are passed over, except for civilians.
            if (v->side == unit.side && !PlainIsCivilian(*v)) continue;
            const int dx = v->tile->x - unit.tile->x;
            const int dy = v->tile->y - unit.tile->y;
            // The distance is measured in tiles along the ground, without the levels. With dx = 11
            // and dy = 11 it is 15.5 and the unit is tested; with dx = 11 and dy = 12 it is 16.2
            // and the unit is too far away.
            if (static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy))) >= 16) continue;
            gGame.tracingUnit = v;
            if (PlainSightLine(unit.tile->x * 16 + 8, unit.tile->y * 16 + 8, oz, v->tile->x * 16 + 8,
                               v->tile->y * 16 + 8, v->tile->level * 12 + 8))
                NoteSeenTile(unit, *v->tile);
        }
    };
    // The squad comes before the aliens. The order is part of the result: it sets the order of the
    // seen list and which vertical line gets which random draw.
    look(gGame.playerUnits, gGame.playerUnitCount);
    look(gGame.alienUnits, gGame.alienCount);
    gGame.selectedUnit = saved;
    gGame.tracingUnit = nullptr;
}

void PlainVision(Unit& unit) {
    // Player units look along the table of view rays, all others along one line to each unit.
    if (unit.IsPlayerSide()) PlainPlayerVision(unit);
    else PlainSightByDistance(unit);
}

// ---- What a look leaves behind ----------------------------------------

struct Outcome {
    // Each capture is appended to these lists, so the states after the separate looks lie one
    // behind the other. Within a capture the tiles go by level, row and column, and the units with
    // the squad first.
    std::vector<uint8_t> tileFlags;
    std::vector<uint8_t> tileVisibility;
    std::vector<std::vector<const Unit*>> seen;
    std::vector<std::vector<const Unit*>> spotted;
    std::vector<uint8_t> spottedMarks;
    std::vector<int> seenChanges;   // after each look
    std::vector<int> rayEnds;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    int viewLevel = 0;
    const Unit* camera = nullptr;
    int32_t nextRandom = 0;
};

class VisionEquivalenceTest : public VoxelFixture {
protected:
    // Random voxel templates: the demo's, then boxes, stripes and scatter.
    void MakeTemplates(uint32_t seed) {
        SeedRandom(seed);
        std::vector<datakit::LoftTemplate> templates = datakit::DemoLoftTemplates();
        for (int i = 0; i < 24; ++i) {
            datakit::LoftTemplate t{};
            switch (Random(4)) {
                case 0: {
                    const int x0 = Random(16);
                    const int y0 = Random(16);
                    // The far side is included in the box. A start of 15 leaves Random(1), which
                    // is 0, so the box never goes beyond voxel 15.
                    t = datakit::LoftBox(x0, x0 + Random(16 - x0), y0, y0 + Random(16 - y0));
                    break;
                }
                case 1:
                    // Combining two random rows leaves each voxel set about one time in four, a
                    // loose scatter that lines can slip through.
                    for (int r = 0; r < kLoftRows; ++r) t[static_cast<size_t>(r)] = static_cast<uint16_t>(Bits16() & Bits16());
                    break;
                case 2:   // a diagonal line, the kind a ray grazes
                    for (int r = 0; r < kLoftRows; ++r) t[static_cast<size_t>(r)] = static_cast<uint16_t>(0x8000u >> r);
                    break;
                default:
                    for (int r = Random(16); r < kLoftRows; r += 1 + Random(4)) t[static_cast<size_t>(r)] = 0xFFFF;
                    break;
            }
            templates.push_back(t);
        }
        templateCount_ = static_cast<int>(templates.size());
        SetTemplates(gLoftTemplates, templates);
        std::vector<datakit::LoftTemplate> shapes(kUnitShapeCount * kUnitShapeLayers);
        for (auto& s : shapes) {
            // A third of the unit layers stay empty, so units have gaps at some heights.
            if (Random(3) == 0) continue;
            const int x0 = Random(12);
            const int y0 = Random(12);
            s = datakit::LoftBox(x0, x0 + 1 + Random(4), y0, y0 + 1 + Random(4));
        }
        SetTemplates(gUnitShapes, shapes);
    }

    // The shift leaves the lowest bit empty, and a second draw fills it, so that the eastmost
    // voxel of a row is random too.
    static uint32_t Bits16() { return static_cast<uint32_t>(RandomRaw()) << 1 | static_cast<uint32_t>(RandomRaw() & 1); }
    uint8_t AnyTemplate() { return static_cast<uint8_t>(Random(templateCount_ + 2)); }   // past the end reads empty

    TilePart* RandomPart(int kind) {
        TilePart* p = NewPart();
        // One part in three has a template drawn for each layer, one only for each third layer,
        // and one starts out empty.
        const int layers = Random(3);
        for (int l = 0; l < kLoftLayers; ++l)
            p->loftLayers[static_cast<size_t>(l)] = layers == 0 ? AnyTemplate() : (layers == 1 && l % 3 == 0 ? AnyTemplate() : 0);
        // Layer 8 is the only one a view ray tests, so it is given a template more often than the
        // others.
        if (Random(4) == 0) p->loftLayers[8] = AnyTemplate();
        p->blocksSight = Random(3) != 0;
        p->slidingDoor = kind != kSlotContent && Random(3) == 0;
        p->verticalMoves = kind == kSlotFloor && Random(4) == 0;
        static constexpr int8_t kHeights[] = {0, 0, -4, -8, -11, -16, -24};
        p->heightOffset = kind == kSlotContent ? kHeights[Random(7)] : 0;
        static constexpr uint16_t kNumbers[] = {0, 26, 27, 40, 64, 65, 66, 82, 83};
        p->globalNumber = kNumbers[Random(9)];
        return p;
    }

    void MakeMap(uint32_t seed) {
        // The factor gives the map a seed apart from the one MakeTemplates uses, so the two do not
        // run through the same draws.
        SeedRandom(seed * 7919u + 1);
        MakeEmptyMap(2 + Random(5), 2 + Random(5));
        static constexpr uint8_t kTerrains[] = {kTerrainJungle, kTerrainDesert, kTerrainForest};
        gGame.terrain = kTerrains[Random(3)];
        TilePart* floor = NewPart();
        floor->loftLayers[0] = datakit::kLoftFull;
        std::vector<TilePart*> kinds[4];
        // The slot number is the index into the lists of parts, so part i of a slot is always made
        // for that slot: only floors get vertical moves and only contents get a height.
        for (int slot = 0; slot < 4; ++slot)
            for (int i = 0; i < 10; ++i) kinds[slot].push_back(RandomPart(slot));
        // Some maps nearly open, so that rays run long; others cluttered.
        const int wallPercent = Random(3) == 0 ? Random(2) : 2 + Random(8);
        const int smokePercent = Random(12);
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < gGame.MapRows(); ++y)
                for (int x = 0; x < gGame.MapColumns(); ++x) {
                    Tile* t = At(x, y, level);
                    // Ground everywhere, upper floors here and there: rooms,
                    // holes and lifts.
                    if (level == 0 ? Random(20) != 0 : Random(3) == 0)
                        t->parts[kSlotFloor] = Random(4) ? floor : kinds[kSlotFloor][static_cast<size_t>(Random(10))];
                    if (Random(100) < wallPercent) t->parts[kSlotWestWall] = kinds[kSlotWestWall][static_cast<size_t>(Random(10))];
                    if (Random(100) < wallPercent) t->parts[kSlotNorthWall] = kinds[kSlotNorthWall][static_cast<size_t>(Random(10))];
                    if (Random(100) < wallPercent) t->parts[kSlotContent] = kinds[kSlotContent][static_cast<size_t>(Random(10))];
                    if (Random(3) == 0) t->flags |= kTileDoorOpen;
                    // Stages run from 1 to 4, so some tiles burn in a stage that must not count as
                    // smoke.
                    if (Random(100) < smokePercent) t->SetFireStage(1 + Random(4));
                }
        // A patch of thick smoke, so that budgets and smoke sums run out.
        const int sx = Random(gGame.MapColumns());
        const int sy = Random(gGame.MapRows());
        // The patch is up to 6 x 6 tiles and is cut off at the map's edge, on all levels alike.
        for (int y = sy; y < std::min(sy + 6, gGame.MapRows()); ++y)
            for (int x = sx; x < std::min(sx + 6, gGame.MapColumns()); ++x)
                for (int level = 0; level < kMapLevels; ++level) At(x, y, level)->SetFireStage(1 + Random(3));
    }

    // A unit on a random free spot (all four tiles for a large one).
    void Scatter(uint8_t type, bool player) {
        Unit* u = MakeUnit(type, 2);
        u->side = player ? kSidePlayer : kSideAlien;
        u->facing = static_cast<uint8_t>(Random(8));
        u->morale = 100;
        if (Random(5) == 0) u->flags |= kUnitKneeling;
        auto& list = player ? gGame.playerUnits : gGame.alienUnits;
        auto& count = player ? gGame.playerUnitCount : gGame.alienCount;
        // The unit is listed before it has a place, so the count includes it. The pick of another
        // unit below therefore leaves out the last entry.
        list[static_cast<size_t>(count++)] = u;
        // These units have no tile, which tests the early return of a look and the skipping of
        // such units as targets.
        if (Random(12) == 0) return;   // in the list, not on the map
        for (int tries = 0; tries < 200; ++tries) {
            // Now and then right above or below someone, for the straight-up lines.
            int x = Random(gGame.MapColumns());
            int y = Random(gGame.MapRows());
            const int level = Random(kMapLevels);
            if (Random(4) == 0 && count > 1) {
                const Unit* other = list[static_cast<size_t>(Random(count - 1))];
                if (other->tile) {
                    // Only the column is taken over, and the level stays random, so the unit may
                    // end up above or below the other; on the same level the tile is taken and the
                    // try is lost.
                    x = other->tile->x;
                    y = other->tile->y;
                }
            }
            const int span = u->IsLarge() ? 2 : 1;
            bool free = true;
            for (int dy = 0; dy < span; ++dy)
                for (int dx = 0; dx < span; ++dx) {
                    const Tile* t = At(x + dx, y + dy, level);
                    // A large unit needs all four tiles on the map and empty. If 200 tries find no
                    // place, the unit stays listed but off the map.
                    free = free && t && !t->occupant;
                }
            if (!free) continue;
            u->PlaceOnTiles(x, y, level);
            break;
        }
        // A unit out of play may still stand on its tiles, so sight lines must pass through it and
        // nobody may look for it.
        if (Random(10) == 0) u->side = kSideOutOfPlay;
    }

    void PlaceUnits() {
        static constexpr uint8_t kPlayerTypes[] = {0, 0, 1, 2, 3, 4, 7};
        static constexpr uint8_t kAlienTypes[] = {kUnitVorlan, kUnitBrakk, kUnitHovrel, kUnitCivilianFemale,
                                                   kUnitCivilianMale, kUnitOrbix, kUnitKlix};
        // Each side gets from 3 up to kMaxSideUnits units, so the first entry of either list can
        // be relied on.
        const int soldiers = 3 + Random(kMaxSideUnits - 2);
        const int aliens = 3 + Random(kMaxSideUnits - 2);
        for (int i = 0; i < soldiers; ++i) Scatter(kPlayerTypes[Random(7)], true);
        for (int i = 0; i < aliens; ++i) Scatter(kAlienTypes[Random(7)], false);
    }

    std::vector<Unit*> AllListed() const {
        // The squad comes first and the aliens after it. Captures follow this order, and a test
        // that picks out one unit's list depends on it.
        std::vector<Unit*> all;
        for (int i = 0; i < gGame.playerUnitCount; ++i) all.push_back(gGame.playerUnits[static_cast<size_t>(i)]);
        for (int i = 0; i < gGame.alienCount; ++i) all.push_back(gGame.alienUnits[static_cast<size_t>(i)]);
        return all;
    }

    // Wipes what looks leave, so that both renderings start alike.
    void ResetLooks(uint32_t seed) {
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < gGame.MapRows(); ++y)
                for (int x = 0; x < gGame.MapColumns(); ++x) {
                    Tile* t = At(x, y, level);
                    // Only the known mark is cleared. The other flags, such as the open doors,
                    // belong to the map and must stay the same for both renderings.
                    t->flags &= static_cast<uint8_t>(~kTileKnown);
                    t->visibility = 0;
                }
        for (Unit* u : AllListed()) {
            u->seenCount = 0;
            u->seen = {};
            u->spottedMark = 0;
            u->spottedCount = 0;
            u->spottedUnits = {};
        }
        gGame.seenChange = 0;
        gGame.scrollX = gGame.scrollY = 0;
        gGame.viewLevel = 0;
        gTurnController->cameraUnit = nullptr;
        // Seeding again gives both renderings the same draws from the start.
        SeedRandom(seed);
    }

    void Capture(Outcome& o) const {
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < gGame.MapRows(); ++y)
                for (int x = 0; x < gGame.MapColumns(); ++x) {
                    o.tileFlags.push_back(At(x, y, level)->flags);
                    o.tileVisibility.push_back(At(x, y, level)->visibility);
                }
        for (const Unit* u : AllListed()) {
            // Only the entries up to the count are compared, as those beyond it may be left from
            // an earlier look.
            o.seen.emplace_back(u->seen.begin(), u->seen.begin() + u->seenCount);
            o.spotted.emplace_back(u->spottedUnits.begin(), u->spottedUnits.begin() + u->spottedCount);
            o.spottedMarks.push_back(u->spottedMark);
        }
        o.scrollX = gGame.scrollX;
        o.scrollY = gGame.scrollY;
        o.viewLevel = gGame.viewLevel;
        o.camera = gTurnController->cameraUnit;
    }

    // The looks a battle takes: the squad's, every alien's, each soldier's
    // again after the marks were cleared, and every single ray.
    Outcome Run(bool plain, uint32_t seed) {
        // Everything a look leaves is wiped here, which is what allows both renderings to run on
        // the same map one after the other.
        ResetLooks(seed);
        Outcome o;
        if (plain) {
            for (int i = 0; i < gGame.playerUnitCount; ++i) PlainVision(*gGame.playerUnits[static_cast<size_t>(i)]);
        } else {
            UpdatePlayerVision(gGame);
        }
        // Each look clears the flag first, so after the squad's looks it tells only about the last
        // soldier. That is why it is noted again after each look of a single unit.
        o.seenChanges.push_back(gGame.seenChange);
        Capture(o);
        for (int i = 0; i < gGame.alienCount; ++i) {
            Unit& u = *gGame.alienUnits[static_cast<size_t>(i)];
            plain ? PlainVision(u) : UpdateVision(u);
            o.seenChanges.push_back(gGame.seenChange);
        }
        Capture(o);
        // The spotted marks are cleared but the spotted lists are kept, so the second round starts
        // in a state that the first one, on fresh lists, did not have.
        for (Unit* u : AllListed()) u->spottedMark = 0;
        for (int i = 0; i < gGame.playerUnitCount; ++i) {
            Unit& u = *gGame.playerUnits[static_cast<size_t>(i)];
            plain ? PlainVision(u) : UpdateVision(u);
            o.seenChanges.push_back(gGame.seenChange);
        }
        Capture(o);
        for (int i = 0; i < gGame.playerUnitCount; ++i) {
            Unit& u = *gGame.playerUnits[static_cast<size_t>(i)];
            // A ray starts from the unit's tile, so units without one have to be left out.
            if (!u.tile) continue;
            // Here the table's facings are ignored and all rays are cast, including those that no
            // look with the unit's present facing would use.
            for (int r = 0; r < kViewRayCount; ++r)
                o.rayEnds.push_back(plain ? PlainCastRay(u, gViewRays[static_cast<size_t>(r)], EyeLevel(u))
                                          : CastViewRay(u, r));
        }
        Capture(o);
        // The next draw shows whether both renderings have used up the same number, even where
        // their results agree.
        o.nextRandom = RandomRaw();
        return o;
    }

    int templateCount_ = 0;
};

void ExpectSame(const Outcome& plain, const Outcome& game) {
    EXPECT_EQ(plain.seenChanges, game.seenChanges);
    EXPECT_EQ(plain.rayEnds, game.rayEnds);
    EXPECT_EQ(plain.spottedMarks, game.spottedMarks);
    EXPECT_EQ(plain.nextRandom, game.nextRandom);
    EXPECT_EQ(plain.scrollX, game.scrollX);
    EXPECT_EQ(plain.scrollY, game.scrollY);
    EXPECT_EQ(plain.viewLevel, game.viewLevel);
    EXPECT_EQ(plain.camera, game.camera);
    // The sizes are asserted because the loop below indexes both sides by the length of one.
    ASSERT_EQ(plain.seen.size(), game.seen.size());
    for (size_t i = 0; i < plain.seen.size(); ++i) {
        EXPECT_EQ(plain.seen[i], game.seen[i]) << i;
        EXPECT_EQ(plain.spotted[i], game.spotted[i]) << i;
    }
    ASSERT_EQ(plain.tileFlags.size(), game.tileFlags.size());
    // Differing tiles are counted and not reported one by one, so a fault across a whole map gives
    // one failure and not thousands.
    int differing = 0;
    for (size_t i = 0; i < plain.tileFlags.size(); ++i)
        if (plain.tileFlags[i] != game.tileFlags[i] || plain.tileVisibility[i] != game.tileVisibility[i]) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(VisionEquivalenceTest, ShortcutsSeeWhatEveryStepSees) {
    int unitsSeen = 0;
    // These counters guard against a test that passes because nothing happens on its maps; they
    // are checked after the loop.
    int raysCut = 0;
    int raysRunOut = 0;
    int viewsMoved = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        DeleteUnits();
        gGame.playerUnits = {};
        gGame.alienUnits = {};
        gGame.playerUnitCount = gGame.alienCount = 0;
        // The units were just deleted, so the selected unit is cleared before anything can read
        // it.
        gGame.selectedUnit = nullptr;
        // The templates come first because the parts of the map draw from their count, and the
        // units come last because they need free tiles.
        MakeTemplates(seed);
        MakeMap(seed);
        PlaceUnits();
        // Half the maps are looked at in the alien turn, with an alien acting
        // while the queue runs: its sighting moves the view.
        const bool alienTurn = seed % 2 == 0;
        gTurnController->alienTurn = alienTurn ? 1 : 0;
        gActionQueue->running = alienTurn ? 1 : 0;
        gGame.selectedUnit = alienTurn ? gGame.alienUnits[0] : gGame.playerUnits[0];
        const Outcome plain = Run(true, seed);
        const Outcome game = Run(false, seed);
        for (const auto& seen : plain.seen) unitsSeen += static_cast<int>(seen.size());
        for (int end : plain.rayEnds) {
            // A ray below 200 was clearly cut short, and one at kRaySteps ran to its end. Those in
            // between count for neither.
            raysCut += end < 200 ? 1 : 0;
            raysRunOut += end == kRaySteps ? 1 : 0;
        }
        viewsMoved += plain.camera ? 1 : 0;
        ExpectSame(plain, game);
    }
    // The maps were worth comparing: units seen, rays cut short and run to
    // their end, the view moved, lines straight up and down.
    EXPECT_GT(unitsSeen, 1000);
    EXPECT_GT(raysCut, 10000);
    EXPECT_GT(raysRunOut, 1000);
    EXPECT_GT(viewsMoved, 2);
    EXPECT_GT(gStraightUpLines, 10);
}

// Sight lines between any two points, on and off the map, long and short:
// the tile walk and the voxel-by-voxel line agree, random draws included.
TEST_F(VisionEquivalenceTest, SightLinesFromAnywhere) {
    MakeTemplates(99);
    MakeMap(99);
    PlaceUnits();
    // The width and length are in voxels, 16 to a tile, like all the coordinates of the lines
    // below.
    const int w = 16 * gGame.MapColumns();
    const int l = 16 * gGame.MapRows();
    struct Line { int ox, oy, oz, tx, ty, tz; };
    std::vector<Line> lines = {
        {-2500, 40, 8, w - 40, 60, 8},         // from far off the map, longer than any line on it
        {-2500, 200, 8, w - 40, 220, 20},
        {w + 2000, l + 1500, 40, 8, 8, 8},
        {-3, -3, 8, w / 2, l / 2, 8},          // from just off the north-west corner
        {w / 2, l / 2, 8, w / 2, l / 2, 44},   // straight up
        {w / 2, l / 2, 44, w / 2, l / 2, -30},
        {8, 8, 8, 8, 8, 8},                    // no length at all
    };
    SeedRandom(7);
    for (int i = 0; i < 400; ++i)
        lines.push_back({Random(w + 200) - 100, Random(l + 200) - 100, Random(60) - 6, Random(w + 200) - 100,
                         Random(l + 200) - 100, Random(60) - 6});
    int blocked = 0;
    for (const Line& s : lines) {
        SCOPED_TRACE(testing::Message() << s.ox << "," << s.oy << "," << s.oz << " -> " << s.tx << "," << s.ty << "," << s.tz);
        // Each line is traced with no target and again with the first soldier as target, which
        // makes that soldier's body transparent.
        for (Unit* tracing : {static_cast<Unit*>(nullptr), gGame.playerUnits[0]}) {
            gGame.tracingUnit = tracing;
            SeedRandom(3);
            const bool plain = PlainSightLine(s.ox, s.oy, s.oz, s.tx, s.ty, s.tz);
            const int32_t plainNext = RandomRaw();
            // The seed is set again before the second trace, so that a vertical line draws the
            // same direction in both.
            SeedRandom(3);
            EXPECT_EQ(TraceSightLine(gGame, s.ox, s.oy, s.oz, s.tx, s.ty, s.tz), plain);
            EXPECT_EQ(RandomRaw(), plainNext);
            blocked += plain ? 0 : 1;
        }
    }
    gGame.tracingUnit = nullptr;
    EXPECT_GT(blocked, 100);
}

// One alien's look through a belt of smoke and past units standing in the
// way: every line crosses the same tiles near the alien, and each must
// count their smoke and their units for itself.
TEST_F(VisionEquivalenceTest, EachLineOfALookCountsItsOwnSmokeAndUnits) {
    MakeTemplates(5);
    // Units solid through and through.
    SetTemplates(gUnitShapes, std::vector<datakit::LoftTemplate>(kUnitShapeCount * kUnitShapeLayers, datakit::LoftFull()));
    // The belt gives the smoke stage of the columns from x = 3 on. A line that crosses one tile in
    // each column adds up 9 for {3, 3, 3} and is stopped; the two belts that add up to 7 let it
    // through.
    struct Case { std::vector<int> belt; bool blocker; };
    int seen = 0;
    int unseen = 0;
    for (const Case& c : {Case{{3, 3, 3}, false}, Case{{3, 3, 1}, false}, Case{{2, 3, 2}, false}, Case{{}, true}}) {
        SCOPED_TRACE(c.belt.size());
        DeleteUnits();
        gGame.playerUnits = {};
        gGame.alienUnits = {};
        gGame.playerUnitCount = gGame.alienCount = 0;
        MakeFloorMap(2, 2);
        Place(kUnitVorlan, 2, 10);
        // A soldier near the alien, looked at first, stands in the way of the
        // later lines through its tile.
        if (c.blocker) Place(kUnitArmour0, 4, 10);
        // The soldiers stand in column 14, 12 tiles from the alien. The furthest is 9 rows away,
        // at a distance of 15, so all of them are within the 16 tiles a look reaches.
        for (int y = 1; y < 20; ++y) Place(kUnitArmour0, 14, y);
        // The rows go from 6 to 14 but skip row 10, where the alien stands, so the line straight
        // along that row meets no smoke while its neighbours do.
        for (size_t i = 0; i < c.belt.size(); ++i)
            for (int y = 6; y < 15; y += (y == 9 ? 2 : 1)) At(3 + static_cast<int>(i), y)->SetFireStage(c.belt[i]);
        const Outcome plain = Run(true, 11);
        const Outcome game = Run(false, 11);
        ExpectSame(plain, game);
        // The second capture, after the aliens looked; the alien is listed
        // after the soldiers.
        const size_t listed = static_cast<size_t>(gGame.playerUnitCount + gGame.alienCount);
        // The first capture fills the first listed entries, and the alien follows the soldiers in
        // the second. With 19 soldiers and one alien that is entry 20 + 19 = 39.
        const std::vector<const Unit*>& alienSaw = plain.seen[listed + static_cast<size_t>(gGame.playerUnitCount)];
        seen += static_cast<int>(alienSaw.size());
        unseen += gGame.playerUnitCount - static_cast<int>(alienSaw.size());
    }
    // Both totals have to be well above zero, so that the cases hold lines that pass as well as
    // lines that are stopped.
    EXPECT_GT(seen, 10);
    EXPECT_GT(unseen, 10);
}

}  // namespace
