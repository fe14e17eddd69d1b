// The end of a battle against the battle tick (10 ms at speed 4, the timer
// that runs three game ticks):
// the check every downed unit makes while the battle is still undecided,
// with both side lists full; and the settling of the largest battle, a
// terror site won with 255 items and every list full (30 soldiers and
// tanks, 30 civilians, 60 downed aliens), from the call to the filled
// debriefing. Beside them, on the 240 x 320 screen, the frames of the
// screens around it against the map view's frame measured in the same
// run: the minimap of a 6 x 6-block map at the view's top level, and the
// debriefing the settling fills. Tick figures are shares of one tick;
// frame figures are multiples of one map-view frame. A set-up that does
// not build what a benchmark claims stops it with an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "bases/craft.h"
#include "bases/shipment.h"
#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/route_table.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battle/unit_tables.h"
#include "battleui/frame_renderer.h"
#include "battleui/inventory.h"
#include "battleui/screen_state.h"
#include "bench/demo_data.h"
#include "bench/whole_map.h"
#include "game/battle_presets.h"
#include "platform/game_data.h"
#include "platform/list_box.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/tile_part.h"
#include "tests/support/headless_start.h"
#include "world/funding.h"

namespace {

constexpr double kTickSeconds = 0.010;
constexpr int kSoldiers = 27;        // with three tanks, the player's list is full
constexpr int kDownedAliens = kMaxDownUnits;
constexpr int kStunnedEvery = 4;     // one downed alien in four is only stunned: a captive
constexpr int kDemoBlocks = 6;

void ReportTickShare(benchmark::State& state) {
    state.counters["tick_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTickSeconds,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Boot() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    testsupport::StartHeadless(testsupport::HeadlessOptions(), testsupport::kGlobals | testsupport::kDisplay);
    benchsupport::LoadDemoGameData();
}

// ---- The largest battle -------------------------------------------------

// The first free standing place on the ground for a small unit, row by
// row from the map's corner.
bool PlaceOnFreeGround(Unit& u) {
    GameObject& g = gGame;
    for (int y = 0; y < g.MapRows(); ++y)
        for (int x = 0; x < g.MapColumns(); ++x)
            if (IsFreeStandingPlace(u, x, y, 0)) {
                u.PlaceOnTiles(x, y, 0);
                return true;
            }
    return false;
}

Unit* AddAlienSide(uint8_t type) {
    GameObject& g = gGame;
    if (g.alienCount >= kMaxSideUnits) return nullptr;
    Unit* u = g.CreateUnit(0);
    if (!u) return nullptr;
    u->unitType = type;
    u->side = kSideAlien;
    u->rank = 3;
    u->ResetForBattle(0);
    u->maxHealth = u->health = 40;
    if (!PlaceOnFreeGround(*u)) return nullptr;
    g.alienUnits[g.alienCount++] = u;
    return u;
}

// The terror site the largest craft brings a full squad to: 27 soldiers
// and three tanks from a craft stocked past the 255 battle items, past the
// equipment screen. For `won`, sixty aliens go down the way the action
// queue downs them (one in four stunned), then the alien list fills with
// civilians; otherwise it fills with aliens. Kills spread over the squad so
// that promotions fill page 2. False when the battle falls short.
bool BuildTerrorSite(bool won) {
    GameObject& g = gGame;
    CloseBattle(1);
    gShipments = {};
    gShipmentCount = 0;
    gMonthScore = 0;
    SeedRandom(21);
    battlepreset::AddBase(0);
    Craft* craft = battlepreset::AddCraft(0);
    if (!craft) return false;
    craft->tankAmmo.fill(60);
    battlepreset::RecruitSquad(kSoldiers, 0);
    for (int i = 0; i < g.unitCount; ++i) g.allUnits[static_cast<size_t>(i)]->strength = 70;
    struct Stock {
        int type, count;
    };
    for (Stock s : {Stock{31, 2}, Stock{34, 1}, Stock{4, 30}, Stock{38, 80}, Stock{1, 20}, Stock{36, 40},
                    Stock{17, 60}, Stock{21, 20}, Stock{20, 10}, Stock{14, 20}})
        battlepreset::SetCraftStock(s.type, 0, s.count);
    battlepreset::TerrorMission(battlepreset::kTormask, 0);
    g.night = 1;
    StartBattle(0);
    if (g.equipmentPhase) CloseInventory();
    if (g.playerUnitCount != kMaxSideUnits || g.battleItemCount != kMaxBattleItems) return false;

    // The aliens the mission brought leave their weapons on the map and the
    // lists, which refill with units of known kinds.
    for (int i = 0; i < g.alienCount; ++i) {
        Unit* u = g.alienUnits[static_cast<size_t>(i)];
        u->DropAll();
        if (u->tile && u->tile->occupant == u) u->tile->SetOccupant(nullptr);
        u->side = kSideOutOfPlay;
    }
    g.alienCount = 0;
    g.alienUnits.fill(nullptr);

    for (int i = 0; i < kSoldiers; ++i) {
        Unit* u = g.playerUnits[static_cast<size_t>(i)];
        if (!u->IsSoldier()) return false;
        u->kills = static_cast<int16_t>(i % 20);
    }
    if (won) {
        // Someone is still out there while they go down, so that no down
        // settles the battle before the benchmark does.
        g.reserveCount = 1;
        for (int batch = 0; batch < kDownedAliens / kMaxSideUnits; ++batch) {
            for (int i = 0; i < kMaxSideUnits; ++i)
                if (!AddAlienSide(kUnitVorlan)) return false;
            for (int i = kMaxSideUnits - 1; i >= 0; --i) {
                Unit* u = g.alienUnits[static_cast<size_t>(i)];
                if ((batch * kMaxSideUnits + i) % kStunnedEvery == 0) u->stun = u->health;
                else u->health = 0;
                gActionQueue->DownUnit(u);
            }
        }
        g.reserveCount = 0;
        if (g.alienCount != 0 || g.downCount != kDownedAliens || g.battleOver) return false;
        for (int i = 0; i < kMaxSideUnits; ++i)
            if (!AddAlienSide(static_cast<uint8_t>(kUnitCivilianFemale + (i & 1)))) return false;
    } else {
        for (int i = 0; i < kMaxSideUnits; ++i)
            if (!AddAlienSide(static_cast<uint8_t>(i % 3 == 0 ? kUnitCivilianFemale : kUnitVorlan))) return false;
    }
    g.screenState = kMapView;
    return g.alienCount == kMaxSideUnits && g.playerUnitCount == kMaxSideUnits &&
           g.battleItemCount == kMaxBattleItems && !g.battleOver && !g.battleOver2;
}

int TanksOnPlayerList() {
    const GameObject& g = gGame;
    int n = 0;
    for (int i = 0; i < g.playerUnitCount; ++i) n += g.playerUnits[static_cast<size_t>(i)]->IsSoldier() ? 0 : 1;
    return n;
}

// Items lying on the map after the settling: what the recovery walked.
int ItemsOnTheMap() {
    const GameObject& g = gGame;
    int n = 0;
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < g.MapRows(); ++y)
            for (int x = 0; x < g.MapColumns(); ++x)
                if (const Tile* t = g.TileAt(x, y, level))
                    for (const BattleItem* item = t->firstItem; item && n <= 4 * kMaxBattleItems; item = item->next) ++n;
    return n;
}

int ShippedUnits() {
    int n = 0;
    for (uint16_t units : gShipments[0].units) n += units;
    return n;
}

// The check each down makes while aliens are left: both side lists full
// (27 soldiers and 3 tanks; 20 aliens and 10 civilians), no reserve.
void BM_EndBattleUndecided(benchmark::State& state) {
    Boot();
    if (!BuildTerrorSite(false)) {
        state.SkipWithError("the terror site fell short of full lists and 255 items");
        return;
    }
    GameObject& g = gGame;
    for (auto _ : state) {
        g.EndBattle(0);
        benchmark::DoNotOptimize(g.battleOver);
    }
    if (g.battleOver || g.battleOver2 || g.screenState != kMapView) {
        state.SkipWithError("the battle was decided");
        return;
    }
    state.counters["player_list"] = g.playerUnitCount;
    state.counters["alien_list"] = g.alienCount;
    ReportTickShare(state);
}
BENCHMARK(BM_EndBattleUndecided)->Unit(benchmark::kNanosecond);

// The whole settling of a won terror site: materials, who comes home, the
// tallies, every unit's drop, the walk over every item, captives, tanks,
// the shipment, growth, promotions and the score rows.
void BM_SettleLargestBattle(benchmark::State& state) {
    Boot();
    GameObject& g = gGame;
    int tanks = 0, downed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool built = BuildTerrorSite(true);
        tanks = TanksOnPlayerList();
        downed = g.downCount;
        state.ResumeTiming();
        if (!built) {
            state.SkipWithError("the terror site fell short of full lists and 255 items");
            return;
        }
        g.EndBattle(0);
    }
    // 30 civilians saved, 45 aliens killed, 15 captured, the fuel.
    const std::array<int32_t, 4> expected = {30 * 30, 20 * 45, 30 * 15, 2};
    bool rowsRight = g.debriefingRowCount == static_cast<int32_t>(expected.size()) && g.debriefingValues;
    for (size_t r = 0; rowsRight && r < expected.size(); ++r)
        rowsRight = g.debriefingValues->rowValues[r] == expected[r];
    if (g.battleOutcome != kOutcomeWon || g.screenState != kDebriefing || gShipmentCount != 1 || !rowsRight ||
        g.promotionCount == 0 || tanks != 3 || downed != kDownedAliens) {
        state.SkipWithError("the settling did not run its whole way");
        return;
    }
    state.counters["map_blocks"] = g.mapWidth * g.mapLength;
    state.counters["tanks"] = tanks;
    state.counters["down_list"] = downed;
    state.counters["rows"] = g.debriefingRowCount;
    state.counters["promotions"] = g.promotionCount;
    state.counters["items_on_map"] = ItemsOnTheMap();
    state.counters["units_shipped"] = ShippedUnits();
    ReportTickShare(state);
}
BENCHMARK(BM_SettleLargestBattle)->Unit(benchmark::kMicrosecond)->Iterations(200);

