// Vision, lighting, reaction candidacy and shot traces on a 60 x 60 open map
// with 30 soldiers and 30 aliens, every soldier within an alien's sight.
// The battle tick is 10 ms; each figure is reported as its share of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/loft_data.h"
#include "battle/loft_templates.h"
#include "battle/shots.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/vision.h"
#include "platform/random.h"
#include "platform/tile_part.h"

namespace {

constexpr double kTickSeconds = 0.010;

std::deque<TilePart> gParts;
std::deque<ItemType> gTypes;
std::deque<BattleItem> gItems;
std::deque<Unit> gUnits;

// Template 0 empty, the others a box of voxels lo..hi across.
void SetBox(LoftTemplates& t, int count, int lo, int hi) {
    t.Free();
    t.rowCount = count * kLoftRows;
    t.rows = new uint16_t[static_cast<size_t>(t.rowCount)];
    const uint16_t row = static_cast<uint16_t>(((0xFFFFu >> lo) & (0xFFFFu << (15 - hi))) & 0xFFFF);
    for (int i = 0; i < t.rowCount; ++i) {
        const int y = i % kLoftRows;
        t.rows[i] = (i >= kLoftRows && y >= lo && y <= hi) ? row : 0;
    }
}

// The map, once: a floor everywhere, 30 soldiers in the middle rows facing
// north, 30 aliens in a line ten tiles north of them.
void BuildBattle() {
    static bool built = false;
    if (built) return;
    built = true;
    gGame.mapWidth = 6;
    gGame.mapLength = 6;
    gGame.night = 1;
    SetBox(gLoftTemplates, 2, 0, 15);
    SetBox(gUnitShapes, (kUnitShapeCount + 1) * kUnitShapeLayers, 4, 11);
    for (auto& row : gLightFalloff)
        for (auto& v : row) v = 40;
    gParts.emplace_back();
    TilePart* floor = &gParts.back();
    floor->loftLayers[0] = 1;
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                auto* t = new Tile();
                t->Init(x, y, level);
                if (level == 0) t->parts[kSlotFloor] = floor;
                gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
            }
    gTypes.emplace_back();
    ItemType* rifle = &gTypes.back();
    rifle->timeCost = {35, 25, 50};
    rifle->accuracy = {40, 60, 100};
    rifle->roundsPerClip = 20;
    for (int i = 0; i < 30; ++i) {
        gUnits.emplace_back();
        Unit* s = &gUnits.back();
        s->side = kSidePlayer;
        s->morale = 100;
        s->facing = 0;
        s->PlaceOnTiles(15 + i, 35 + (i % 3), 0);
        gGame.playerUnits[static_cast<size_t>(i)] = s;
    }
    gGame.playerUnitCount = 30;
    for (int i = 0; i < 30; ++i) {
        gUnits.emplace_back();
        Unit* a = &gUnits.back();
        a->side = kSideAlien;
        a->unitType = kUnitVorlan;
        a->morale = 100;
        a->reactions = 60;
        a->facing = 4;
        a->maxTimeUnits = a->timeUnits = 60;
        a->firingAccuracy = 50;
        gItems.emplace_back();
        gItems.back().itemType = rifle;
        gItems.back().rounds = 20;
        a->handA = &gItems.back();
        a->PlaceOnTiles(15 + i, 25, 0);
        gGame.alienUnits[static_cast<size_t>(i)] = a;
    }
    gGame.alienCount = 30;
    gTurnController = new TurnController();
    gActionQueue = new ActionQueue();
    BuildRayTables();
}

