#include "battleui/inventory.h"

#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/inventory_moves.h"
#include "battle/unit.h"
#include "battle/unit_tables.h"
#include "battle/vision.h"
#include "battleui/battle_controls.h"
#include "battleui/battle_view.h"
#include "battleui/screen_state.h"
#include "platform/sound.h"

namespace {

constexpr int32_t kSoundScreen = 16;
// A pen point off every cell, the ground strip and the unload area.
constexpr int32_t kNowhere = -1000;

}  // namespace

void OpenInventory() {
    GameObject& g = gGame;
    if (g.battleReady) PlaySoundEffect(kSoundScreen);
    Unit* u = g.selectedUnit;
    if (g.playerUnitCount == 0 || !u || u->unitType > kLastSoldierType) return;
    g.groundFilter = kGroundFilterAll;
    g.groundScroll = 0;
    g.BuildGroundList();
    g.mapActionMode = 0;
    u->ComputeCarriedWeight();
    g.screenState = kInventory;
}

void CloseInventory() {
    GameObject& g = gGame;
    // An item still held by the pen goes back where it came from.
    if (g.carrying && g.carriedItem && !g.forcenodrag) DropCarriedItemAt(kNowhere, kNowhere);
    if (g.equipmentPhase) {
        StoreSquadLayouts(g);
        g.equipmentPhase = 0;
        DeployMissionUnits();
        CentreOnSelectedUnit();
        ComputeLighting(g);
        UpdatePlayerVision(g);
    }
    if (Unit* u = g.selectedUnit) {
        PairHands(g, *u);
        u->ComputeCarriedWeight();
    }
    g.carriedItem = nullptr;
    g.carrying = 0;
    g.screenState = kMapView;
}

void DropInventoryItem() { DropCarriedItemAt(gBattleControls.lastPenX, gBattleControls.lastPenY); }
