// The cost of setting up the largest battles, from the mission parameters
// to a battle ready to play: a terror site (the map, 26 soldiers on the
// biggest craft with their equipment, up to 29 aliens and civilians) and an
// alien base (a squad of 26 on route nodes, up to 24 aliens). The squad's
// deployment after the equipment phase is measured on its own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bases/base_record.h"
#include "bases/bases.h"
#include "bases/craft.h"
#include "battle/battle_setup.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/unit.h"
#include "bench/demo_data.h"
#include "game/startup.h"
#include "host/host.h"
#include "platform/display.h"
#include "platform/game_data.h"
#include "platform/palette.h"
#include "platform/random.h"
#include "tests/support/headless_start.h"

namespace {

constexpr int kSquad = 26;

void Boot() {
    testsupport::StartHeadless(testsupport::HeadlessOptions(), testsupport::kGlobals);
    gGxDisplayProps.ffFormat = kDisplayFormat565;
    benchsupport::LoadDemoGameData();
}

void ShutDown() {
    CloseBattle(1);
    UnloadGameData();
    DestroyGlobals();
    host::Stop();
}

// A base with one craft and a full squad aboard it, with a load of
// weapons, clips and grenades.
void Campaign() {
    GameObject& g = gGame;
    auto* base = new BaseRecord();
    g.baseRecords[0] = base;
    gBases.baseCount = 1;
    auto* craft = new Craft();
    craft->docked = 1;
    g.craft[0] = craft;
    g.craftCount = 1;
    for (int i = 0; i < kSquad; ++i) {
        if (Unit* u = g.CreateUnit(0)) u->craft = 0;
    }
    struct Stock { int type, count; };
    for (Stock s : {Stock{6, 12}, Stock{39, 30}, Stock{1, 10}, Stock{36, 20}, Stock{7, 4}, Stock{40, 6},
                    Stock{41, 6}, Stock{17, 30}, Stock{15, 10}, Stock{21, 6}, Stock{20, 4}})
        if (ItemType* t = g.FindItemType(s.type)) t->craftStock[0] = static_cast<uint16_t>(s.count);
}

void Mission(uint8_t kind) {
    GameObject& g = gGame;
    g.missionKind = kind;
    g.missionCraft = 0;
    g.zavClass = 0;
    g.zavDamage = 0;
    g.night = 1;
    g.finalMission = 0;
    if (kind == 3) {
        g.terrain = kTerrainUrban;
        g.landedCraftType = 3;
        g.races = {10, 15, 19, 23};
    } else {
        g.terrain = kTerrainAlienBase;
        g.landedCraftType = 0;
        g.races = {12, 14, 23, 22};
    }
}

void StartLargest(benchmark::State& state, uint8_t kind) {
    Boot();
    SeedRandom(7);
    int64_t units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CloseBattle(1);
        Campaign();
        Mission(kind);
        state.ResumeTiming();
        StartBattle(0);
        units = gGame.playerUnitCount + gGame.alienCount;
    }
    state.counters["units"] = static_cast<double>(units);
    ShutDown();
}

void BM_StartTerrorSite(benchmark::State& state) { StartLargest(state, 3); }
BENCHMARK(BM_StartTerrorSite)->Unit(benchmark::kMillisecond);

void BM_StartAlienBase(benchmark::State& state) { StartLargest(state, 2); }
BENCHMARK(BM_StartAlienBase)->Unit(benchmark::kMillisecond);

// The end of the equipment phase: tanks and the squad onto the map.
void DeployLargest(benchmark::State& state, uint8_t kind) {
    Boot();
    SeedRandom(7);
    for (auto _ : state) {
        state.PauseTiming();
        CloseBattle(1);
        Campaign();
        Mission(kind);
        StartBattle(0);
        state.ResumeTiming();
        DeployMissionUnits();
    }
    ShutDown();
}

void BM_DeployTerrorSite(benchmark::State& state) { DeployLargest(state, 3); }
BENCHMARK(BM_DeployTerrorSite)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_DeployAlienBase(benchmark::State& state) { DeployLargest(state, 2); }
BENCHMARK(BM_DeployAlienBase)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
