// The alien turn against the battle tick (10 ms): a whole unwatched turn of
// 30 aliens on a 60 x 60 night map with 14 soldiers far out of sight, from
// the end of the player's turn to its return, with the overlay fully shown;
// and one alien's decision at its worst, a node walk whose path searches all
// fail. Each figure is reported as its share of one tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/battle_setup.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/path_search.h"
#include "battle/route_table.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/vision.h"
#include "bench/demo_data.h"
#include "game/battle_presets.h"
#include "platform/display.h"
#include "platform/game_data.h"
#include "platform/random.h"
#include "platform/sprite_bank.h"
#include "tests/support/headless_start.h"
#include "tools/datakit/demo_items.h"

namespace {

constexpr double kTickSeconds = 0.010;
constexpr int kMapTiles = 60;
constexpr int kAliens = 30;
constexpr int kSoldiers = 14;
constexpr int kCarbine = 4;

void Report(benchmark::State& state) {
    state.counters["tick_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTickSeconds,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

uint16_t gBaseUnits = 0;
uint8_t gBaseItems = 0;

void Boot() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    testsupport::StartHeadless(testsupport::HeadlessOptions(), testsupport::kGlobals);
    gGxDisplayProps.ffFormat = kDisplayFormat565;
    benchsupport::LoadDemoGameData();
    // The demo battle brings the battle's pictures, sprites and objects; its
    // map and units give way to the benchmark's own.
    battlepreset::StartNamedBattle("demo");
    gBaseUnits = gGame.unitCount;
    gBaseItems = gGame.battleItemCount;
}

// The units and items the last field added go again.
void ClearField() {
    GameObject& g = gGame;
    for (uint16_t i = gBaseUnits; i < g.unitCount; ++i) {
        delete g.allUnits[i];
        g.allUnits[i] = nullptr;
    }
    g.unitCount = gBaseUnits;
    for (uint8_t i = gBaseItems; i < g.battleItemCount; ++i) {
        delete g.battleItems[i];
        g.battleItems[i] = nullptr;
    }
    g.battleItemCount = gBaseItems;
}

Unit* NewUnit(uint8_t type, uint8_t side, int x, int y) {
    GameObject& g = gGame;
    Unit* u = g.CreateUnit(0);
    u->unitType = type;
    u->side = side;
    u->ResetForBattle(static_cast<uint8_t>(side == kSidePlayer ? kNorth : kSouth));
    u->maxTimeUnits = u->timeUnits = 60;
    u->maxEnergy = u->energy = 80;
    u->maxHealth = u->health = 40;
    u->strength = 40;
    u->reactions = 50;
    u->firingAccuracy = 60;
    u->throwingAccuracy = 60;
    u->bravery = 40;
    u->morale = 100;
    u->rank = 2;
    if (BattleItem* rifle = NewBattleItem(g, kCarbine)) {
        rifle->rounds = 20;
        u->handA = rifle;
    }
    u->ComputeCarriedWeight();
    u->PlaceOnTiles(x, y, 0);
    return u;
}

// An open 60 x 60 field at night; `boxed` seals every node in a ring of
// boulders, so that every walk to one searches the whole field and fails.
void BuildField(bool boxed) {
    GameObject& g = gGame;
    FreeMapTiles();
    ClearField();
    g.mapWidth = 6;
    g.mapLength = 6;
    g.night = 1;
    TilePart* ground = gSpriteBank.GetTilePart(datakit::kPartGround);
    TilePart* boulder = gSpriteBank.GetTilePart(datakit::kPartBoulder);
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < kMapTiles; ++y)
            for (int x = 0; x < kMapTiles; ++x) {
                auto* t = new Tile();
                t->Init(x, y, level);
                if (level == 0) t->parts[kSlotFloor] = ground;
                g.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
            }

    gRouteTable->FreeNodes();
    gRouteTable->nodeCount = 0;
    for (int k = 0; k < 40; ++k) {
        auto* node = new RouteNode();
        node->index = static_cast<int16_t>(k);
        node->x = static_cast<uint8_t>(3 + (k % 10) * 6);
        node->y = static_cast<uint8_t>(3 + (k / 10) * 6);
        node->rank = 2;
        gRouteTable->nodes[static_cast<size_t>(k)] = node;
        gRouteTable->nodeCount++;
        if (!boxed) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) g.TileAt(node->x + dx, node->y + dy, 0)->parts[kSlotContent] = boulder;
    }

    g.playerUnitCount = 0;
    g.alienCount = 0;
    g.downCount = 0;
    for (int i = 0; i < kSoldiers; ++i)
        g.playerUnits[g.playerUnitCount++] = NewUnit(kUnitArmour0, kSidePlayer, 10 + 3 * i, 58);
    for (int i = 0; i < kAliens; ++i)
        g.alienUnits[g.alienCount++] = NewUnit(kUnitVorlan, kSideAlien, 1 + 2 * (i % 29), 1 + i / 29 * 3);
    g.selectedUnit = g.playerUnits[0];
    ComputeLighting(g);
    UpdatePlayerVision(g);
}

// The overlay is up before the turn begins and stays up: the queue plays
// what nobody sees without waiting for ticks.
void ShowOverlay() {
    GameObject& g = gGame;
    g.alienFadeTarget = 1;
    g.alienFadeTargetBefore = 1;
    g.alienFadeStep = 0;
    g.alienFadeLevel = 0;
}

void BM_UnseenAlienTurn(benchmark::State& state) {
    Boot();
    int ticks = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BuildField(false);
        gActionQueue->Reset();
        gTurnController->Reset();
        SeedRandom(7);
        ShowOverlay();
        state.ResumeTiming();
        gTurnController->EndPlayerTurn();
        ticks = 0;
        while (gTurnController->alienTurn && ticks < 100000) {
            gGame.Tick();
            ++ticks;
        }
        steps = gTurnController->alienSteps;
    }
    state.counters["ticks"] = ticks;
    state.counters["ai_steps"] = steps;
    Report(state);
}
BENCHMARK(BM_UnseenAlienTurn)->Unit(benchmark::kMillisecond);

void BM_WorstAlienDecision(benchmark::State& state) {
    Boot();
    BuildField(true);
    Unit* alien = gGame.alienUnits[0];
    // The first alien alone decides; it sees nobody and its rank draw
    // sends it walking.
    gGame.alienCount = 1;
    gTurnController->alienTurn = 1;
    uint32_t seed = 1;
    for (;; ++seed) {
        SeedRandom(seed);
        if (Random(3) != 0) break;
    }
    for (auto _ : state) {
        gActionQueue->Reset();
        alien->aiDone = 0;
        gTurnController->lastActor = nullptr;
        gTurnController->state = kAlienAiStepping;
        SeedRandom(seed);
        gTurnController->StepAlienAi();
    }
    state.counters["done"] = alien->aiDone;
    Report(state);
}
BENCHMARK(BM_WorstAlienDecision)->Unit(benchmark::kMicrosecond);

}  // namespace