void Report(benchmark::State& state) {
    // Seconds per iteration over the tick, in percent.
    state.counters["tick_share_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTickSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every soldier looks around, then every alien.
void BM_FullVision(benchmark::State& state) {
    BuildBattle();
    for (auto _ : state) {
        UpdatePlayerVision(gGame);
        for (int i = 0; i < gGame.alienCount; ++i) UpdateVision(*gGame.alienUnits[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(gGame.seenChange);
    }
    Report(state);
}
BENCHMARK(BM_FullVision);

void BM_PlayerVision(benchmark::State& state) {
    BuildBattle();
    for (auto _ : state) {
        UpdatePlayerVision(gGame);
        benchmark::DoNotOptimize(gGame.seenChange);
    }
    Report(state);
}
BENCHMARK(BM_PlayerVision);

void BM_AlienVision(benchmark::State& state) {
    BuildBattle();
    for (auto _ : state) {
        for (int i = 0; i < gGame.alienCount; ++i) UpdateVision(*gGame.alienUnits[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(gGame.seenChange);
    }
    Report(state);
}
BENCHMARK(BM_AlienVision);

void BM_NightLighting(benchmark::State& state) {
    BuildBattle();
    for (auto _ : state) {
        ComputeLighting(gGame);
        benchmark::DoNotOptimize(gGame.tiles[0][0][0]->light);
    }
    Report(state);
}
BENCHMARK(BM_NightLighting);

// A soldier steps in front of 30 ready aliens.
void BM_CollectReactors(benchmark::State& state) {
    BuildBattle();
    Unit* mover = gGame.playerUnits[15];
    gGame.selectedUnit = mover;
    uint32_t seed = 1;
    int64_t reactors = 0;
    for (auto _ : state) {
        SeedRandom(seed++);
        CollectReactors(*mover);
        reactors += gTurnController->reactorCount;
    }
    state.counters["reactors"] = benchmark::Counter(static_cast<double>(reactors), benchmark::Counter::kAvgIterations);
    Report(state);
}
BENCHMARK(BM_CollectReactors);

// Corner to corner across the map, past the 60 units near the line.
void BM_TraceShotAcrossTheMap(benchmark::State& state) {
    BuildBattle();
    gGame.selectedUnit = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gGame.TraceShot(8, 8, 6, 16 * 59 + 8, 16 * 59 + 8, 6, 0));
        ClearTrailPointMarks(gGame);
    }
    Report(state);
}
BENCHMARK(BM_TraceShotAcrossTheMap);

// What a fire order's begin does: clear the trail marks, trace, deviate,
// trace again and restart the flight.
void BM_FireBegin(benchmark::State& state) {
    BuildBattle();
    Unit* shooter = gGame.playerUnits[0];
    gGame.selectedUnit = shooter;
    BattleItem* weapon = gGame.alienUnits[0]->handA;
    uint32_t seed = 1;
    for (auto _ : state) {
        SeedRandom(seed++);
        ClearAllTrailMarks(gGame);
        SetUpShot(gGame, *shooter, weapon, 59, 0, 0, 50, kFireSnap);
        benchmark::DoNotOptimize(gGame.totalDistance);
    }
    Report(state);
}
BENCHMARK(BM_FireBegin);

// The queue's events at speed 4 (three ticks each) while a soldier walks
// in front of the 30 aliens: every step's end collects the reactors and
// updates the walker's vision. Reports the worst event seen.
void BM_WalkEventAtSpeed4(benchmark::State& state) {
    BuildBattle();
    Unit* walker = gGame.playerUnits[1];
    walker->maxTimeUnits = walker->timeUnits = 1000;
    walker->maxEnergy = walker->energy = 1000;
    walker->strength = 50;
    walker->carriedWeight = 1;
    std::vector<double> events;
    for (auto _ : state) {
        if (!gActionQueue->running) {
            gActionQueue->count = 0;
            walker->timeUnits = 1000;
            walker->energy = 1000;
            walker->PlaceOnTiles(16, 36, 0);
            gGame.selectedUnit = walker;
            gGame.WalkSelectedUnitTo(16, 44, 0, 1);
            gActionQueue->Start();
        }
        const auto start = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 3; ++tick) gActionQueue->Tick();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        events.push_back(took.count());
    }
    // The worst event, and the 99.9th percentile as a guard against the
    // odd pre-emption on a shared machine.
    std::sort(events.begin(), events.end());
    if (!events.empty()) {
        state.counters["worst_event_tick_share_pct"] = events.back() * 100.0 / kTickSeconds;
        state.counters["p999_event_tick_share_pct"] = events[events.size() * 999 / 1000] * 100.0 / kTickSeconds;
    }
    Report(state);
}
BENCHMARK(BM_WalkEventAtSpeed4);

}  // namespace
