// The action menu of a hand's item: what each of its rows offers, at what
// accuracy and for how many time units, and what a tap on a row, a fuse key
// or the launch button does. The alien side prices its own actions with the
// same menu.
#include "battleui/action_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/path_search.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "battleui/screen_state.h"
#include "platform/game_data.h"
#include "platform/sound.h"
#include "platform/surface.h"
#include "platform/text.h"

namespace {

// The values index actionTuCost, actionAccuracy, gActionNames and the row buttons, so renumbering
// a row means changing all of them. The first three must also stay equal to the fire modes
// kFireAuto to kFireAimed, because BuildActionMenu passes a mode straight in as a row.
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

// Percentages of the unit's maximum time units, not of what it has left. With a maximum of 54,
// priming costs 20 * 54 / 100 = 10, the fraction dropped.
constexpr int32_t kPrimePercent = 20;
constexpr int32_t kStunPercent = 40;
constexpr int32_t kScanPercent = 40;
constexpr int32_t kMedicalPercent = 80;
constexpr int32_t kThrowPercent = 35;

constexpr int32_t kFuseKeySize = 23;
constexpr int16_t kMenuRowX = 27;
constexpr int32_t kMenuTopY = 67;
constexpr int32_t kMenuRowStep = 23;
constexpr int32_t kFuseTitleY = 100;
constexpr int32_t kChoiceSound = 17;
constexpr int32_t kLaunchSound = 16;
constexpr int32_t kAutoShots = 3;
constexpr int32_t kLongestFuse = 8;
constexpr double kScannerReach = 9.0;

// Map action modes the rows leave behind them.
constexpr uint8_t kModeSelectOrWalk = 0;
constexpr uint8_t kModeWaypoints = 3;
constexpr uint8_t kModeTargetUnit = 4;

// Indexes into gTexts. A name with a trailing 2 is the second half of a message and is pushed
// right after the first.
enum ActionMenuText : int32_t {
    kTextNoTimeUnits = 1,
    kTextEmptyWeapon = 6,
    kTextNoPatient = 9,
    kTextNoPatient2 = 10,
    kTextNothingToTreat = 11,
    kTextNothingToTreat2 = 12,
    kTextNobodyToStun = 35,
    kTextNobodyToStun2 = 36,
    kTextSetFuse = 5,
    kTextAccuracyLabel = 389,
    kTextCostLabel = 390,
};

// A label text followed by a number, as the menu's columns show them.
void DrawLabelledNumber(int32_t x, int32_t y, int32_t labelId, int32_t value) {
    const char* label = gTexts[static_cast<size_t>(labelId)].data();
    DrawText(x, y, label);
    std::array<char, 16> digits{};
    std::snprintf(digits.data(), digits.size(), "%d", value);
    DrawText(x + GetTextWidth(label), y, digits.data());
}

void Say(int32_t textId) {
    // An id outside the table is dropped silently instead of reading past gTexts.
    if (textId >= 0 && textId < kTextSlots) gGame.PushStatusMessage(gTexts[static_cast<size_t>(textId)].data(), false);
}

// Valid only for the unit and item BuildActionMenu last ran for; a row it did not offer costs 0.
int32_t Cost(int32_t row) { return gGame.actionTuCost[static_cast<size_t>(row)]; }

// Having exactly the cost is enough.
bool ShortOfTime(const Unit& u, int32_t row) { return u.timeUnits < Cost(row); }

void Pay(Unit& u, int32_t cost) {
    // The inner max turns a negative cost into 0, so paying never adds time. The outer one stops
    // at 0 before the cast to 16 bits: 10 units less a cost of 13 leave 0, where a bare cast would
    // wrap to 65533.
    u.timeUnits = static_cast<uint16_t>(std::max<int32_t>(0, u.timeUnits - std::max<int32_t>(0, cost)));
}

// The unit the menu is for; a row does nothing without it or the item.
Unit* MenuUnit() { return gGame.actionItem ? gGame.selectedUnit : nullptr; }

// Every row's tap sounds and chooses the row first.
Unit* ChooseRow(int32_t row) {
    PlaySoundEffect(kChoiceSound);
    // A non-null result also promises that gGame.actionItem is set, which is why the callers
    // dereference it without a test of their own.
    Unit* u = MenuUnit();
    if (u) gGame.actionMode = row;
    return u;
}

// A refusal leaves no row chosen, so the router sets no map mode.
void Refuse() {
    gGame.actionMode = kNoActionMode;
    gGame.mapActionMode = kModeSelectOrWalk;
    gGame.shotCount = 0;
}

// Zero rounds alone is not enough, since an item that uses no ammunition may hold none and still
// work.
bool IsEmptyWeapon(const BattleItem& item) { return item.rounds == 0 && item.Type().UsesAmmunition(); }

// The unit on the tile the unit faces, if one is there in play.
Unit* FacedUnit(const Unit& u) {
    if (!u.tile) return nullptr;
    const DirectionStep& d = gDirections[static_cast<size_t>(u.facing % kFacingCount)];
    // The neighbour is looked up on the unit's own level, so somebody one level up or down is not
    // faced. The result is tested for null before use.
    const Tile* t = gGame.TileAt(u.tile->x + d.dx, u.tile->y + d.dy, u.tile->level);
    return t && t->HasActiveUnit() ? t->occupant : nullptr;
}

// The target tile goes into the game object and the action into the actor's queue before Start
// runs. The cost is handed over with the action, not deducted here.
void QueueCloseActionOn(Unit& actor, Unit& target, const Tile& at, int32_t row) {
    if (!gActionQueue) return;
    gGame.closeTargetX = at.x;
    gGame.closeTargetY = at.y;
    gGame.closeTargetLevel = at.level;
    actor.QueueCloseAction(&target, gGame.actionItem, Cost(row), row);
    gActionQueue->Start();
}

// All four conditions must hold, so any one ailment allows treatment. At full health 40, morale
// 100 and no wounds, a stun of 20 is nothing to treat but 21 is; the half is an integer division.
bool NothingToTreat(const Unit& u) {
    return u.fatalWounds == 0 && u.health >= u.maxHealth && u.morale >= 100 && u.stun <= u.health / 2;
}

// Shared by the three ordinary fire modes. It only records the row and the number of shots; time
// units are neither checked nor paid here, and the map mode is left to the router.
void FireRow(int32_t row, int32_t shots) {
    if (!ChooseRow(row)) return;
    if (IsEmptyWeapon(*gGame.actionItem)) {
        Say(kTextEmptyWeapon);
        Refuse();
        return;
    }
    gGame.shotCount = shots;
}

// The screen goes back to the map before the time check, so the menu closes whether the row is
// refused or goes on to pick a target. Nothing is paid at this point.
void PsiRow(int32_t row) {
    Unit* u = ChooseRow(row);
    if (!u) return;
    gGame.shotCount = 0;
    gGame.screenState = kMapView;
    if (ShortOfTime(*u, row)) {
        Refuse();
        Say(kTextNoTimeUnits);
        return;
    }
    gGame.mapActionMode = kModeTargetUnit;
}

// Writes the mark of each listed unit on both sides, 0 as well as 1, so a new scan also wipes the
// marks of the last one. A unit without a tile gets 0.
void MarkScanner(const Unit& scanner) {
    GameObject& g = gGame;
    auto mark = [&](Unit* v) {
        if (!v) return;
        bool near = false;
        if (v->tile && scanner.tile) {
            // Only the horizontal distance counts, not the level. An offset of 6 and 6 gives about
            // 8.5 and is in reach; 9 and 1 gives about 9.06 and is not.
            const double dx = v->tile->x - scanner.tile->x;
            const double dy = v->tile->y - scanner.tile->y;
            near = std::sqrt(dx * dx + dy * dy) <= kScannerReach;
        }
        v->scannerMark = near ? 1 : 0;
    };
    for (int32_t i = 0; i < std::min<int32_t>(g.alienCount, kMaxSideUnits); ++i) mark(g.alienUnits[static_cast<size_t>(i)]);
    for (int32_t i = 0; i < std::min<int32_t>(g.playerUnitCount, kMaxSideUnits); ++i)
        mark(g.playerUnits[static_cast<size_t>(i)]);
}

// The patient: whoever the medic faces, else an unconscious soldier lying
// on the medic's own tile.
void UseMedicalKit(Unit& medic) {
    GameObject& g = gGame;
    Unit* patient = FacedUnit(medic);
    // Settled before the search below, so a faced alien or large unit ends in a refusal and does
    // not fall through to a soldier lying underfoot.
    const bool unfit = patient && (!patient->IsPlayerSide() || patient->IsLarge());
    if (!patient) {
        for (int32_t i = 0; i < std::clamp<int32_t>(g.downCount, 0, kMaxDownUnits); ++i) {
            Unit* d = g.downUnits[static_cast<size_t>(i)];
            // The health test leaves out the dead, as the list is not limited here to units that
            // are still alive.
            if (d && d->tile == medic.tile && !d->IsLarge() && d->IsSoldier() && d->health > 0) {
                patient = d;
                break;
            }
        }
    }
    if (!patient || unfit) {
        Say(kTextNoPatient);
        Say(kTextNoPatient2);
        return;
    }
    if (NothingToTreat(*patient)) {
        Say(kTextNothingToTreat);
        Say(kTextNothingToTreat2);
        return;
    }
    QueueCloseActionOn(medic, *patient, patient->tile ? *patient->tile : *medic.tile, kRowUseItem);
}

}  // namespace

