// Anything on the world map: bases, craft, alien craft, sites, waypoints.
#pragma once

#include <cstdint>

enum MapObjectKind : int8_t {
    kSite = 0,
    kFlyer = 1,
    kTerrorSite = 3,
    kCrashSite = 4,
    kWaypoint = 5,
};

struct MapObject {
    int8_t kind = kSite;   // MapObjectKind
};
