// The constant tables of a battle's set-up: where the squad sits in each
// landing craft and where its tanks stand, how many aliens of each rank and
// which weapons each kind of mission brings, the crew of each ZAV, and the
// order in which soldiers arm themselves.
#pragma once

#include <array>
#include <cstdint>


// One seat of a landing craft, in tiles from the corner of its block.
struct CraftSeat {
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t level = 0;
    uint8_t facing = 0;
};

constexpr int kMaxCraftSeats = 26;
constexpr int kLandingCraftTypes = 4;   // 0 none, 1..3

struct CraftSeating {
    uint8_t count = 0;
    std::array<CraftSeat, kMaxCraftSeats> seats{};
};

// By landed craft type.
inline constexpr std::array<CraftSeating, kLandingCraftTypes> gCraftSeats = {{
    {0, {}},
    // "plane": two columns, front to back.
    {14,
     {{
         {4, 9, 1, 0},
         {5, 9, 1, 0},
         {4, 10, 1, 0},
         {5, 10, 1, 0},
         {4, 11, 1, 0},
         {5, 11, 1, 0},
         {4, 12, 1, 0},
         {5, 12, 1, 0},
         {4, 13, 1, 0},
         {5, 13, 1, 0},
         {4, 14, 1, 0},
         {5, 14, 1, 0},
         {4, 15, 1, 0},
         {5, 15, 1, 0},
     }}},
    // "veldrake": three seats along each wall, facing the middle.
    {12,
     {{
         {6, 4, 1, 2},
         {6, 5, 1, 2},
         {6, 6, 1, 2},
         {7, 3, 1, 4},
         {8, 3, 1, 4},
         {9, 3, 1, 4},
         {10, 4, 1, 6},
         {10, 5, 1, 6},
         {10, 6, 1, 6},
         {7, 7, 1, 0},
         {8, 7, 1, 0},
         {9, 7, 1, 0},
     }}},
    // "tormask": the nose, the hold four abreast, then the tail.
    {26,
     {{
         {4, 9, 1, 0},
         {5, 9, 1, 0},
         {3, 10, 1, 0},
         {4, 10, 1, 0},
         {5, 10, 1, 0},
         {6, 10, 1, 0},
         {3, 11, 1, 0},
         {4, 11, 1, 0},
         {5, 11, 1, 0},
         {6, 11, 1, 0},
         {3, 12, 1, 0},
         {4, 12, 1, 0},
         {5, 12, 1, 0},
         {6, 12, 1, 0},
         {3, 13, 1, 0},
         {4, 13, 1, 0},
         {5, 13, 1, 0},
         {6, 13, 1, 0},
         {3, 14, 1, 0},
         {4, 14, 1, 0},
         {5, 14, 1, 0},
         {6, 14, 1, 0},
         {4, 15, 1, 0},
         {5, 15, 1, 0},
         {4, 16, 1, 0},
         {5, 16, 1, 0},
     }}},
}};

// Where the tanks stand, in tiles from the corner of the craft block; tank n
// stands on the level of seat n.
struct TankPosition {
    uint8_t x = 0;
    uint8_t y = 0;
};

constexpr int kMaxTankPositions = 4;

struct CraftTankPositions {
    uint8_t count = 0;
    std::array<TankPosition, kMaxTankPositions> positions{};
};

inline constexpr std::array<CraftTankPositions, kLandingCraftTypes> gCraftTankPositions = {{
    {0, {}},
    {3, {{{4, 9}, {4, 11}, {4, 13}}}},
    {0, {}},
    {4, {{{4, 10}, {4, 12}, {4, 14}, {4, 16}}}},
}};

// The alien set-up is indexed by a mission index: ZAV sites by ZAV class - 1,
// then terror 5, alien base 6, base defence 7 (and mars always 5).
constexpr int kMissionIndexCount = 8;
constexpr int kMissionIndexTerror = 5;
constexpr int kMissionIndexAlienBase = 6;
constexpr int kMissionIndexBaseDefence = 7;

// The ranks handed out by quota, in the order they are handed out; every
// alien beyond the quotas is of rank 2.
constexpr int kQuotaRanks = 5;
inline constexpr std::array<uint8_t, kQuotaRanks> gQuotaRanks = {3, 5, 7, 4, 8};
constexpr uint8_t kOrdinaryAlienRank = 2;

// Per mission index: how many aliens of ranks 3, 5, 7, 4, 8.
inline constexpr std::array<std::array<uint8_t, kQuotaRanks>, kMissionIndexCount> gRankQuotas = {{
    {0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0},
    {2, 2, 1, 0, 1},
    {2, 2, 0, 1, 1},
    {3, 3, 0, 1, 1},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 1, 1},
    {0, 0, 0, 0, 0},
}};

// Per mission index: what the alien weapon counts start from before the
// days of the campaign are added.
inline constexpr std::array<int32_t, kMissionIndexCount> gWeaponBases = {
    1,
    35,
    100,
    300,
    400,
    350,
    400,
    300,
};

// The weapons handed to aliens, tried from the last slot to the first: the
// item type of each slot and the divisor of its count.
struct AlienWeaponSlot {
    uint16_t itemType = 0;   // 0 = the slot hands out nothing
    int32_t divisor = 1;
};

constexpr int kAlienWeaponSlots = 8;
constexpr int kAlienGrenadeSlot = 0;
constexpr int kAlienProbeSlot = 1;
constexpr int kAlienEmptySlot = 2;
constexpr int kFirstAlienGunSlot = 3;

inline constexpr std::array<AlienWeaponSlot, kAlienWeaponSlots> gAlienWeaponSlots = {{
    {18, 1},
    {23, 100},
    {0, 1},
    {3, 1},
    {6, 50},
    {11, 100},
    {12, 250},
    {13, 400},
}};

// ZAV crews by (ZAV class - 1) x 3 + variant: the main count and the second
// count. Classes 1 and 5 have one variant; both of their rows hold it.
struct ZavCrew {
    uint8_t main = 0;
    uint8_t second = 0;
};

constexpr int kZavCrewRows = 15;

inline constexpr std::array<ZavCrew, kZavCrewRows> gZavCrews = {{
    {1, 0},
    {1, 0},
    {0, 0},
    {3, 0},
    {5, 0},
    {0, 0},
    {7, 0},
    {10, 0},
    {0, 0},
    {13, 1},
    {15, 1},
    {0, 0},
    {20, 2},
    {20, 2},
    {0, 0},
}};

// The weapons and grenades a soldier without a remembered loadout picks up,
// in the order they are looked for.
inline constexpr std::array<uint16_t, 13> gAutoEquipWeapons = {6, 11, 5, 9, 3, 2, 4, 7, 8, 1, 12, 13, 10};
inline constexpr std::array<uint16_t, 6> gAutoEquipGrenades = {18, 17, 15, 16, 19, 14};
