// The walking orders against the 10 ms battle tick: a route search over the
// largest map that finds nothing (every reachable tile under the cost limit
// is expanded), for a walker and for a 2 x 2 flier over open upper levels;
// and the queue's speed-4 timer event (three battle ticks) while a soldier
// walks in a battle of 30 against 30. Shares are of one 10 ms tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "battle/action_queue.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/path_search.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "bench/demo_data.h"
#include "platform/game_data.h"
#include "platform/sprite_bank.h"
#include "tests/support/headless_start.h"
#include "tools/datakit/demo_items.h"

namespace {

constexpr double kTickNs = 10e6;

TilePart* Part(int index) { return gSpriteBank.GetTilePart(index); }

void Boot() {
    testsupport::StartHeadless(testsupport::HeadlessOptions(), testsupport::kGlobals);
    benchsupport::LoadDemoGameData();
    gSpriteBank.Reset();
    gSpriteBank.LoadSet("jungle");
    gSpriteBank.BuildIndex();
    gActionQueue = new ActionQueue();
    gTurnController = new TurnController();
    gGame.battleActive = 1;
}

void ShutDown() {
    FreeMapTiles();
    for (uint16_t i = 0; i < gGame.unitCount; ++i) {
        delete gGame.allUnits[i];
        gGame.allUnits[i] = nullptr;
    }
    gGame.unitCount = 0;
    gGame.playerUnitCount = gGame.alienCount = 0;
    delete gActionQueue;
    gActionQueue = nullptr;
    delete gTurnController;
    gTurnController = nullptr;
    gSpriteBank.Free();
    UnloadGameData();
    host::Stop();
}

// 60 x 60 tiles of ground with open air above; the target at (50, 30) is
// walled in on level 0 and roofed over on level 1.
void OpenMap() {
    using namespace datakit;
    FreeMapTiles();
    gGame.mapWidth = gGame.mapLength = 6;
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                auto* t = new Tile();
                t->Init(x, y, level);
                if (level == 0) t->parts[kSlotFloor] = Part(kPartGround);
                gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
            }
    auto at = [](int x, int y, int level) { return gGame.TileAt(x, y, level); };
    at(50, 30, 0)->parts[kSlotWestWall] = Part(kPartBrickWestWall);
    at(51, 30, 0)->parts[kSlotWestWall] = Part(kPartBrickWestWall);
    at(50, 30, 0)->parts[kSlotNorthWall] = Part(kPartBrickNorthWall);
    at(50, 31, 0)->parts[kSlotNorthWall] = Part(kPartBrickNorthWall);
    for (int y = 28; y <= 32; ++y)
        for (int x = 48; x <= 52; ++x) at(x, y, 1)->parts[kSlotFloor] = Part(kPartMetalFloor);
}

Unit* PlaceUnit(int x, int y, uint8_t type) {
    Unit* u = gGame.CreateUnit(0);
    u->unitType = type;
    u->side = type <= kLastTankType ? kSidePlayer : kSideAlien;
    u->maxTimeUnits = u->timeUnits = 60000;
    u->maxEnergy = u->energy = 60000;
    u->strength = 40;
    u->carriedWeight = 1;
    u->tile = nullptr;
    u->PlaceOnTiles(x, y, 0);
    if (u->IsPlayerSide()) gGame.playerUnits[gGame.playerUnitCount++] = u;
    else gGame.alienUnits[gGame.alienCount++] = u;
    return u;
}

void SearchFromTheCentre(benchmark::State& state, uint8_t type, bool flies) {
    Boot();
    OpenMap();
    gGame.selectedUnit = PlaceUnit(30, 30, type);
    bool found = false;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        found = gGame.FindPath(50, 30, 0, kNorth, flies);
        benchmark::DoNotOptimize(found);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["expansions"] = gPathSearch.expansions;
    state.counters["step_tests"] = gPathSearch.stepTests;
    state.counters["fullest_list"] = gPathSearch.fullestList;
    state.counters["found"] = found;
    state.counters["tick_share_pct"] = 100.0 * total / static_cast<double>(state.iterations()) / kTickNs;
    ShutDown();
}

void BM_FindPathWalker(benchmark::State& state) { SearchFromTheCentre(state, kUnitArmour0, false); }
BENCHMARK(BM_FindPathWalker)->Unit(benchmark::kMicrosecond);

void BM_FindPathLargeFlier(benchmark::State& state) { SearchFromTheCentre(state, kUnitFlyingTankArc, true); }
BENCHMARK(BM_FindPathLargeFlier)->Unit(benchmark::kMicrosecond);

// One speed-4 event: three battle ticks while a soldier walks among 30
// soldiers and 30 aliens. The walk is ordered again, untimed, when it ends.
void BM_QueueSpeedFourEventDuringAWalk(benchmark::State& state) {
    Boot();
    OpenMap();
    Unit* walker = nullptr;
    for (int i = 0; i < 30; ++i) {
        Unit* s = PlaceUnit(2 + 2 * (i % 10), 40 + 2 * (i / 10), kUnitArmour0);
        if (i == 0) walker = s;
        PlaceUnit(2 + 2 * (i % 10), 5 + 2 * (i / 10), kUnitVorlan);
    }
    gGame.selectedUnit = walker;
    int row = 0;
    int walks = 0;
    auto order = [&] {
        ++walks;
        walker->timeUnits = walker->energy = 60000;
        // Up and down the lane between the two sides, one column over and
        // back, so the walk never runs off the map.
        row = row == 20 ? 35 : 20;
        return gGame.WalkSelectedUnitTo(row == 20 ? 11 : 10, row, 0, 1);
    };
    if (!order()) state.SkipWithError("the walk order was refused");
    double worst = 0, total = 0;
    for (auto _ : state) {
        if (!gActionQueue->running) {
            state.PauseTiming();
            const bool walking = order();
            state.ResumeTiming();
            if (!walking) {
                state.SkipWithError("the walk order was refused");
                break;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 3; ++tick) gGame.Tick();
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
        total += took.count();
    }
    state.counters["walks"] = walks;
    state.counters["worst_tick_share_pct"] = 100.0 * worst / kTickNs;
    state.counters["tick_share_pct"] = 100.0 * total / static_cast<double>(state.iterations()) / kTickNs;
    ShutDown();
}
BENCHMARK(BM_QueueSpeedFourEventDuringAWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
