// How the battle view puts units together from their sprite sets: the layer
// order per (type, armed, facing), the animation records the layers select,
// the quarters of a large unit, and the small offsets of bob, hand item and
// projectiles. The values follow the frame layout of the unit sets: a small
// unit's body of pose p in facing f is frame 8p + f, its head 152 + 8p + f and
// a woman's head 304 + 8p + f; a large unit's quarter q of motion m in
// variant v is frame 8 (4 (3v + m) + q) + facing.
#pragma once

#include <array>
#include <cstdint>

#include "battle/unit.h"

constexpr int kUnitLayers = 5;
constexpr uint8_t kLayerNone = 255;
constexpr uint8_t kLayerHandItem = 4;
constexpr int kLargeQuarterRecords = 9;
constexpr int kLargeMotions = 3;       // standing, walking, down

// An animation record: frame = first + facing x perFacing + (int)(counter x
// 0.125 x count).
struct UnitAnimationRecord {
    uint16_t first;
    uint16_t count;
    uint16_t perFacing;
};

namespace unitsprites {

constexpr int kBodyHeadRecords = 3 * kPoseCount;   // body, head, woman's head per pose
constexpr int kLargeRecordBase = kBodyHeadRecords;
constexpr int kLargeVariants = 2;
constexpr int kLargeRecordCount = kLargeVariants * kLargeMotions * 4;
constexpr int kRecordCount = kBodyHeadRecords + kLargeRecordCount;

constexpr std::array<UnitAnimationRecord, kRecordCount> MakeRecords() {
    std::array<UnitAnimationRecord, kRecordCount> r{};
    for (int p = 0; p < kPoseCount; ++p) {
        r[static_cast<size_t>(3 * p)] = {static_cast<uint16_t>(8 * p), 1, 8};
        r[static_cast<size_t>(3 * p + 1)] = {static_cast<uint16_t>(152 + 8 * p), 1, 8};
        r[static_cast<size_t>(3 * p + 2)] = {static_cast<uint16_t>(304 + 8 * p), 1, 8};
    }
    for (int q = 0; q < kLargeRecordCount; ++q)
        r[static_cast<size_t>(kLargeRecordBase + q)] = {static_cast<uint16_t>(8 * q), 1, 8};
    return r;
}

// A row per pose: the 1-based record of each body-part kind 0..3 (0 none).
constexpr std::array<std::array<uint8_t, kUnitLayers>, kPoseCount> MakePartRows() {
    std::array<std::array<uint8_t, kUnitLayers>, kPoseCount> rows{};
    for (int p = 0; p < kPoseCount; ++p)
        rows[static_cast<size_t>(p)] = {static_cast<uint8_t>(3 * p + 1), static_cast<uint8_t>(3 * p + 2), 0, 0, 0};
    return rows;
}

// Large units: quarters 0..3 per (type, motion); records 4..8 are none.
constexpr std::array<std::array<std::array<uint8_t, kLargeQuarterRecords>, kLargeMotions>, kUnitTypeCount>
MakeLargeQuarters() {
    std::array<std::array<std::array<uint8_t, kLargeQuarterRecords>, kLargeMotions>, kUnitTypeCount> t{};
    for (int type = 0; type < kUnitTypeCount; ++type) {
        const bool large = gUnitTypeFlags[static_cast<size_t>(type)][kTypeFlagLarge] != 0;
        if (!large) continue;
        // The flying tanks are the second variant of the tank set.
        const int variant = (type == kUnitFlyingTankArc || type == kUnitFlyingTankSeeker) ? 1 : 0;
        for (int m = 0; m < kLargeMotions; ++m)
            for (int q = 0; q < 4; ++q)
                t[static_cast<size_t>(type)][static_cast<size_t>(m)][static_cast<size_t>(q)] =
                    static_cast<uint8_t>(kLargeRecordBase + (variant * kLargeMotions + m) * 4 + q + 1);
    }
    return t;
}

// The hand item goes behind the body when the unit faces away to the north.
constexpr std::array<std::array<std::array<uint8_t, kUnitLayers>, 8>, 2> MakeLayerOrder() {
    std::array<std::array<std::array<uint8_t, kUnitLayers>, 8>, 2> t{};
    for (int armed = 0; armed < 2; ++armed)
        for (int f = 0; f < 8; ++f) {
            const bool behind = f == 0 || f == 6 || f == 7;
            t[static_cast<size_t>(armed)][static_cast<size_t>(f)] =
                behind ? std::array<uint8_t, kUnitLayers>{kLayerHandItem, 0, 1, kLayerNone, kLayerNone}
                       : std::array<uint8_t, kUnitLayers>{0, 1, kLayerHandItem, kLayerNone, kLayerNone};
        }
    return t;
}

}  // namespace unitsprites

inline constexpr std::array<UnitAnimationRecord, unitsprites::kRecordCount> gUnitAnimationRecords =
    unitsprites::MakeRecords();
inline constexpr std::array<std::array<uint8_t, kUnitLayers>, kPoseCount> gUnitPartRows = unitsprites::MakePartRows();
// Every small type starts at the same row: their sets share one layout.
inline constexpr std::array<uint8_t, kUnitTypeCount> gUnitPartRowBase{};
inline constexpr auto gLargeUnitQuarters = unitsprites::MakeLargeQuarters();
// Layer kinds by (armed, facing); the same for every small type.
inline constexpr auto gUnitLayerOrder = unitsprites::MakeLayerOrder();

// Walking on the ground, by the action frame.
inline constexpr std::array<std::array<int8_t, 8>, kUnitTypeCount> gUnitBob = [] {
    std::array<std::array<int8_t, 8>, kUnitTypeCount> t{};
    for (int type = 0; type < kUnitTypeCount; ++type) {
        if (gUnitTypeFlags[static_cast<size_t>(type)][kTypeFlagLarge]) continue;
        t[static_cast<size_t>(type)] = {0, -1, -2, -1, 0, -1, -2, -1};
    }
    return t;
}();

// The hand item while firing, by facing: pushed forward a little.
inline constexpr std::array<std::array<int8_t, 2>, 8> gHandFiringOffset = {{
    {1, -1},
    {2, 0},
    {1, 1},
    {0, 1},
    {-1, 1},
    {-2, 0},
    {-1, -1},
    {0, -1},
}};
// The hand item's height on the unit, by type.
inline constexpr std::array<int8_t, kUnitTypeCount> gHandItemHeight{};

// The selected unit's marker bobs with the animation phase.
inline constexpr std::array<int8_t, 8> gMarkerBob = {0, -1, -2, -3, -3, -2, -1, 0};

// Added to a projectile's trail point on screen, by shot style and point;
// the same values across and down.
inline constexpr std::array<std::array<int8_t, 10>, 6> gProjectileOffset = {{
    {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, -1, -1, -1, -1, -2, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-2, -1, -1, -1, -1, -1, -1, -1, 0, 0},
    {-3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};
