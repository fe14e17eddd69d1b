// The inventory and the battle menu's screens beside the map view: a full
// inventory frame (every cell filled, four ground groups, an item on the
// pen), the options frame, the map frame with and without the message
// dialog, and one drop to the ground with its two rebuilds of the ground
// list under 255 items.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bases/base_record.h"
#include "bases/bases.h"
#include "bases/craft.h"
#include "battle/battle_item.h"
#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/inventory_cell.h"
#include "battle/inventory_moves.h"
#include "battle/item_type.h"
#include "battle/message_dialog.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/inventory.h"
#include "battleui/options_screen.h"
#include "battleui/screen_state.h"
#include "bench/demo_data.h"
#include "game/startup.h"
#include "host/host.h"
#include "platform/display.h"
#include "platform/game_data.h"
#include "platform/palette.h"
#include "platform/random.h"
#include "tests/support/headless_start.h"

namespace {

constexpr int kGrenade = 17;

void Boot() {
    testsupport::StartHeadless(testsupport::HeadlessOptions(), testsupport::kGlobals | testsupport::kDisplay);
    gGxDisplayProps.ffFormat = kDisplayFormat565;
    benchsupport::LoadDemoGameData();
    SeedRandom(7);
}

void ShutDown() {
    CloseBattle(1);
    UnloadGameData();
    DestroyGlobals();
    host::Stop();
}

// One soldier on the plane with a pistol, a carbine and its clips, grenades
// and a medkit along: every cell of the inventory filled.
void StartFullInventory() {
    GameObject& g = gGame;
    g.baseRecords[0] = new BaseRecord();
    gBases.baseCount = 1;
    auto* craft = new Craft();
    craft->docked = 1;
    g.craft[0] = craft;
    g.craftCount = 1;
    if (Unit* u = g.CreateUnit(0)) {
        u->craft = 0;
        u->strength = 250;
    }
    struct Stock { int type, count; };
    for (Stock s : {Stock{1, 1}, Stock{4, 1}, Stock{36, 4}, Stock{38, 4}, Stock{kGrenade, 40}, Stock{21, 2}})
        if (ItemType* t = g.FindItemType(s.type)) t->craftStock[0] = static_cast<uint16_t>(s.count);
    g.missionKind = 0;
    g.missionCraft = 0;
    g.terrain = 0;
    g.landedCraftType = 1;
    g.zavClass = 1;
    g.races = {9, 18, 23, 23};
    StartBattle(0);
    Unit* u = g.selectedUnit;
    Tile* tile = u->tile;
    for (const InventoryCell& c : gInventoryCells) {
        if (SlotItem(*u, c.section, c.column, c.row)) continue;
        for (BattleItem* item = tile->firstItem; item; item = item->next) {
            if (!IsItemOfType(item, kGrenade)) continue;
            tile->RemoveItem(item);
            WriteIntoCells(*u, c.section, c.column, c.row, item);
            break;
        }
    }
    g.BuildGroundList();
    // An item on the pen, in the middle of the screen.
    gBattleControls.lastPenX = 120;
    gBattleControls.lastPenY = 220;
    PickInventoryItemAt(gInventoryCells[16].x0 + 2, gInventoryCells[16].y0 + 2);
    LiftInventoryItem();
    g.carrying = 1;
}

void Frames(benchmark::State& state) {
    for (auto _ : state) gFrameRenderer.RenderFrame();
}

void BM_InventoryFrame(benchmark::State& state) {
    Boot();
    StartFullInventory();
    state.counters["groups"] = gGame.groundGroupCount;
    Frames(state);
    ShutDown();
}
BENCHMARK(BM_InventoryFrame)->Unit(benchmark::kMicrosecond);

void BM_MapViewFrame(benchmark::State& state) {
    Boot();
    StartFullInventory();
    CloseInventory();
    Frames(state);
    ShutDown();
}
BENCHMARK(BM_MapViewFrame)->Unit(benchmark::kMicrosecond);

void BM_MapViewFrameWithDialog(benchmark::State& state) {
    Boot();
    StartFullInventory();
    CloseInventory();
    gGame.OpenMessageDialog(170, 1069, 5, "YES", nullptr, "NO", nullptr);
    Frames(state);
    ShutDown();
}
BENCHMARK(BM_MapViewFrameWithDialog)->Unit(benchmark::kMicrosecond);

void BM_OptionsFrame(benchmark::State& state) {
    Boot();
    StartFullInventory();
    CloseInventory();
    SetOptionButtonsFromSettings();
    gScreenState = kOptions;
    Frames(state);
    ShutDown();
}
BENCHMARK(BM_OptionsFrame)->Unit(benchmark::kMicrosecond);

// A grenade from the ground dropped back onto it: the lift and the drop
// each rebuild the strip from the 255 items on the tile.
void BM_DropToGroundUnder255Items(benchmark::State& state) {
    Boot();
    StartFullInventory();
    GameObject& g = gGame;
    for (int n = 0; g.battleItemCount < kMaxBattleItems && n < kMaxBattleItems; ++n)
        if (BattleItem* item = NewBattleItem(g, 1 + n % 50)) g.selectedUnit->tile->AddItem(item);
    g.carriedItem = nullptr;
    g.carrying = 0;
    g.BuildGroundList();
    state.counters["groups"] = g.groundGroupCount;
    for (auto _ : state) {
        PickInventoryItemAt(kGroundStripX0 + 1, kGroundStripY0 + 1);
        LiftInventoryItem();
        DropCarriedItemAt(kGroundStripX0 + 60 - g.dragOffsetX - 10, kGroundStripY0 + 10 - g.dragOffsetY - 10);
    }
    ShutDown();
}
BENCHMARK(BM_DropToGroundUnder255Items)->Unit(benchmark::kMicrosecond);

}  // namespace
