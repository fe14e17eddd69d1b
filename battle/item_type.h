// One item or object type: the 208-byte record of "objects.dat", laid out
// field for field as the entry holds it (little-endian). The record's place
// in the file is its item type number.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// Item numbers that carry a rule of their own.
enum ItemNumber : uint16_t {
    kItemGuidedLauncher = 13,
    kItemFlare = 14,
    kItemSmokeGrenade = 15,
    kItemProximityGrenade = 16,
    kItemScanner = 20,
    kItemMedicalKit = 21,
    kItemStunRod = 22,
    kItemProbe = 23,
    kItemPsiAmplifier = 24,
    kItemGuidedTankLauncher = 35,
    kItemStunBomb = 50,
};

// Item type numbers the program uses by value.
enum FixedItemType : uint16_t {
    kTypeCellFiller = 0,        // also the blast of the extra crash explosions
    kTypeAlienBuiltInWeapon = 11,
    kTypeCrashBlastClass2 = 18,
    kTypePsiAttack = 24,
    kTypeFirstTank = 31,
    kTypeLastTank = 35,
    kTypeFirstCraftSupply = 36,
    kTypeLastCraftSupply = 58,
    kTypeCrashBlastClass3 = 51,
    kTypeFirstAlienRecovery = 77,
    kTypeLastAlienRecovery = 104,
    kTypeFuel = 105,
    kTypeMaterial2 = 106,
    kTypeMaterial3 = 107,
    kTypeMaterial4 = 109,
    kTypeEngineer = 112,
    kTypeScientist = 113,
    kTypeAlienComponent = 114,
    kTypeFirstArmour = 122,
    kTypeLastArmour = 124,
    kTypeMeleeAttack = 141,
    kTypeFirstComponent = 144,
    kTypeLastComponent = 148,
};

constexpr std::array<uint16_t, 4> kMaterialTypes = {kTypeFuel, kTypeMaterial2, kTypeMaterial3, kTypeMaterial4};

// Behaviour by item number.
constexpr bool IsGuidedLauncher(uint32_t n) { return n == kItemGuidedLauncher || n == kItemGuidedTankLauncher; }
constexpr bool IsTankItem(uint32_t n) { return n >= kTypeFirstTank && n <= kTypeLastTank; }
// Tank weapons stay mounted: never thrown, never carried in as items.
constexpr bool CanBeThrown(uint32_t n) { return !IsTankItem(n); }
// Held in both hands: the record's two-handed byte is 1, or the item is the
// stun rod or the psi amplifier, whatever the record says.
constexpr bool HeldTwoHanded(uint32_t n, uint8_t twoHandedByte) {
    return twoHandedByte == 1 || n == kItemStunRod || n == kItemPsiAmplifier;
}
// Time cost, in percent of the maximum TU, of using a tool; 0 = no such use.
constexpr int32_t ToolUseTimePercent(uint32_t n) {
    switch (n) {
        case kItemScanner: return 40;
        case kItemMedicalKit: return 80;
        case kItemStunRod: return 40;
        case kItemProbe: return 40;
        default: return 0;
    }
}
constexpr int32_t kPsiPanicTimePercent = 34;
constexpr int32_t kMindControlTimePercent = 50;

// Sounds by item number: the shot or the start of a close-range action, and
// the hit. Numbers past the tables sound like the common entry.
constexpr int kItemSoundEntries = 148;
constexpr uint16_t kCommonItemSound = 18;

inline constexpr std::array<uint16_t, kItemSoundEntries> gShotSounds = [] {
    std::array<uint16_t, kItemSoundEntries> t{};
    t.fill(kCommonItemSound);
    for (int n : {0, 22}) t[n] = 20;
    for (int n : {1, 4, 31}) t[n] = 8;
    for (int n : {2, 3, 5, 6, 9, 11, 33, 34}) t[n] = 5;
    for (int n : {7, 8}) t[n] = 3;
    for (int n : {10, 12, 13, 32, 35}) t[n] = 11;
    t[24] = 21;
    t[kItemSoundEntries - 1] = 0;
    return t;
}();

inline constexpr std::array<uint16_t, kItemSoundEntries> gImpactSounds = [] {
    std::array<uint16_t, kItemSoundEntries> t{};
    t.fill(kCommonItemSound);
    for (int n : {2, 5, 9, 33, 34, 37, 39, 49}) t[n] = 4;
    for (int n : {14, 15, 16, 17, 18, 19, 41, 42, 44, 45}) t[n] = 2;
    for (int n : {31, 36, 38}) t[n] = 9;
    for (int n : {32, 35, 46, 47, 48, 50, 51, 57, 58}) t[n] = 1;
    for (int n : {40, 43, 56}) t[n] = 10;
    t[kItemSoundEntries - 1] = 0;
    return t;
}();

constexpr uint16_t ShotSoundOf(uint32_t itemNumber) {
    return itemNumber < kItemSoundEntries ? gShotSounds[itemNumber] : kCommonItemSound;
}
constexpr uint16_t ImpactSoundOf(uint32_t itemNumber) {
    return itemNumber < kItemSoundEntries ? gImpactSounds[itemNumber] : kCommonItemSound;
}

// Stands in for every record the table does not hold: all zero.
extern ItemType gEmptyItemType;