// ---- Frames ---------------------------------------------------------------

// The demo battle, 6 x 6 blocks, as the battle frame benchmark has it.
bool StartDemoBattle() {
    CloseBattle(1);
    SeedRandom(1234);
    if (!gBackBuffer || !battlepreset::StartNamedBattle("demo") || !benchsupport::ShowWholeMap()) return false;
    gGame.screenState = kMapView;
    return gGame.mapWidth == kDemoBlocks && gGame.mapLength == kDemoBlocks;
}

void RenderOne() {
    gGame.animationPhase = static_cast<uint8_t>((gGame.animationPhase + 1) & 7);
    gFrameRenderer.RenderFrame();
}

// The reference alone: one map-view frame of the demo battle.
void BM_MapViewFrame(benchmark::State& state) {
    Boot();
    if (!StartDemoBattle()) {
        state.SkipWithError("no demo battle");
        return;
    }
    for (auto _ : state) RenderOne();
    ReportTickShare(state);
}
BENCHMARK(BM_MapViewFrame)->Unit(benchmark::kMicrosecond);

// Side by side: each iteration draws a run of map-view frames of the same
// battle, then a run of the screen's frames, each run timed on its own, so
// that both see the same load on the machine and each screen is drawn as
// it is shown, frame after frame. The benchmark's time is the screen's
// frame.
void BesideMapView(benchmark::State& state, uint16_t screen) {
    using Clock = std::chrono::steady_clock;
    constexpr int kRun = 16;
    GameObject& g = gGame;
    double mapView = 0, other = 0;
    for (auto _ : state) {
        g.screenState = kMapView;
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kRun; ++i) RenderOne();
        const Clock::time_point t1 = Clock::now();
        g.screenState = screen;
        for (int i = 0; i < kRun; ++i) RenderOne();
        const Clock::time_point t2 = Clock::now();
        const double frames = std::chrono::duration<double>(t2 - t1).count();
        mapView += std::chrono::duration<double>(t1 - t0).count();
        other += frames;
        state.SetIterationTime(frames / kRun);
    }
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1)) * kRun;
    state.counters["map_view_frames"] = mapView > 0 ? other / mapView : 0;
    state.counters["map_view_us"] = 1e6 * mapView / n;
    state.counters["tick_share"] = other / n / kTickSeconds;
}

