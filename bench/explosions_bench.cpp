// Explosions on a 60 x 60 map with floors on every level: the worst blast
// (the largest power, explosive scenery over the whole 41 x 41 field so
// that chains go off everywhere, 60 units in reach), a frag grenade on open
// ground, and the fire pass over a map burning everywhere. The battle tick
// is 10 ms; each figure is reported as its share of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>

#include "battle/action_queue.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/vision.h"
#include "platform/random.h"
#include "platform/tile_part.h"

namespace {

constexpr double kTickSeconds = 0.010;
constexpr int kCentre = 30;

std::deque<TilePart> gParts;
std::deque<ItemType> gTypes;
std::deque<Unit> gUnits;
TilePart* gFloor = nullptr;
TilePart* gDrum = nullptr;

TilePart* NewPart(uint8_t armour) {
    gParts.emplace_back();
    TilePart* p = &gParts.back();
    p->armour = armour;
    p->ignitionThreshold = 255;
    p->setNumber = 0xFFFF;   // in no set: nothing replaces it
    return p;
}

ItemType* NewType(uint8_t damageClass, uint16_t power, uint16_t number) {
    gTypes.emplace_back();
    ItemType* t = &gTypes.back();
    t->damageClass = damageClass;
    t->power = power;
    t->itemNumber = number;
    return t;
}

void BuildMap() {
    static bool built = false;
    if (built) return;
    built = true;
    gGame.mapWidth = 6;
    gGame.mapLength = 6;
    gFloor = NewPart(60);
    gDrum = NewPart(1);
    gDrum->explosivePower = 255;
    gDrum->ignitionThreshold = 0;
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                auto* t = new Tile();
                t->Init(x, y, level);
                gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
            }
    for (int i = 0; i < 2 * kMaxSideUnits; ++i) {
        gUnits.emplace_back();
        Unit& u = gUnits.back();
        u.unitType = i < kMaxSideUnits ? kUnitArmour0 : kUnitVorlan;
        u.maxHealth = 60;
        u.bravery = 30;
        u.side = i < kMaxSideUnits ? kSidePlayer : kSideAlien;
        if (i < kMaxSideUnits) gGame.playerUnits[static_cast<size_t>(i)] = &u;
        else gGame.alienUnits[static_cast<size_t>(i - kMaxSideUnits)] = &u;
    }
    gGame.playerUnitCount = kMaxSideUnits;
    gGame.alienCount = kMaxSideUnits;
    gActionQueue = new ActionQueue();
    gTurnController = new TurnController();
    BuildRayTables();
}

// Floors everywhere, fire and damage gone, the units whole and spread over
// the field round the centre; with `drums`, explosive scenery on every tile
// of level 0 within the field.
void ResetMap(bool drums) {
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                Tile* t = gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)];
                t->parts = {};
                t->partDamage = {};
                t->fireState = 0;
                t->timers = 0;
                t->occupant = nullptr;
                t->parts[kSlotFloor] = gFloor;
                const bool inField = std::abs(x - kCentre) <= 20 && std::abs(y - kCentre) <= 20;
                if (drums && level == 0 && inField) t->parts[kSlotContent] = gDrum;
            }
    for (int i = 0; i < 2 * kMaxSideUnits; ++i) {
        Unit& u = gUnits[static_cast<size_t>(i)];
        u.health = u.maxHealth;
        u.stun = 0;
        u.fatalWounds = 0;
        u.flags = 0;
        u.tile = nullptr;
        u.PlaceOnTiles(kCentre - 15 + i % 10 * 3, kCentre - 15 + i / 10 * 5, 0);
    }
    gActionQueue->Reset();
}

void Report(benchmark::State& state) {
    state.counters["tick_share_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTickSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A high-explosive blast of `power` at the centre, timed from a fresh map.
void TimeCentreBlast(benchmark::State& state, uint16_t power, bool drums) {
    BuildMap();
    ItemType* blast = NewType(kDamageHighExplosive, power, 17);
    SeedRandom(3);
    for (auto _ : state) {
        state.PauseTiming();
        ResetMap(drums);
        state.ResumeTiming();
        gGame.traceTileX = kCentre;
        gGame.traceTileY = kCentre;
        gGame.Impact(kCentre, kCentre, 0, 0, blast);
    }
    Report(state);
}

void BM_WorstExplosion(benchmark::State& state) { TimeCentreBlast(state, 65535, true); }
BENCHMARK(BM_WorstExplosion)->Unit(benchmark::kMillisecond);

// The demo's frag grenade: high explosive, power 50.
void BM_FragGrenade(benchmark::State& state) { TimeCentreBlast(state, 50, false); }
BENCHMARK(BM_FragGrenade)->Unit(benchmark::kMicrosecond);

// An alien-turn start with every tile of all four levels on fire.
void BM_FirePassAllBurning(benchmark::State& state) {
    BuildMap();
    SeedRandom(3);
    for (auto _ : state) {
        state.PauseTiming();
        ResetMap(false);
        for (auto& level : gGame.tiles)
            for (auto& row : level)
                for (Tile* t : row) {
                    if (!t) continue;
                    t->SetFireStage(4);
                    t->SetStageTurns(2);
                }
        state.ResumeTiming();
        for (auto& level : gGame.tiles)
            for (auto& row : level)
                for (Tile* t : row)
                    if (t) gGame.BurnAndAgeTile(*t);
    }
    Report(state);
}
BENCHMARK(BM_FirePassAllBurning)->Unit(benchmark::kMillisecond);

}  // namespace
