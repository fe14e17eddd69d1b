#include "battle/landing_zone.h"

#include <algorithm>

#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battle/unit_tables.h"

bool LandingZone::Holds(const Unit& u) const { return u.tile && Contains(u.tile->x, u.tile->y); }

LandingZone LandingZoneOf(const GameObject& g) {
    if (g.terrain == kTerrainAlienBase) {
        const int32_t w = kBlockTiles * g.mapWidth;
        const int32_t h = kBlockTiles * g.mapLength;
        return {w - 30, h - 10, w, h};
    }
    const int32_t x = kBlockTiles * g.craftBlockX;
    const int32_t y = kBlockTiles * g.craftBlockY;
    // The footprint by landed craft type (1 the plane, 2 the veldrake, 3 the
    // tormask); without a craft only the block's corner tile counts.
    switch (g.landedCraftType) {
        case 1:
        case 3: return {x, y, x + 10, y + 20};
        case 2: return {x, y, x + 20, y + 10};
        default: return {x, y, x, y};
    }
}

namespace {

void Count(const LandingZone& zone, const Unit& u, SquadCount& c) {
    const bool inside = zone.Holds(u);
    if (u.IsSoldier()) (inside ? c.soldiersInside : c.soldiersOutside)++;
    else if (u.IsTank()) (inside ? c.tanksInside : c.tanksOutside)++;
}

}  // namespace

SquadCount CountSquadByZone(const GameObject& g) {
    const LandingZone zone = LandingZoneOf(g);
    SquadCount c;
    for (int32_t i = 0; i < std::min<int32_t>(g.playerUnitCount, kMaxSideUnits); ++i)
        if (const Unit* u = g.playerUnits[static_cast<size_t>(i)]) Count(zone, *u, c);
    // Only the unconscious lie on the down list with health left.
    for (int32_t i = 0; i < std::clamp<int32_t>(g.downCount, 0, kMaxDownUnits); ++i)
        if (const Unit* u = g.downUnits[static_cast<size_t>(i)]; u && u->health > 0) Count(zone, *u, c);
    return c;
}
