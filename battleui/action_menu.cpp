// The action menu of a hand's item: what each of its rows offers, at what
// accuracy and for how many time units. The alien side prices its own
// actions with the same menu.
#include <cstddef>

#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/unit.h"
#include "battleui/frame_renderer.h"

namespace {

enum ActionRow : int32_t {
    kRowAuto = 0,
    kRowSnap = 1,
    kRowAimed = 2,
    kRowPrime = 3,
    kRowPsiPanic = 4,
    kRowMindControl = 5,
    kRowStun = 6,
    kRowGuided = 7,
    kRowUseItem = 8,
    kRowUseOnSelf = 9,
    kRowThrow = 10,
};

constexpr int32_t kPrimePercent = 20;
constexpr int32_t kStunPercent = 40;
constexpr int32_t kScanPercent = 40;
constexpr int32_t kMedicalPercent = 80;
constexpr int32_t kThrowPercent = 35;

}  // namespace

void GameObject::BuildActionMenu() {
    actionTuCost = {};
    actionAccuracy = {};
    const Unit* unit = selectedUnit;
    const BattleItem* item = actionItem;
    if (unit && item) {
        const ItemType& type = item->Type();
        const uint32_t id = type.itemNumber;
        const int32_t maxTu = unit->maxTimeUnits;
        auto offer = [&](int32_t row, int32_t accuracy, int32_t percent) {
            if (accuracy == 0) return;
            actionAccuracy[static_cast<size_t>(row)] = accuracy;
            actionTuCost[static_cast<size_t>(row)] = percent * maxTu / 100;
        };
        if (!IsGuidedLauncher(id)) {
            for (int32_t mode = kFireAuto; mode <= kFireAimed; ++mode) {
                const auto m = static_cast<size_t>(mode);
                offer(mode, static_cast<int32_t>(unit->firingAccuracy * type.accuracy[m] * 0.01), type.timeCost[m]);
            }
        }
        if (type.IsGrenade() && !item->primed) offer(kRowPrime, 1, kPrimePercent);
        if (id == kItemPsiAmplifier) {
            offer(kRowPsiPanic, 1, kPsiPanicTimePercent);
            offer(kRowMindControl, 1, kMindControlTimePercent);
        }
        if (id == kItemStunRod) offer(kRowStun, 1, kStunPercent);
        if (IsGuidedLauncher(id)) offer(kRowGuided, 1, type.timeCost[kFireAimed]);
        if (id == kItemScanner || id == kItemProbe) offer(kRowUseItem, 1, kScanPercent);
        if (id == kItemMedicalKit) {
            offer(kRowUseItem, 1, kMedicalPercent);
            offer(kRowUseOnSelf, 1, kMedicalPercent);
        }
        // The player's tanks keep their weapons mounted; an alien of any
        // kind may throw.
        const bool tank = unit->IsPlayerSide() && unit->unitType > kLastSoldierType;
        if (CanBeThrown(id) && !tank) offer(kRowThrow, unit->throwingAccuracy, kThrowPercent);
    }
}

// Both come with the action menu's own code; until then they draw nothing.
void FrameRenderer::DrawActionMenu() {}
void FrameRenderer::DrawPrimeTimer() {}