// Rebuilds costs, accuracies and button states from the selected unit and item. Both arrays are
// cleared first, so without a unit or an item every row ends up disabled.
void GameObject::BuildActionMenu() {
    actionTuCost = {};
    actionAccuracy = {};
    const Unit* unit = selectedUnit;
    const BattleItem* item = actionItem;
    if (unit && item) {
        const ItemType& type = item->Type();
        const uint32_t id = type.itemNumber;
        const int32_t maxTu = unit->maxTimeUnits;
        // A non-zero accuracy is what marks a row as offered, so rows without a real accuracy pass
        // 1. The cost rounds down: 25 percent of 54 is 13.
        auto offer = [&](int32_t row, int32_t accuracy, int32_t percent) {
            if (accuracy == 0) return;
            actionAccuracy[static_cast<size_t>(row)] = accuracy;
            actionTuCost[static_cast<size_t>(row)] = percent * maxTu / 100;
        };
        if (!IsGuidedLauncher(id)) {
            for (int32_t mode = kFireAuto; mode <= kFireAimed; ++mode) {
                const auto m = static_cast<size_t>(mode);
                // The product is truncated: a firing accuracy of 55 with a weapon accuracy of 75
                // gives 41. A result below 1 becomes 0 and hides the mode.
                offer(mode, static_cast<int32_t>(unit->firingAccuracy * type.accuracy[m] * 0.01), type.timeCost[m]);
            }
        }
        // A grenade that is already primed loses this row, and with it the row's cost.
        if (type.IsGrenade() && !item->primed) offer(kRowPrime, 1, kPrimePercent);
        if (id == kItemPsiAmplifier) {
            offer(kRowPsiPanic, 1, kPsiPanicTimePercent);
            offer(kRowMindControl, 1, kMindControlTimePercent);
        }
        if (id == kItemStunRod) offer(kRowStun, 1, kStunPercent);
        // A guided launcher skips the three fire modes above and gets this single row, priced as
        // its aimed shot.
        if (IsGuidedLauncher(id)) offer(kRowGuided, 1, type.timeCost[kFireAimed]);
        if (id == kItemScanner || id == kItemProbe) offer(kRowUseItem, 1, kScanPercent);
        if (id == kItemMedicalKit) {
            offer(kRowUseItem, 1, kMedicalPercent);
            offer(kRowUseOnSelf, 1, kMedicalPercent);
        }
        // The player's tanks keep their weapons mounted; an alien of any
        // kind may throw.
        const bool tank = unit->IsPlayerSide() && !unit->IsSoldier();
        if (CanBeThrown(id) && !tank) offer(kRowThrow, unit->throwingAccuracy, kThrowPercent);
    }
    for (int32_t row = 0; row < kActionRows; ++row)
        gBattleControls.At(kActionRowsFirst + row).enabled = actionAccuracy[static_cast<size_t>(row)] != 0;
}