// The tiles of the minimap's window that lie on the map, on each level it
// draws.
int MinimapTilesDrawn() {
    const GameObject& g = gGame;
    int n = 0;
    for (int level = 0; level < std::min<int>(g.viewLevel, kMapLevels); ++level)
        for (int y = g.minimapY; y < g.minimapY + 80; ++y)
            for (int x = g.minimapX; x < g.minimapX + 60; ++x) n += g.TileAt(x, y, level) != nullptr;
    return n;
}

// The squares the minimap draws: the ground under every tile, each part
// with a symbol, the item markers on known tiles, the units seen now.
int MinimapSquares() {
    const GameObject& g = gGame;
    const TilePart* ground = gSpriteBank.GetTilePart(2);
    int n = 0;
    for (int y = g.minimapY; y < g.minimapY + 80; ++y)
        for (int x = g.minimapX; x < g.minimapX + 60; ++x) {
            if (g.TileAt(x, y, 0) && ground && ground->minimapSymbol) ++n;
            for (int level = 0; level < std::min<int>(g.viewLevel, kMapLevels); ++level)
                if (const Tile* t = g.TileAt(x, y, level)) {
                    for (const TilePart* p : t->parts) n += p && p->minimapSymbol ? 1 : 0;
                    n += t->IsKnown() && t->firstItem ? 1 : 0;
                    n += t->IsVisibleNow() && t->HasActiveUnit() ? 1 : 0;
                }
        }
    return n;
}

