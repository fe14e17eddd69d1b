// The tiles the squad leaves the battle from: around the landed craft, or
// the entrance corner of an alien base. Who stands inside decides who comes
// home from an aborted mission.
#pragma once

#include <cstdint>

struct GameObject;
struct Unit;

struct LandingZone {
    int32_t x0 = 0;   // bounds inclusive
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    bool Contains(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    // A unit off the map is outside.
    bool Holds(const Unit& u) const;
};

LandingZone LandingZoneOf(const GameObject& game);

// The squad as the abort counts it: soldiers and tanks of the player's list
// and of the down list while they have health, inside and outside.
struct SquadCount {
    int32_t soldiersInside = 0;
    int32_t tanksInside = 0;
    int32_t soldiersOutside = 0;
    int32_t tanksOutside = 0;
};

SquadCount CountSquadByZone(const GameObject& game);
