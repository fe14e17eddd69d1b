// Writes "objects.dat": one 208-byte record per item type, the record's
// position being its type number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr size_t kItemTypeRecordBytes = 208;

// The fields of a record, in file order, with their offsets.
struct ItemTypeRecord {
    std::string name;                        //   0: 40 bytes, NUL-terminated (39 characters)
    uint8_t itemKind = 0;                    //  40: 1 an ammunition clip, 2 hidden from the ground
    std::array<uint16_t, 8> baseStock{};     //  42: per base slot
    std::array<uint16_t, 50> craftStock{};   //  58: per craft index
    uint16_t floorSprite = 0;                // 158: "floorob" frame + 1, 0 none
    uint16_t handSprite = 0;                 // 160: first "handob" frame
    uint16_t picture = 0;                    // 162: frame in "bigobs"
    uint8_t twoHanded = 0;                   // 164: also the stacking rank
    uint8_t weight = 0;                      // 165
    uint8_t width = 1;                       // 166: inventory cells
    uint8_t height = 1;                      // 167
    std::array<uint16_t, 3> acceptedClips{}; // 168: clip item types, 0 none
    uint8_t roundsPerClip = 255;             // 174: 255 uses no ammunition
    uint8_t damageClass = 0;                 // 175
    std::array<uint8_t, 3> accuracy{};       // 176: auto, snap, aimed (percent)
    std::array<uint8_t, 3> timeCost{};       // 179: auto, snap, aimed (percent of the maximum TU)
    uint16_t power = 0;                      // 182
    uint8_t category = 0;                    // 184: 3 grenade
    uint16_t engineerHours = 0;              // 186
    int32_t price = 0;                       // 188
    std::array<uint8_t, 4> materials{};      // 192: units of items 105, 106, 107, 109
    uint8_t damageKind = 0;                  // 196
    uint8_t storageSize = 1;                 // 198
    uint16_t itemNumber = 0;                 // 200: the behaviour number
    int16_t carriedIntoBattle = 0;           // 202
    uint16_t recovered = 0;                  // 204

    Bytes Build() const;   // exactly 208 bytes
};

Bytes BuildObjectsDat(const std::vector<ItemTypeRecord>& records);

}  // namespace datakit