void OnActionAuto() { FireRow(kRowAuto, kAutoShots); }
void OnActionSnap() { FireRow(kRowSnap, 1); }
void OnActionAimed() { FireRow(kRowAimed, 1); }

void OnActionPrime() {
    GameObject& g = gGame;
    Unit* u = ChooseRow(kRowPrime);
    if (!u) return;
    g.mapActionMode = kModeSelectOrWalk;
    g.shotCount = 0;
    // Time is checked before the fuse screen opens, because OnFuseKey pays without checking again.
    if (ShortOfTime(*u, kRowPrime)) {
        Say(kTextNoTimeUnits);
        g.screenState = kMapView;
        g.actionMode = kNoActionMode;
        return;
    }
    // A flare needs no fuse: it is primed and paid for at once.
    if (g.actionItem->Type().itemNumber == kItemFlare) {
        g.actionItem->primed = 1;
        // Must be paid before the menu is rebuilt: a primed item is no longer offered the prime
        // row, so its cost would read 0.
        Pay(*u, Cost(kRowPrime));
        g.screenState = kMapView;
        return;
    }
    g.screenState = kPrimeTimer;
}

void OnActionPsiPanic() { PsiRow(kRowPsiPanic); }
void OnActionMindControl() { PsiRow(kRowMindControl); }

