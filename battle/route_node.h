// One point of the battle's route graph: where a unit may start and where
// the aliens may walk, with its links to other nodes and to the map blocks
// around it.
#pragma once

#include <array>
#include <cstdint>

struct Unit;

// Which units a node takes. Values past luLarge take any unit.
enum RouteNodeSize : uint8_t {
    luAny = 0,
    luFlying = 1,        // a flier that is not large
    luSmall = 2,         // anything that is not large
    luFlyingLarge = 3,   // a flier of any size
    luLarge = 4,         // a walker of any size
};

constexpr int kRouteLinks = 5;

// Link targets below 0: no link, or an exit off the block.
constexpr int16_t kLinkNone = -1;
constexpr int16_t kLinkExitNorth = -2;
constexpr int16_t kLinkExitEast = -3;
constexpr int16_t kLinkExitSouth = -4;
constexpr int16_t kLinkExitWest = -5;

struct RouteLink {
    int16_t target = kLinkNone;   // table index, or one of the markers above
    uint8_t distance = 0;
    uint8_t type = 0;
};

struct RouteNode {
    int16_t index = 0;
    uint8_t y = 0;
    uint8_t x = 0;
    uint8_t level = 0;
    std::array<RouteLink, kRouteLinks> links{};
    uint8_t sizeClass = luAny;    // RouteNodeSize
    uint8_t rank = 0;             // 1 the player's units; else an alien rank

    // Whether the node's size class suits the unit.
    bool FitsSize(const Unit& unit) const;
    // Whether the unit's side and rank may start here.
    bool FitsRank(const Unit& unit) const;
};
