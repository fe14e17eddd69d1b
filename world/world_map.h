// The world map and the table of everything on it; an object's index in
// the table is its identity.
#pragma once

#include <array>
#include <cstdint>

struct MapObject;

constexpr int kMaxMapObjects = 257;

extern std::array<MapObject*, kMaxMapObjects> gMapObjects;
extern int32_t gMapObjectCount;

struct WorldMap {
    // Removes object i; the objects after it move down one place.
    void RemoveObject(int32_t index);
};

extern WorldMap gWorldMap;