void OnActionStun() {
    Unit* u = ChooseRow(kRowStun);
    if (!u) return;
    // Short of time: one message here, and no row left for the router to
    // refuse a second time.
    if (ShortOfTime(*u, kRowStun)) {
        Say(kTextNoTimeUnits);
        Refuse();
        return;
    }
    Unit* target = FacedUnit(*u);
    // Large units cannot be stunned this way, and the tile is tested because it is dereferenced
    // for the queued action.
    if (!target || target->IsLarge() || !target->tile) {
        Say(kTextNobodyToStun);
        Say(kTextNobodyToStun2);
        return;
    }
    QueueCloseActionOn(*u, *target, *target->tile, kRowStun);
}

void OnActionGuided() {
    GameObject& g = gGame;
    if (!ChooseRow(kRowGuided)) return;
    if (IsEmptyWeapon(*g.actionItem)) {
        Say(kTextEmptyWeapon);
        Refuse();
        return;
    }
    g.MoveCursorTo(g.cursorX, g.cursorY);
    // Starts an empty route, so waypoints of an earlier aim are not flown.
    g.waypointCount = 0;
    g.mapActionMode = kModeWaypoints;
}

void OnActionUseItem() {
    GameObject& g = gGame;
    Unit* u = ChooseRow(kRowUseItem);
    if (!u) return;
    // Set first for every outcome; only a successful scan replaces it with the scanner screen
    // below.
    g.screenState = kMapView;
    const uint32_t id = g.actionItem->Type().itemNumber;
    if (id != kItemScanner && id != kItemMedicalKit && id != kItemProbe) return;
    if (ShortOfTime(*u, kRowUseItem)) {
        Say(kTextNoTimeUnits);
        return;
    }
    if (id == kItemScanner) {
        // The scan takes effect at once and is paid here. The medical kit passes its cost on with
        // the queued action, and the probe first needs a target from the map.
        Pay(*u, Cost(kRowUseItem));
        MarkScanner(*u);
        g.screenState = kScanner;
    } else if (id == kItemMedicalKit) {
        UseMedicalKit(*u);
    } else {
        g.mapActionMode = kModeTargetUnit;
    }
}

void OnActionUseOnSelf() {
    Unit* u = ChooseRow(kRowUseOnSelf);
    if (!u) return;
    gGame.screenState = kMapView;
    if (NothingToTreat(*u)) {
        Say(kTextNothingToTreat);
        Say(kTextNothingToTreat2);
        return;
    }
    // The unit is both actor and target, so neither its facing nor the units lying on its tile
    // matter.
    if (u->tile) QueueCloseActionOn(*u, *u, *u->tile, kRowUseOnSelf);
}

// Choosing the row is all that happens here; no target is set and nothing is paid.
void OnActionThrow() { ChooseRow(kRowThrow); }

