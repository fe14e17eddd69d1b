// One item in a battle, lying on a tile or carried, and the three pseudo-items
// that stand for the extra cells of large items and for the aliens' psi
// attack and melee blow.
#pragma once

#include <cstdint>

struct ItemType;
struct Unit;
struct GameObject;

constexpr int kMaxBattleItems = 255;
constexpr int32_t kCellFillerSerial = 32000;
constexpr uint8_t kRoundsNoAmmunition = 255;

struct BattleItem {
    ItemType* itemType = nullptr;
    uint16_t loadedClip = 0;      // clip item type; own type number when it needs none
    uint8_t rounds = 0;           // kRoundsNoAmmunition for items without ammunition
    uint8_t fuse = 0;             // turns until a primed grenade goes off
    uint8_t primed = 0;
    BattleItem* next = nullptr;   // the tile's item list
    Unit* owner = nullptr;        // the unit an unconscious body stands for
    int32_t saveSerial = 0;

    // A new item: no next item, no owner, fuse 0, not primed. Type, clip,
    // rounds and serial are the creator's.
    void Init();
    // Every field back to zero (start-up construction of the pseudo-items).
    void Clear();

    // The item type, or the empty type when the item has none.
    const ItemType& Type() const;
    // Its type's stacking rank on a tile.
    uint8_t StackRank() const;
    // Its own weight, plus its clip's when it is a weapon with a loaded clip
    // that has rounds left. A clip type missing from the table weighs 0.
    int32_t Weight(const GameObject& game) const;
};

extern BattleItem gCellFillerItem;
extern BattleItem gPsiAttackItem;
extern BattleItem gMeleeItem;

// A new item of the battle, appended to its item list; null once the list
// holds 255, or for a type the table lacks.
BattleItem* NewBattleItem(GameObject& game, int32_t typeNumber);
// Takes an item out of the battle and frees it: the last entry of the list
// fills its place.
void DeleteBattleItem(GameObject& game, BattleItem* item);

// Gives the pseudo-items their item types for a new battle (types the table
// lacks read as the empty type) and the filler its save serial.
void PreparePseudoItems(GameObject& game);
