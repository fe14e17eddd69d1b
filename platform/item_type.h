// One item or object type: the 208-byte record of "objects.dat", laid out
// field for field as the entry holds it (little-endian). The record's place
// in the file is its item type number; the game data loads the table at
// start-up, and the rules by item number are the battle's.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr int kItemTypeBytes = 208;
constexpr int kItemNameBytes = 40;
constexpr int kItemBaseSlots = 8;
constexpr int kItemCraftSlots = 50;

enum ItemKind : uint8_t {
    kItemKindOrdinary = 0,
    kItemKindClip = 1,
    kItemKindHidden = 2,   // never listed on the ground nor marked on the floor
};

enum ItemCategory : uint8_t {
    kCategoryPistol = 0,
    kCategoryRifle = 1,
    kCategoryRocket = 2,
    kCategoryGrenade = 3,   // can be primed, has a fuse
    kCategoryAmmunition = 4,
    kCategoryDevice = 5,
};

enum DamageClass : uint8_t {
    kDamageDirect = 0,
    kDamageHighExplosive = 1,
    kDamageIncendiary = 2,
};

// Index of the accuracy and time-cost triples.
enum FireMode : int {
    kFireAuto = 0,
    kFireSnap = 1,
    kFireAimed = 2,
};

constexpr uint8_t kNoAmmunition = 255;   // rounds per clip of an item that needs none

struct ItemType {
    std::array<char, kItemNameBytes> name{};                // NUL-terminated
    uint8_t itemKind = 0;                                   // ItemKind
    uint8_t unused41 = 0;
    std::array<uint16_t, kItemBaseSlots> baseStock{};       // per base slot
    std::array<uint16_t, kItemCraftSlots> craftStock{};     // per craft index
    uint16_t floorSprite = 0;       // "floorob" frame + 1, 0 = none
    uint16_t handSprite = 0;        // first "handob" frame; + facing
    uint16_t picture = 0;           // "bigobs" frame
    uint8_t twoHanded = 0;          // also the stacking rank on a tile
    uint8_t weight = 0;
    uint8_t width = 0;              // inventory cells
    uint8_t height = 0;
    std::array<uint16_t, 3> acceptedClips{};   // clip item types, 0 = none
    uint8_t roundsPerClip = 0;      // kNoAmmunition = uses none
    uint8_t damageClass = 0;        // DamageClass
    std::array<uint8_t, 3> accuracy{};         // percent, by FireMode
    std::array<uint8_t, 3> timeCost{};         // percent of maximum TU, by FireMode
    uint16_t power = 0;
    uint8_t category = 0;           // ItemCategory
    uint8_t unused185 = 0;
    uint16_t engineerHours = 0;
    int32_t price = 0;
    std::array<uint8_t, 4> materials{};        // units of items 105, 106, 107, 109
    uint8_t damageKind = 0;         // 0..5: trail style and resistance used
    uint8_t unused197 = 0;
    uint8_t storageSize = 0;
    uint8_t unused199 = 0;
    uint16_t itemNumber = 0;        // what the battle rules recognise it by
    int16_t carriedIntoBattle = 0;
    uint16_t recovered = 0;
    uint16_t unused206 = 0;

    bool IsClip() const { return itemKind == kItemKindClip; }
    bool UsesAmmunition() const { return roundsPerClip != kNoAmmunition; }
    bool IsGrenade() const { return category == kCategoryGrenade; }
};

// The record is read by copying its bytes, so its layout must be the file's.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(ItemType) == kItemTypeBytes);
static_assert(std::is_trivially_copyable_v<ItemType>);
static_assert(offsetof(ItemType, itemKind) == 40);
static_assert(offsetof(ItemType, baseStock) == 42);
static_assert(offsetof(ItemType, craftStock) == 58);
static_assert(offsetof(ItemType, floorSprite) == 158);
static_assert(offsetof(ItemType, handSprite) == 160);
static_assert(offsetof(ItemType, picture) == 162);
static_assert(offsetof(ItemType, twoHanded) == 164);
static_assert(offsetof(ItemType, weight) == 165);
static_assert(offsetof(ItemType, width) == 166);
static_assert(offsetof(ItemType, height) == 167);
static_assert(offsetof(ItemType, acceptedClips) == 168);
static_assert(offsetof(ItemType, roundsPerClip) == 174);
static_assert(offsetof(ItemType, damageClass) == 175);
static_assert(offsetof(ItemType, accuracy) == 176);
static_assert(offsetof(ItemType, timeCost) == 179);
static_assert(offsetof(ItemType, power) == 182);
static_assert(offsetof(ItemType, category) == 184);
static_assert(offsetof(ItemType, engineerHours) == 186);
static_assert(offsetof(ItemType, price) == 188);
static_assert(offsetof(ItemType, materials) == 192);
static_assert(offsetof(ItemType, damageKind) == 196);
static_assert(offsetof(ItemType, storageSize) == 198);
static_assert(offsetof(ItemType, itemNumber) == 200);
static_assert(offsetof(ItemType, carriedIntoBattle) == 202);
static_assert(offsetof(ItemType, recovered) == 204);
