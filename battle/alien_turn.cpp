// The alien side's decisions: one step finds the first alien with something
// left to do and queues one action for it (panic, a psi attack through
// another alien, a grenade, a shot, a melee blow, a random turn or a walk to
// a route node). The queue plays it and steps the turn controller again.
#include <algorithm>
#include <cmath>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/path_search.h"
#include "battle/route_node.h"
#include "battle/route_table.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/vision.h"
#include "platform/random.h"
#include "platform/tile_part.h"

namespace {

// StepAlienAi ends the turn of an alien below this value, while OtherPsiAlien asks for strictly
// more: at exactly 15 an alien still acts for itself but is not picked as a proxy.
constexpr int32_t kMinActingTimeUnits = 15;
constexpr int32_t kPanicMorale = 20;
constexpr int32_t kPsiTries = 3;
constexpr int32_t kPsiChance = 5;
constexpr int32_t kPsiPanicMode = 4;
constexpr int32_t kMindControlMode = 5;
constexpr int32_t kSnapMode = 1;
constexpr int32_t kGuidedMode = 7;
constexpr int32_t kThrowMode = 10;
constexpr int32_t kMeleeMode = 12;
constexpr int32_t kGrenadeChance = 3;
constexpr int32_t kGrenadeReach = 10;
constexpr int32_t kGuidedMinDistance = 10;
constexpr int32_t kMeleeTries = 3;
constexpr int32_t kMeleeReach = 2;
constexpr int32_t kTallContentHeight = -16;
constexpr double kNodeReach = 30.0;
// The count is raised before it is compared, so the eleventh failed walk ends the alien's turn.
constexpr int32_t kMaxFailedWalks = 10;
constexpr int32_t kRankStaysPutA = 4;
constexpr int32_t kRankStaysPutB = 8;

enum class Outcome {
    kNothing,    // the next alien is considered
    kActed,      // acts again at the next step while its time units last
    kActedDone,  // its turn is over
    kByProxy,    // another alien acted for it
};

bool IsWeapon(const BattleItem* item) {
    if (!item) return false;
    const ItemType& t = item->Type();
    return !t.IsClip() && t.category <= kCategoryRocket;
}

// Levels are ignored and the fraction is cut off: a diagonal neighbour is 1.41 away and counts as
// 1, an offset of 1 and 2 is 2.23 and counts as 2.
int32_t TileDistance(const Tile& a, const Tile& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

// Only the seen units the list really holds are drawn from.
Unit* RandomSeenUnit(const Unit& a) {
    const int32_t n = std::min<int32_t>(a.seenCount, kMaxSeenUnits);
    if (n <= 0) return nullptr;
    return a.seen[static_cast<size_t>(Random(n))];
}

// The first match in list order wins. aiDone is not looked at, so an alien whose own turn is over
// can still be the proxy.
Unit* OtherPsiAlien(const Unit& spotter) {
    GameObject& g = gGame;
    for (int32_t i = 0; i < std::min<int32_t>(g.alienCount, kMaxSideUnits); ++i) {
        Unit* u = g.alienUnits[static_cast<size_t>(i)];
        if (u && u != &spotter && u->psiCapable && u->timeUnits > kMinActingTimeUnits) return u;
    }
    return nullptr;
}

void SetImpactTile(const Tile& t) {
    GameObject& g = gGame;
    g.impactTileX = t.x;
    g.impactTileY = t.y;
    g.impactTileLevel = t.level;
}

// The spotter supplies the target and another alien makes the attack. The dice are rolled only
// once a target has passed, and true means that the attack is queued.
bool TryPsi(Unit& spotter) {
    GameObject& g = gGame;
    Unit* target = nullptr;
    for (int32_t k = 0; k < kPsiTries; ++k) {
        target = RandomSeenUnit(spotter);
        if (target && !target->IsLarge()) break;
    }
    // After three draws the loop may still hold a large unit or null, so both are tested again
    // here. A civilian is not drawn again; it ends the try.
    if (!target || !target->tile || target->IsLarge() || target->IsCivilian()) return false;
    if (Random(kPsiChance) != 0) return false;
    Unit* psi = OtherPsiAlien(spotter);
    if (!psi) return false;
    g.selectedUnit = psi;
    g.actionItem = &gPsiAttackItem;
    g.actionMode = Random(2) != 0 ? kMindControlMode : kPsiPanicMode;
    g.waypointCount = 0;
    SetImpactTile(*target->tile);
    psi->QueueCloseAction(target, &gPsiAttackItem, 0, g.actionMode);
    // The price is half of what the proxy has left. By this halving alone, 60 falls to 30 and then
    // to 15, at which OtherPsiAlien no longer picks it.
    psi->timeUnits = static_cast<uint16_t>(psi->timeUnits / 2);
    return true;
}

// A grenade from the first pack cell goes into the free hand B and is
// thrown with the shortest fuse.
bool TryGrenade(Unit& a, const Unit& target, int32_t distance) {
    GameObject& g = gGame;
    if (Random(kGrenadeChance) != 0) return false;
    BattleItem* grenade = a.backpackItems[0];
    if (distance > kGrenadeReach || !grenade || !grenade->Type().IsGrenade() || a.unitType <= kLastSoldierType)
        return false;
    // A full hand B would lose its item.
    if (a.handB) return false;
    a.backpackItems[0] = nullptr;
    a.handB = grenade;
    a.UpdatePose();
    // The action item is set before the menu is built, because the throw below is priced from the
    // menu's actionTuCost and actionAccuracy.
    g.actionItem = grenade;
    g.BuildActionMenu();
    grenade->primed = 1;
    grenade->fuse = 0;
    g.actionMode = kThrowMode;
    a.QueueThrow(grenade, target.tile->x, target.tile->y, target.tile->level, g.actionTuCost[kThrowMode],
                 g.actionAccuracy[kThrowMode]);
    return true;
}

// Types above the last soldier type use hand A unchecked, even when it is empty. The others prefer
// a weapon in hand B, then one in hand A; null means no shot.
BattleItem* ChooseWeapon(const Unit& a) {
    if (a.unitType > kLastSoldierType) return a.handA;
    if (IsWeapon(a.handB)) return a.handB;
    return IsWeapon(a.handA) ? a.handA : nullptr;
}

// Snap fire, or a guided shot at a distant target, paid at two thirds of
// the menu's price.
bool TryShot(TurnController& tc, Unit& a, const Unit& target, int32_t distance) {
    GameObject& g = gGame;
    BattleItem* weapon = ChooseWeapon(a);
    if (!weapon) return false;
    g.actionItem = weapon;
    g.BuildActionMenu();
    if (!tc.AutoReload(weapon, a)) return false;
    int32_t mode = kSnapMode;
    // The guided launcher has no snap fire to fall back on: a civilian, or a target closer than 10
    // tiles, means no shot at all.
    if (weapon->Type().itemNumber == kItemGuidedLauncher) {
        if (target.IsCivilian() || distance < kGuidedMinDistance) return false;
        mode = kGuidedMode;
    }
    const int32_t cost = g.actionTuCost[static_cast<size_t>(mode)];
    // This asks for two thirds of the price plus 8. At a menu cost of 30 the alien needs 28 time
    // units (84 against 84), pays 20 and keeps 8.
    if (3 * a.timeUnits < 2 * cost + 24) return false;
    const Tile& t = *target.tile;
    if (mode == kGuidedMode) {
        g.waypointCount = 1;
        g.waypoints[0] = target.tile;
        g.shotCount = 1;
    }
    g.actionMode = mode;
    a.QueueShot(weapon, mode, t.x, t.y, t.level, 2 * cost / 3, g.actionAccuracy[static_cast<size_t>(mode)]);
    return true;
}

// The smallest distance from any of the alien's tiles to the target tile.
int32_t MeleeDistance(const Unit& a, const Tile& target) {
    GameObject& g = gGame;
    int32_t best = TileDistance(*a.tile, target);
    if (a.IsLarge()) {
        // Together with its own tile these offsets cover the two by two tiles of a large unit.
        // Tiles beyond the map come back null and are passed over.
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            if (const Tile* t = g.TileAt(a.tile->x + dx, a.tile->y + dy, a.tile->level))
                best = std::min(best, TileDistance(*t, target));
    }
    return best;
}

bool IsMeleeVictim(const Unit* u) { return u && u->InPlay() && (u->IsPlayerSide() || u->IsCivilian()); }

// Each draw tries three things in order: a blow at the drawn unit, a blow at a victim on a
// neighbouring tile, a walk to the drawn unit. The first that can be queued ends the search.
Outcome TryMelee(Unit& a) {
    GameObject& g = gGame;
    for (int32_t k = 0; k < kMeleeTries; ++k) {
        Unit* target = RandomSeenUnit(a);
        if (!target || !target->tile) continue;
        const DirectionStep& ahead = gDirections[static_cast<size_t>(a.facing % kFacingCount)];
        // The tile straight ahead is preferred when the target occupies it, as a large target can
        // stand there while its own tile is further off.
        Tile* targetTile = g.TileAt(a.tile->x + ahead.dx, a.tile->y + ahead.dy, target->tile->level);
        if (!targetTile || targetTile->occupant != target) targetTile = target->tile;
        if (MeleeDistance(a, *targetTile) < kMeleeReach) {
            // With no time units left, the alien is marked done at the next step of StepAlienAi.
            a.timeUnits = 0;
            SetImpactTile(*targetTile);
            a.QueueCloseAction(target, &gMeleeItem, 0, kMeleeMode);
            return Outcome::kActed;
        }
        const TilePart* content = a.tile->Content();
        // An alien raised by content with a height offset of -16 or less looks for its neighbours
        // one level up.
        const int32_t level = a.tile->level + (content && content->heightOffset <= kTallContentHeight ? 1 : 0);
        for (int32_t d = 0; d < kFacingCount; ++d) {
            const DirectionStep& step = gDirections[static_cast<size_t>(d)];
            Tile* n = g.TileAt(a.tile->x + step.dx, a.tile->y + step.dy, level);
            if (!n || !IsMeleeVictim(n->occupant) || n->occupant == &a) continue;
            // The turn is queued before the blow, since the queue plays its entries in order.
            a.QueueTurnTowards(n->x, n->y);
            SetImpactTile(*n);
            a.QueueCloseAction(n->occupant, &gMeleeItem, 0, kMeleeMode);
            return Outcome::kActed;
        }
        const Tile& walkTo = *target->tile;
        if (g.WalkSelectedUnitTo(walkTo.x, walkTo.y, walkTo.level, 0)) return Outcome::kActed;
    }
    return Outcome::kNothing;
}

Outcome TryRandomTurn(Unit& a) {
    const bool staysPut = a.rank == kRankStaysPutA || a.rank == kRankStaysPutB;
    // The two ranks turn five times in six, the others once in three.
    const bool turns = staysPut ? Random(6) != 1 : Random(3) == 0;
    if (!turns) return Outcome::kNothing;
    a.QueueRandomTurn();
    return Outcome::kActedDone;
}

// A walk to a route node within reach that suits the alien, tried from a
// random node onwards. Without nodes there is nowhere to go.
Outcome TryNodeWalk(TurnController& tc, Unit& a) {
    GameObject& g = gGame;
    const RouteTable* table = gRouteTable;
    if (!table) return Outcome::kNothing;
    const int32_t count = std::min<int32_t>(table->nodeCount, kMaxRouteNodes);
    if (count <= 0) return Outcome::kNothing;
    const int32_t start = Random(count);
    int32_t failed = 0;
    // k runs from 1 to count, so each index comes up once and the starting one last: with 5 nodes
    // and start 3 the order is 4, 0, 1, 2, 3.
    for (int32_t k = 1; k <= count; ++k) {
        const RouteNode* node = table->Node((start + k) % count);
        if (!node) continue;
        const double dx = node->x - a.tile->x;
        const double dy = node->y - a.tile->y;
        if (std::sqrt(dx * dx + dy * dy) > kNodeReach || !tc.NodeFitsUnit(a, *node)) continue;
        g.selectedUnit = &a;
        if (g.WalkSelectedUnitTo(node->x, node->y, node->level, 1)) return Outcome::kActed;
        if (++failed > kMaxFailedWalks) return Outcome::kActedDone;
    }
    return Outcome::kNothing;
}

// Vision is refreshed first because the choices below read the seen list. Panic comes before any
// attack; an alien that sees nobody, or whose attacks all fail, falls through to the random turn
// and the walk.
Outcome Decide(TurnController& tc, Unit& a) {
    GameObject& g = gGame;
    UpdateVision(a);
    if (tc.cameraUnit && tc.cameraUnit != &a) tc.cameraUnit = nullptr;
    if (a.unitType > kLastSoldierType && a.morale < kPanicMorale) {
        g.selectedUnit = &a;
        a.Panic();
        return Outcome::kActedDone;
    }
    if (a.seenCount > 0) {
        if (TryPsi(a)) return Outcome::kByProxy;
        g.selectedUnit = &a;
        if (!a.HasTypeFlag(kTypeFlagMelee)) {
            const Unit* target = RandomSeenUnit(a);
            if (target && target->tile) {
                const int32_t d = TileDistance(*a.tile, *target->tile);
                if (TryGrenade(a, *target, d)) return Outcome::kActedDone;
                if (TryShot(tc, a, *target, d)) return Outcome::kActed;
            }
        } else if (TryMelee(a) == Outcome::kActed) {
            return Outcome::kActed;
        }
    }
    if (TryRandomTurn(a) == Outcome::kActedDone) return Outcome::kActedDone;
    return TryNodeWalk(tc, a);
}

}  // namespace

// Makes at most one decision a call. An alien that finds nothing to do is passed over without
// being marked done, so it is asked again at the next step; the turn ends when a pass over the
// list yields no action.
void TurnController::StepAlienAi() {
    GameObject& g = gGame;
    acted = 0;
    // An alien whose last action spent none of its time units would only
    // do it again: its turn is over.
    if (lastActor && lastActor->timeUnits == lastActorTimeUnits) lastActor->aiDone = 1;
    lastActor = nullptr;
    if (++alienSteps > kMaxAlienStepsPerTurn) {
        stepCapReached = 1;
        EndAlienTurn();
        return;
    }
    for (int32_t i = 0; i < std::min<int32_t>(g.alienCount, kMaxSideUnits); ++i) {
        Unit* a = g.alienUnits[static_cast<size_t>(i)];
        if (!a || a->aiDone) continue;
        if (a->timeUnits < kMinActingTimeUnits || !a->tile) {
            a->aiDone = 1;
            continue;
        }
        const Outcome outcome = Decide(*this, *a);
        if (outcome == Outcome::kNothing) continue;
        acted = 1;
        if (outcome == Outcome::kActedDone) a->aiDone = 1;
        if (outcome == Outcome::kActed) {
            // Only kActed is remembered for the check above. A proxy attack neither ends the
            // spotter's turn nor records it, so the spotter may decide again.
            lastActor = a;
            lastActorTimeUnits = a->timeUnits;
        }
        break;
    }
    state = kAlienAiStepping;
    if (!acted) EndAlienTurn();
    if (gActionQueue) gActionQueue->Start();
}
