// Writes ".rmp" route nodes: 24-byte records, no header. A record: y, x,
// level counted from the block's top level, a reserved byte, five links
// (target, distance, type), the size class, the rank and three reserved
// bytes. Link targets: 0..250 another record of the file, 251 exit west,
// 252 south, 253 east, 254 north, 255 none.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr size_t kRouteRecordSize = 24;
constexpr uint8_t kLinkToWest = 251;
constexpr uint8_t kLinkToSouth = 252;
constexpr uint8_t kLinkToEast = 253;
constexpr uint8_t kLinkToNorth = 254;
constexpr uint8_t kNoLinkTarget = 255;

struct RouteLinkRecord {
    uint8_t target = kNoLinkTarget;
    uint8_t distance = 0;
    uint8_t type = 0;
};

struct RouteRecord {
    uint8_t y = 0;
    uint8_t x = 0;
    uint8_t levelFromTop = 0;
    uint8_t reserved3 = 0;
    std::array<RouteLinkRecord, 5> links{};
    uint8_t sizeClass = 0;
    uint8_t rank = 0;
    std::array<uint8_t, 3> reserved21{};

    Bytes Build() const;   // exactly 24 bytes
};

Bytes BuildRmp(const std::vector<RouteRecord>& records);

}  // namespace datakit
