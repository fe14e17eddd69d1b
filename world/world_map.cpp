#include "world/world_map.h"

#include "world/map_object.h"

constinit std::array<MapObject*, kMaxMapObjects> gMapObjects{};
constinit int32_t gMapObjectCount = 0;
constinit WorldMap gWorldMap;

// Removal (and what it does to the craft following objects) comes with the
// world map; until then the battle close calls it and the object stays.
void WorldMap::RemoveObject(int32_t) {}
