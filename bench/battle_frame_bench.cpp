// One battle frame of the demo battle (60 x 60 tiles on 4 levels, every
// tile known, lit and seen, the view on level 4 centred mid-map) in the map
// view and under the battle menu, at each of the four screens; and the
// presentation alone. The map view's frame with the HUD, five enemy tabs
// and the launch button beside the same frame with the HUD hidden, the
// HUD's own drawing, a map tap and an input tick with every scroll zone and
// direction key held. The battle tick is 10 ms; each figure is reported as
// its share of it, with the cells and sprites a frame draws.
#include <benchmark/benchmark.h>

#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "battleui/screen_state.h"
#include "bench/demo_data.h"
#include "bench/whole_map.h"
#include "game/battle_presets.h"
#include "game/startup.h"
#include "host/host.h"
#include "platform/button.h"
#include "platform/game_data.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "platform/tile_part.h"
#include "tests/support/headless_start.h"

namespace {

constexpr double kTickSeconds = 0.010;

struct Screen {
    int width, height;
};
constexpr Screen kScreens[4] = {{240, 320}, {320, 240}, {480, 640}, {640, 480}};

void Report(benchmark::State& state) {
    // Seconds per iteration over the tick, in percent.
    state.counters["tick_share_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTickSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What one frame of the view draws: the cells it visits and the sprites of
// their parts, units and blank ground (the view's own walk, counted).
struct FrameWork {
    int cells = 0;
    int sprites = 0;
};

FrameWork CountWork() {
    const GameObject& g = gGame;
    FrameWork w;
    const int ox = g.ViewOriginX(g.scrollX, g.scrollY);
    const int oy = g.ViewOriginY(g.scrollX, g.scrollY);
    for (int level = 0; level < g.viewLevel; ++level)
        for (int r = 0; r < g.spanY; ++r) {
            const int y = 8 * (r - 3 * level - 4);
            if (y + 40 <= 0 || y >= kBackBufferHeight + 128) continue;
            for (int c = 0; c < g.spanX; ++c) {
                ++w.cells;
                const Tile* t = g.TileAt(ox + c + r / 2, oy + r / 2 - c + (r & 1), level);
                if (!t) {
                    w.sprites += level == 0 ? 2 : 0;
                    continue;
                }
                for (const TilePart* p : t->parts) w.sprites += p != nullptr;
                if (t->occupant) w.sprites += 2;
            }
        }
    return w;
}

// The demo battle on the mode's screen, opened to the whole map.
bool StartBattleOn(int mode) {
    host::Options o = testsupport::HeadlessOptions(kScreens[mode].width, kScreens[mode].height);
    if (!testsupport::StartHeadless(o, testsupport::kGlobals | testsupport::kDisplay) || gDisplayMode != mode)
        return false;
    // The same map at every screen.
    SeedRandom(1234);
    benchsupport::LoadDemoGameData();
    return gBackBuffer && battlepreset::StartNamedBattle("demo") && benchsupport::ShowWholeMap();
}

void StopBattle() {
    CloseBattle(1);
    UnloadGameData();
    DestroyGlobals();
    host::DestroyMainWindow();
    host::Stop();
}

void BM_BattleFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    if (!StartBattleOn(mode)) {
        state.SkipWithError("no demo battle on this screen");
        StopBattle();
        return;
    }
    gGame.screenState = static_cast<uint16_t>(state.range(1));
    for (auto _ : state) {
        gGame.animationPhase = static_cast<uint8_t>((gGame.animationPhase + 1) & 7);
        gFrameRenderer.RenderFrame();
    }
    const FrameWork w = CountWork();
    state.counters["cells"] = w.cells;
    state.counters["sprites"] = w.sprites;
    Report(state);
    StopBattle();
}
BENCHMARK(BM_BattleFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {kMapView, kBattleMenu}})
    ->ArgNames({"mode", "state"})
    ->Unit(benchmark::kMicrosecond);

// The frame's end alone: the back buffer to the device.
void BM_BattlePresent(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    if (!StartBattleOn(mode)) {
        state.SkipWithError("no demo battle on this screen");
        StopBattle();
        return;
    }
    for (auto _ : state) PresentFrame();
    Report(state);
    StopBattle();
}
BENCHMARK(BM_BattlePresent)->DenseRange(0, 3)->ArgName("mode")->Unit(benchmark::kMicrosecond);

// Five enemy tabs and the launch button shown, or (hud 0) the HUD hidden
// with neither; hiding the HUD also hides the scroll border.
void ShowHudParts(bool shown) {
    GameObject& g = gGame;
    g.hudShown = shown ? 1 : 0;
    if (Unit* u = g.selectedUnit) {
        u->spottedCount = shown ? 5 : 0;
        for (int i = 0; i < 5; ++i) u->spottedUnits[static_cast<size_t>(i)] = g.alienUnits[0];
    }
    if (gLaunchButton) {
        gLaunchButton->enabled = shown ? 1 : 0;
        gLaunchButton->x = 0;
    }
}

void BM_MapFrameHud(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    if (!StartBattleOn(mode)) {
        state.SkipWithError("no demo battle on this screen");
        StopBattle();
        return;
    }
    gGame.screenState = kMapView;
    ShowHudParts(state.range(1) != 0);
    for (auto _ : state) {
        gGame.animationPhase = static_cast<uint8_t>((gGame.animationPhase + 1) & 7);
        gFrameRenderer.RenderFrame();
    }
    Report(state);
    StopBattle();
}
BENCHMARK(BM_MapFrameHud)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"mode", "hud"})
    ->Unit(benchmark::kMicrosecond);

// The HUD's own drawing within the frame: panel, hands, numbers, buttons,
// light, five tabs and the launch button.
void BM_HudParts(benchmark::State& state) {
    if (!StartBattleOn(0)) {
        state.SkipWithError("no demo battle");
        StopBattle();
        return;
    }
    ShowHudParts(true);
    for (auto _ : state) {
        gFrameRenderer.DrawHud();
        gFrameRenderer.DrawEnemyTabs();
        gFrameRenderer.DrawLaunchButton();
    }
    Report(state);
    StopBattle();
}
BENCHMARK(BM_HudParts)->Unit(benchmark::kMicrosecond);

// A touch and a release on the map: the cursor moves, nothing acts.
void BM_MapTap(benchmark::State& state) {
    if (!StartBattleOn(0)) {
        state.SkipWithError("no demo battle");
        StopBattle();
        return;
    }
    gGame.screenState = kMapView;
    for (auto _ : state) {
        gGame.doubleTapWindow = 0;
        gBattleControls.OnStylusDown(120, 100, 1);
        gBattleControls.OnStylusUp();
    }
    Report(state);
    StopBattle();
}
BENCHMARK(BM_MapTap)->Unit(benchmark::kNanosecond);

// Every scroll zone and every direction key held: each scrolls once a tick.
void BM_InputTick(benchmark::State& state) {
    if (!StartBattleOn(0)) {
        state.SkipWithError("no demo battle");
        StopBattle();
        return;
    }
    gGame.screenState = kMapView;
    BattleControls& c = gBattleControls;
    c.upHeld = c.downHeld = c.leftHeld = c.rightHeld = 1;
    for (auto _ : state) {
        gGame.scrollZones = {1, 1, 1, 1};
        gGame.TickBattleInput();
    }
    Report(state);
    StopBattle();
}
BENCHMARK(BM_InputTick)->Unit(benchmark::kNanosecond);

}  // namespace