// The minimap of the demo battle with the whole 60 x 60 map in its window
// on all four levels, every tile known and seen: every part, item and unit
// marker there is.
void BM_MinimapFrame(benchmark::State& state) {
    Boot();
    if (!StartDemoBattle()) {
        state.SkipWithError("no demo battle");
        return;
    }
    GameObject& g = gGame;
    g.screenState = kMinimap;
    g.minimapX = 0;
    g.minimapY = 0;
    RenderOne();
    const int tiles = MinimapTilesDrawn();
    if (g.minimapX != 0 || g.minimapY != 0 || g.MapColumns() != kDemoBlocks * kBlockTiles ||
        tiles != kMapLevels * g.MapColumns() * g.MapRows()) {
        state.SkipWithError("the minimap does not show the whole 6 x 6-block map");
        return;
    }
    BesideMapView(state, kMinimap);
    state.counters["tiles"] = tiles;
    state.counters["squares"] = MinimapSquares();
}
BENCHMARK(BM_MinimapFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(150);

// The debriefing of the largest battle once the fade is over, beside that
// battle's own map view: picture, title, the score rows, the score and the
// button; with `full`, every row of the lists filled, more than the screen
// shows.
void BM_DebriefingFrame(benchmark::State& state) {
    Boot();
    GameObject& g = gGame;
    if (!BuildTerrorSite(true) || !benchsupport::ShowWholeMap()) {
        state.SkipWithError("no terror site");
        return;
    }
    g.EndBattle(0);
    g.fadeCounter = 0;
    ListBox* labels = g.debriefingLabels;
    ListBox* values = g.debriefingValues;
    if (g.screenState != kDebriefing || !labels || !values || labels->rowCount != g.debriefingRowCount ||
        g.debriefingRowCount == 0 || !g.debriefingPicture || !g.debriefingPicture->data) {
        state.SkipWithError("no filled debriefing");
        return;
    }
    if (state.range(0)) {
        constexpr int kListRows = 20;   // as the lists are made
        for (int row = labels->rowCount; row < kListRows; ++row) {
            labels->SetRowText(row, gTexts[static_cast<size_t>(162 + row % 17)].data());
            values->SetRowText(row, "-700");
        }
        labels->rowCount = values->rowCount = kListRows;
    }
    BesideMapView(state, kDebriefing);
    state.counters["rows"] = labels->rowCount;
}
BENCHMARK(BM_DebriefingFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("full")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(150);

}  // namespace
