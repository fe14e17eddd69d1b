// The map of a new battle from the demo data, per kind of mission: the
// battle's sprite sets and tile parts, the tiles, every block and its route
// nodes, joins and crash trail (GameObject::GenerateBattlefield), then the
// map freed again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bases/bases.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/route_table.h"
#include "bench/demo_data.h"
#include "platform/game_data.h"
#include "platform/random.h"
#include "platform/sprite_bank.h"

namespace {

struct Mission {
    uint8_t terrain;
    uint8_t craft;
    uint8_t zavClass;
    uint8_t damage;
    uint8_t finalMission;
};

void LoadDemoData() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    benchsupport::LoadDemoGameData();
    // The base a new campaign starts with.
    gBases.defenceLayout = {20, 20, 16, 17, 20, 20, 20, 20, 18, 19, 20, 20, 20, 20, 0,  1,  20, 20,
                            20, 4,  7,  3,  2,  7,  16, 17, 20, 20, 16, 17, 18, 19, 20, 20, 18, 19};
}

void Generate(benchmark::State& state, Mission m) {
    LoadDemoData();
    uint32_t seed = 1;
    int64_t nodes = 0;
    for (auto _ : state) {
        gRouteTable = new RouteTable();
        gGame.terrain = m.terrain;
        gGame.landedCraftType = m.craft;
        gGame.zavClass = m.zavClass;
        gGame.zavVariant = 0;
        gGame.zavDamage = m.damage;
        gGame.finalMission = m.finalMission;
        gGame.mapWidth = 6;
        gGame.mapLength = 6;
        SeedRandom(seed++);
        gGame.GenerateBattlefield();
        nodes += gRouteTable->nodeCount;
        benchmark::DoNotOptimize(gGame.tiles[0][0][0]);
        delete gRouteTable;
        gRouteTable = nullptr;
        FreeMapTiles();
        gSpriteBank.Free();
        gSpriteBank.Reset();
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK_CAPTURE(Generate, ZavSite, Mission{kTerrainForest, 1, 5, 60, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, TerrorSite, Mission{kTerrainUrban, 3, 0, 0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, AlienBase, Mission{kTerrainAlienBase, 0, 0, 0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, FinalStageOne, Mission{kTerrainMars, 2, 0, 0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, FinalStageTwo, Mission{kTerrainAlienBase, 0, 0, 0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, BaseDefence, Mission{kTerrainBase, 0, 0, 0, 0})->Unit(benchmark::kMillisecond);