void OnFuseKey(int32_t value) {
    PlaySoundEffect(kChoiceSound);
    Unit* u = MenuUnit();
    if (!u) return;
    gGame.actionItem->primed = 1;
    // Clamped before the narrowing cast, so 12 becomes 8 and a negative value becomes 0.
    gGame.actionItem->fuse = static_cast<uint8_t>(std::clamp<int32_t>(value, 0, kLongestFuse));
    Pay(*u, Cost(kRowPrime));
}

void FrameRenderer::DrawActionMenu() {
    GameObject& g = gGame;
    if (!g.actionItem) return;
    int32_t shown = 0;
    for (int32_t row = 0; row < kActionRows; ++row) {
        if (g.actionAccuracy[static_cast<size_t>(row)] == 0) continue;
        Button& b = gBattleControls.At(kActionRowsFirst + row);
        b.x = kMenuRowX;
        // The counter advances only for rows that are drawn, so the list has no gaps: auto, aimed
        // and throw alone land at 67, 90 and 113. The button itself is moved, not just its
        // picture.
        b.y = static_cast<int16_t>(kMenuTopY + kMenuRowStep * shown++);
        b.Draw();
        SetTextColours(26, 244, 252, 13, 122, 126);
        DrawText(b.x + 5, b.y + 3, gActionNames[static_cast<size_t>(row)].data());
        // The other rows carry the placeholder accuracy 1, which would mean nothing to the player.
        if (row <= kRowAimed || row == kRowThrow)
            DrawLabelledNumber(b.x + 85, b.y + 3, kTextAccuracyLabel, g.actionAccuracy[static_cast<size_t>(row)]);
        DrawLabelledNumber(b.x + 135, b.y + 3, kTextCostLabel, g.actionTuCost[static_cast<size_t>(row)]);
    }
}

void FrameRenderer::DrawPrimeTimer() {
    const char* title = gTexts[kTextSetFuse].data();
    SetTextColours(255, 255, 255, 10, 10, 10);
    DrawText((kBackBufferWidth - GetTextWidth(title)) / 2, kFuseTitleY, title);
    for (int32_t k = 0; k < kFuseKeyCount; ++k) {
        Button& b = gBattleControls.At(kFuseKeysFirst + k);
        b.Draw();
        // One character per key, which holds only while the keys stay within 0 to 9.
        const char digit[2] = {static_cast<char>('0' + k), '\0'};
        SetTextColours(26, 244, 252, 13, 122, 126);
        // Centres the digit on its key: a digit 5 wide starts (23 - 5) / 2 = 9 in.
        DrawText(b.x + (kFuseKeySize - GetTextWidth(digit)) / 2, b.y + 4, digit);
    }
}

// The launch fires one leg per waypoint: the shot count takes the waypoint
// count before the list is closed, so the shot still has its legs.
void OnLaunchButton() {
    GameObject& g = gGame;
    PlaySoundEffect(kLaunchSound);
    g.mapActionMode = kModeSelectOrWalk;
    if (gActionQueue) gActionQueue->guidedShotEnded = 0;
    if (gLaunchButton) gLaunchButton->enabled = 0;
    // The clamp keeps the loop below inside the waypoint array.
    const int32_t legs = std::clamp<int32_t>(g.waypointCount, 0, kMaxWaypoints);
    g.shotCount = legs;
    for (int32_t i = 0; i < legs; ++i)
        if (Tile* t = g.waypoints[static_cast<size_t>(i)]) t->flags &= static_cast<uint8_t>(~kTileWaypoint);
    g.waypointCount = 0;
    Unit* u = MenuUnit();
    // Still readable although the count is already 0, since closing the list leaves its entries in
    // place.
    const Tile* first = g.waypoints[0];
    if (!u || legs == 0 || !first || !gActionQueue) return;
    // The chosen row may be kNoActionMode or otherwise out of range, and it indexes the cost and
    // accuracy arrays next.
    const int32_t row = std::clamp<int32_t>(g.actionMode, 0, kActionRows - 1);
    // The shot is aimed at the first waypoint only; the remaining legs are carried by the shot
    // count set above. The cost travels with the shot and is not deducted here.
    u->QueueShot(g.actionItem, row, first->x, first->y, first->level, Cost(row),
                 g.actionAccuracy[static_cast<size_t>(row)]);
    gActionQueue->Start();
}
