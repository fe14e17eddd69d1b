// The rules by item number and item type: the numbers that carry a rule of
// their own, the types the program uses by value, and the sounds.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "platform/item_type.h"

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
