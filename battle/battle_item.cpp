/*
 * Creates, weighs and frees the items of a battle. The GameObject's battleItems array owns them:
 * NewBattleItem appends and DeleteBattleItem closes the gap, so the first battleItemCount slots
 * stay filled. The three pseudo-items are globals outside that array and must not be deleted
 * through it.
 */
#include "battle/battle_item.h"

#include "battle/game_object.h"
#include "battle/item_type.h"

BattleItem gCellFillerItem;
BattleItem gPsiAttackItem;
BattleItem gMeleeItem;

void BattleItem::Init() {
    next = nullptr;
    owner = nullptr;
    fuse = 0;
    primed = 0;
}

void BattleItem::Clear() { *this = BattleItem{}; }

const ItemType& BattleItem::Type() const { return itemType ? *itemType : gEmptyItemType; }

uint8_t BattleItem::StackRank() const { return Type().twoHanded; }

int32_t BattleItem::Weight(const GameObject& game) const {
    const ItemType& type = Type();
    int32_t weight = type.weight;
    // Clips are left out, so a loose clip weighs just its own type's weight. A weapon of 8 with a
    // loaded clip of 2 weighs 10, and 8 once its rounds are gone.
    if (!type.IsClip() && rounds > 0 && type.UsesAmmunition()) {
        const ItemType* clip = game.FindItemType(loadedClip);
        if (clip) weight += clip->weight;
    }
    return weight;
}

BattleItem* NewBattleItem(GameObject& g, int32_t typeNumber) {
    ItemType* type = g.FindItemType(typeNumber);
    if (!type || g.battleItemCount >= kMaxBattleItems) return nullptr;
    auto* item = new BattleItem();
    item->Init();
    item->itemType = type;
    g.battleItems[g.battleItemCount++] = item;
    return item;
}

void DeleteBattleItem(GameObject& g, BattleItem* item) {
    for (int32_t i = 0; i < g.battleItemCount; ++i) {
        if (g.battleItems[static_cast<size_t>(i)] != item) continue;
        g.battleItemCount--;
        // Filling the gap with the last entry changes the order, so an index into the array does
        // not survive a deletion.
        g.battleItems[static_cast<size_t>(i)] = g.battleItems[g.battleItemCount];
        g.battleItems[g.battleItemCount] = nullptr;
        delete item;
        return;
    }
}

void PreparePseudoItems(GameObject& game) {
    gCellFillerItem.itemType = game.ItemTypeFor(kTypeCellFiller);
    gCellFillerItem.saveSerial = kCellFillerSerial;
    gPsiAttackItem.itemType = game.ItemTypeFor(kTypePsiAttack);
    gMeleeItem.itemType = game.ItemTypeFor(kTypeMeleeAttack);
}
