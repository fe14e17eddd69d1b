// Writes ".mc1" entries: plain sequences of 52-byte tile-part records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr size_t kTilePartRecordBytes = 52;

// The fields of a record, in file order, with their offsets. The reserved
// bytes are written as given so that tests can see where they land.
struct TilePartRecord {
    std::array<uint8_t, 8> frames{};        //  0: frame per animation phase
    std::array<uint8_t, 12> loft{};         //  8: LOFT template per voxel layer, bottom first
    uint16_t minimapSymbol = 0;             // 20: 0 = not drawn
    uint8_t armour = 0;                     // 22: 255 indestructible
    uint8_t blastAbsorption = 0;            // 23
    uint8_t explosivePower = 0;             // 24
    uint8_t ignitionThreshold = 0;          // 25
    std::array<uint8_t, 2> reserved26{};    // 26
    uint8_t light = 0;                      // 28: 0 none, else darkness at the tile
    uint8_t stepSound = 0;                  // 29: 1 = the metal step
    uint8_t recoveryKind = 0;               // 30
    uint8_t reserved31 = 0;                 // 31
    uint8_t walking = 0;                    // 32: 255 impassable
    std::array<uint8_t, 3> reserved33{};    // 33
    int8_t heightOffset = 0;                // 36: negative = higher
    int8_t drawYOffset = 0;                 // 37
    uint16_t setNumber = 0;                 // 38: overwritten at load
    uint16_t globalNumber = 0;              // 40: overwritten at load
    uint8_t slidingDoor = 0;                // 42
    uint8_t blocksSight = 0;                // 43
    std::array<uint8_t, 2> reserved44{};    // 44
    uint8_t verticalMoves = 0;              // 46: lift floor
    uint8_t hingedDoor = 0;                 // 47
    std::array<uint8_t, 2> reserved48{};    // 48
    uint8_t destroyedForm = 0;              // 50: index within the set, 0 none
    uint8_t reserved51 = 0;                 // 51

    Bytes Build() const;   // exactly 52 bytes
};

Bytes BuildMc1(const std::vector<TilePartRecord>& parts);

}  // namespace datakit
