// The frame renderer over the demo battle: which screen each state draws
// (over a sentinel back buffer), the dim of the overlay states, the
// alien-turn picture fading in and out, the frames under it against frames
// composed by hand, the end-of-battle darkening, frames that allocate
// nothing, and whole turns of the night battle that play alike whether the
// map is drawn under the picture or not.
#include "battleui/frame_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/screen_state.h"
#include "game/battle_presets.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "platform/tile_part.h"
#include "tests/support/battle_fixture.h"

namespace {

bool gCountNews = false;
long gNews = 0;

}  // namespace

// Every plain form of new and delete, so that all of them pair up.
namespace {

void* CountedAlloc(std::size_t n) {
    if (gCountNews) ++gNews;
    return std::malloc(n ? n : 1);
}

}  // namespace

void* operator new(std::size_t n) {
    if (void* p = CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr uint16_t kSentinel = 0x2D4B;

using Buffer = std::vector<uint16_t>;

uint16_t* Pixels() { return reinterpret_cast<uint16_t*>(gBackBuffer->pixels); }
constexpr size_t kPixels = static_cast<size_t>(kBackBufferWidth) * kBackBufferHeight;

void Fill(uint16_t v) { std::fill(Pixels(), Pixels() + kPixels, v); }
Buffer Copy() { return Buffer(Pixels(), Pixels() + kPixels); }

class FrameRendering : public battletest::BattleFixture {
protected:
    void SetUp() override {
        battletest::BattleFixture::SetUp();
        ASSERT_TRUE(battlepreset::StartNamedBattle("demo"));
        ASSERT_NE(gBackBuffer, nullptr);
    }

    // Renders state s over the sentinel.
    static Buffer Render(uint16_t state) {
        gGame.screenState = state;
        Fill(kSentinel);
        gFrameRenderer.RenderFrame();
        return Copy();
    }
};

TEST_F(FrameRendering, EachStateDrawsItsScreen) {
    const Buffer view = Render(kMapView);
    EXPECT_GT(std::count_if(view.begin(), view.end(), [](uint16_t p) { return p != kSentinel; }), 20000);
    EXPECT_EQ(Render(kMapView), view);
    // The overlay states dim the map; the menus and lists draw over it.
    const uint16_t dim = Rgb565(55, 55, 140);
    for (uint16_t state : {3, 5, 7, 8, 9, 10, 11, 12, 15}) {
        const Buffer b = Render(state);
        size_t dimmed = 0;
        for (size_t i = 0; i < kPixels; ++i) dimmed += b[i] == BlendGlobal(view[i], dim, 128);
        EXPECT_GT(dimmed, kPixels / 2) << "state " << state;
        for (size_t at : {150 * 240 + 2, 150 * 240 + 237})
            EXPECT_EQ(b[at], BlendGlobal(view[at], dim, 128)) << "state " << state;
    }
    // The screens of their own draw no map.
    for (uint16_t state : {1, 2, 4, 6, 13, 14, 19, 20, 21, 22, 40}) {
        const Buffer b = Render(state);
        size_t map = 0;
        // A black screen matches the view's black: that is no map.
        for (size_t i = 0; i < kPixels; ++i) map += b[i] == view[i] && view[i] != kSentinel && view[i] != 0;
        EXPECT_LT(map, kPixels / 20) << "state " << state;
        // The inventory, the minimap, the statistics, the scanner and the briefing and
        // debriefing pages have screens of their own; the rest are still
        // blank.
        if (state != kInventory && state != kBriefing && state != kDebriefing && state != kDebriefingPage2 &&
            state != kUnitStats && state != kScanner && state != kMinimap) {
            EXPECT_EQ(std::count(b.begin(), b.end(), kSentinel), static_cast<long>(kPixels)) << "state " << state;
        }
    }
    // The front end's screens take no battle overlay, even a shown one; the
    // ending is blank until its own screen comes.
    gGame.alienFadeLevel = 0;
    for (uint16_t state : {16, 17, 18}) {
        const Buffer b = Render(state);
        const uint16_t blank = state == kEnding ? uint16_t{0} : kSentinel;
        EXPECT_EQ(std::count(b.begin(), b.end(), blank), static_cast<long>(kPixels)) << "state " << state;
        EXPECT_EQ(gGame.alienFadeLevel, 0);
    }
}

// Whether each next frame is the alien-turn picture blended over the
// sentinel with the alpha listed (-1: not drawn at all).
::testing::AssertionResult FramesBlendWith(const std::vector<int>& alphas) {
    const Picture* p = gGame.alienTurnPicture;
    const Image image = p->GetImage();
    for (size_t k = 0; k < alphas.size(); ++k) {
        gGame.screenState = kNoScreen;
        Fill(kSentinel);
        gFrameRenderer.RenderFrame();
        size_t wrong = 0;
        for (size_t i = 0; i < kPixels; ++i) {
            const uint16_t colour = static_cast<uint16_t>(gPalettes[p->paletteSlot].colours[image.Pixels()[i]]);
            const uint16_t want = alphas[k] < 0 ? kSentinel : BlendGlobal(kSentinel, colour, alphas[k]);
            wrong += Pixels()[i] != want;
        }
        if (wrong) return ::testing::AssertionFailure() << "frame " << k << " (alpha " << alphas[k] << "): " << wrong << " pixels differ";
    }
    return ::testing::AssertionSuccess();
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) gFrameRenderer.RenderFrame();
}

TEST_F(FrameRendering, AlienTurnPictureFadesInAndOut) {
    const Picture* p = gGame.alienTurnPicture;
    ASSERT_TRUE(p && p->data);
    ASSERT_GE(p->GetImage().PixelCount(), kPixels);
    const std::vector<int> in = {24, 48, 72, 96, 120, 144, 168, 192, 216, 255, 255};
    const std::vector<int> out = {216, 192, 168, 144, 120, 96, 72, 48, 24, -1, -1};
    EXPECT_TRUE(FramesBlendWith({-1, -1, -1}));
    gTurnController->alienTurn = 1;
    EXPECT_TRUE(FramesBlendWith(in));
    gTurnController->alienTurn = 0;
    EXPECT_TRUE(FramesBlendWith(out));

    // Something to watch lifts it: a camera unit, an explosion.
    Unit watched;
    gTurnController->alienTurn = 1;
    Frames(11);
    gTurnController->cameraUnit = &watched;
    EXPECT_TRUE(FramesBlendWith(out));
    gTurnController->cameraUnit = nullptr;
    Frames(11);
    gActionQueue->explosionAnimation = 1;
    EXPECT_TRUE(FramesBlendWith(out));
    gActionQueue->explosionAnimation = 0;
    gTurnController->alienTurn = 0;
    Frames(11);

    // The battle holds still while the picture fades.
    GameObject& g = gGame;
    g.statusMessageCount = 1;
    g.statusMessageTimers[0] = 50;
    gTurnController->alienTurn = 1;
    Frames(11);
    gTurnController->alienTurn = 0;
    Frames(3);
    g.Tick();
    EXPECT_EQ(g.statusMessageTimers[0], 50);
    Frames(8);
    ASSERT_EQ(g.alienFadeLevel, 10);
    g.Tick();
    EXPECT_EQ(g.statusMessageTimers[0], 49);

    // A damaged fade level draws as the nearest one.
    g.alienFadeStep = 0;
    g.alienFadeLevel = -7;
    gTurnController->alienTurn = 1;
    g.alienFadeTarget = 1;
    EXPECT_TRUE(FramesBlendWith({255}));
}

// The alien-turn picture up over the map view with a message on it, against
// the same frame composed by hand: the whole view drawn, the picture blended
// over it by the formula wherever it has a pixel, the messages on top. Only
// the picture as loaded, at full strength, covers every pixel; moved, cut
// short or fading, the map shows where it does not reach or through it. A
// frame like the last one is the same again; a changed colour or pixel of
// the picture shows at once.
TEST_F(FrameRendering, AFrameUnderThePictureIsTheFrameDrawnInFull) {
    GameObject& g = gGame;
    Picture* p = g.alienTurnPicture;
    ASSERT_TRUE(p && p->data);
    const Image image = p->GetImage();
    ASSERT_EQ(image.Width(), kBackBufferWidth);
    ASSERT_EQ(image.Height(), kBackBufferHeight);
    const uint32_t size = p->dataSize;
    constexpr size_t kChangedPixel = 150 * 240 + 120;
    uint8_t* pixel = p->data + 4 + kChangedPixel;
    uint32_t& colour = gPalettes[p->paletteSlot].colours[*pixel];
    const uint8_t pixelWas = *pixel;
    const uint32_t colourWas = colour;
    g.PushStatusMessage("UNDER THE PICTURE", true);
    struct Case { const char* what; int x, y; uint32_t cut; int level; bool newColour, newPixel; };
    Buffer last;
    for (const Case& k : {Case{"as loaded", 0, 0, 0, 0, false, false}, Case{"again", 0, 0, 0, 0, false, false},
                          Case{"a colour changed", 0, 0, 0, 0, true, false},
                          Case{"a pixel changed", 0, 0, 0, 0, false, true},
                          Case{"as loaded once more", 0, 0, 0, 0, false, false},
                          Case{"a column off", 1, 0, 0, 0, false, false}, Case{"a row off", 0, -1, 0, 0, false, false},
                          Case{"a row short", 0, 0, kBackBufferWidth, 0, false, false},
                          Case{"fading", 0, 0, 0, 4, false, false}}) {
        SCOPED_TRACE(k.what);
        p->x = k.x;
        p->y = k.y;
        p->dataSize = size - k.cut;
        *pixel = k.newPixel ? static_cast<uint8_t>(pixelWas + 1) : pixelWas;
        colour = k.newColour ? colourWas ^ 0x0841 : colourWas;
        gTurnController->alienTurn = 1;
        g.alienFadeTarget = 1;
        g.alienFadeStep = 0;
        g.alienFadeLevel = k.level;
        g.screenState = kMapView;
        Fill(kSentinel);
        gFrameRenderer.RenderFrame();
        const Buffer frame = Copy();
        ASSERT_EQ(g.alienFadeLevel, k.level);

        Fill(kSentinel);
        gFrameRenderer.DrawBattleView();
        const Buffer view = Copy();
        EXPECT_GT(std::count_if(view.begin(), view.end(), [](uint16_t v) { return v != kSentinel; }), 20000);
        const int alpha = k.level == 0 ? 255 : 240 - 24 * k.level;
        const Image shown = p->GetImage();
        for (int py = 0; py < kBackBufferHeight; ++py)
            for (int px = 0; px < kBackBufferWidth; ++px) {
                const int ix = px - p->x, iy = py - p->y;
                const size_t at = static_cast<size_t>(iy) * kBackBufferWidth + static_cast<size_t>(ix);
                if (ix < 0 || iy < 0 || ix >= kBackBufferWidth || iy >= kBackBufferHeight || at >= shown.PixelCount())
                    continue;
                uint16_t& v = Pixels()[static_cast<size_t>(py) * kBackBufferWidth + static_cast<size_t>(px)];
                v = BlendGlobal(v, static_cast<uint16_t>(gPalettes[p->paletteSlot].colours[shown.Pixels()[at]]), alpha);
            }
        gFrameRenderer.DrawMessageLog();
        const Buffer composed = Copy();
        size_t wrong = 0;
        for (size_t i = 0; i < kPixels; ++i) wrong += frame[i] != composed[i];
        EXPECT_EQ(wrong, 0u);
        // The changes are there to see.
        if (k.newColour || k.newPixel) {
            EXPECT_NE(frame[kChangedPixel], last[kChangedPixel]);
        }
        // Where the picture leaves a strip uncovered, the map is there.
        const size_t probe = k.x == 1 ? 150 * 240 : 319 * 240 + 120;
        if (k.x == 1 || k.y == -1 || k.cut) {
            EXPECT_NE(view[probe], kSentinel);
            EXPECT_EQ(frame[probe], view[probe]);
        }
        last = frame;
    }
    p->x = 0;
    p->y = 0;
    p->dataSize = size;
    *pixel = pixelWas;
    colour = colourWas;
}

TEST_F(FrameRendering, EndOfBattleDarkensTheLastFrame) {
    GameObject& g = gGame;
    Render(kMapView);
    // Even with the alien-turn picture up, the debriefing's fade shows none.
    g.alienFadeLevel = 0;
    gTurnController->alienTurn = 1;
    g.screenState = kDebriefing;
    g.fadeCounter = 10;
    for (int step = 0; step < 9; ++step) {
        const Buffer before = Copy();
        g.FadeStep();
        EXPECT_EQ(g.fadeCounter, 9 - step);
        size_t wrong = 0;
        for (size_t i = 0; i < kPixels; ++i) wrong += Pixels()[i] != BlendGlobal(before[i], 0, 20);
        EXPECT_EQ(wrong, 0u) << "step " << step;
    }
}

TEST_F(FrameRendering, FramesAllocateNothing) {
    const uint16_t states[] = {kMapView, kBattleMenu, kDebriefing};
    for (uint16_t s : states) Render(s);
    gTurnController->alienTurn = 1;
    gNews = 0;
    gCountNews = true;
    for (int i = 0; i < 100; ++i) {
        gGame.screenState = states[i % 3];
        gGame.animationPhase = static_cast<uint8_t>(i & 7);
        gFrameRenderer.RenderFrame();
    }
    gCountNews = false;
    EXPECT_EQ(gNews, 0);
}

// A running hash of whatever a played turn leaves behind: every unit and
// battle item, every tile, the view and the next random draws.
struct StateHash {
    uint64_t h = 1469598103934665603ull;
    void Add(int64_t v) {
        for (int k = 0; k < 8; ++k) {
            h ^= static_cast<uint8_t>(v >> (8 * k));
            h *= 1099511628211ull;
        }
    }
};

int64_t TileId(const Tile* t) { return t ? (t->level * 3600 + t->y * 60 + t->x) : -1; }

uint64_t BattleStateHash() {
    const GameObject& g = gGame;
    StateHash s;
    auto itemId = [&g](const BattleItem* item) -> int64_t {
        for (int i = 0; i < g.battleItemCount; ++i)
            if (g.battleItems[static_cast<size_t>(i)] == item) return i;
        return item ? -2 : -1;
    };
    auto unitId = [&g](const Unit* u) -> int64_t {
        for (int i = 0; i < g.unitCount; ++i)
            if (g.allUnits[static_cast<size_t>(i)] == u) return i;
        return u ? -2 : -1;
    };
    for (int i = 0; i < g.unitCount; ++i) {
        const Unit* u = g.allUnits[static_cast<size_t>(i)];
        if (!u) continue;
        for (int64_t v : {TileId(u->tile), int64_t{u->flags}, int64_t{u->facing}, int64_t{u->timeUnits},
                          int64_t{u->energy}, int64_t{u->health}, int64_t{u->morale}, int64_t{u->pose},
                          int64_t{u->side}, int64_t{u->stun}, int64_t{u->seenCount}, int64_t{u->spottedMark},
                          int64_t{u->kills}, int64_t{u->fatalWounds}, int64_t{u->aiDone}, int64_t{u->spottedCount},
                          int64_t{u->armourPoints}, int64_t{u->damageTaken}, int64_t{u->drawOffsetX},
                          int64_t{u->drawOffsetY}, int64_t{u->verticalOffset}, itemId(u->handA), itemId(u->handB)})
            s.Add(v);
    }
    for (int i = 0; i < g.battleItemCount; ++i) {
        const BattleItem* item = g.battleItems[static_cast<size_t>(i)];
        if (!item) continue;
        for (int64_t v : {int64_t{item->rounds}, int64_t{item->fuse}, int64_t{item->primed}, itemId(item->next),
                          unitId(item->owner)})
            s.Add(v);
    }
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < g.MapRows(); ++y)
            for (int x = 0; x < g.MapColumns(); ++x) {
                const Tile* t = g.TileAt(x, y, level);
                if (!t) continue;
                for (const TilePart* p : t->parts) s.Add(p ? p->globalNumber : -1);
                for (int64_t v : {int64_t{t->pathCost}, int64_t{t->arrivalDirection}, int64_t{t->flags},
                                  int64_t{t->fireState}, int64_t{t->fedFire}, int64_t{t->timers},
                                  int64_t{t->visibility}, int64_t{t->light}, int64_t{t->marks},
                                  unitId(t->occupant), itemId(t->firstItem)})
                    s.Add(v);
            }
    for (int64_t v : {int64_t{g.scrollX}, int64_t{g.scrollY}, int64_t{g.viewLevel}, int64_t{g.cursorX},
                      int64_t{g.cursorY}, unitId(g.selectedUnit), int64_t{g.statusMessageCount},
                      int64_t{g.battleOver}, int64_t{g.alienFadeLevel}, int64_t{g.alienFadeStep}})
        s.Add(v);
    for (int k = 0; k < 4; ++k) s.Add(RandomRaw());
    return s.h;
}

// The night demo battle, its turns played as the timers play them: a
// battle tick and a frame each time, the animation a step every third.
class UnwatchedTurns : public battletest::BattleFixture {
protected:
    void SetUp() override {
        battletest::BattleFixture::SetUp();
        ASSERT_TRUE(battlepreset::StartNamedBattle("night"));
        ASSERT_NE(gBackBuffer, nullptr);
        // A window, so that the device counts the frames the queue shows.
        ASSERT_TRUE(host::CreateMainWindow("KOR VANE"));
    }

    struct Played {
        uint64_t hash = 0;
        int unwatchedFrames = 0;   // frames drawn with the picture fully up
        int moved = 0;
    };

    static Played PlayTurns(int turns) {
        GameObject& g = gGame;
        Played p;
        int frame = 0;
        for (int turn = 0; turn < turns && !g.battleOver; ++turn) {
            std::vector<const Tile*> before;
            for (int i = 0; i < g.alienCount; ++i) before.push_back(g.alienUnits[static_cast<size_t>(i)]->tile);
            gTurnController->EndPlayerTurn();
            for (int ticks = 0; gTurnController->alienTurn && !g.battleOver && ticks < 20000; ++ticks) {
                const bool up = g.alienFadeLevel == 0;
                const int presented = host::headless::FramesPresented();
                g.Tick();
                if (up) p.unwatchedFrames += host::headless::FramesPresented() - presented;
                gFrameRenderer.RenderFrame();
                if (++frame % 3 == 0) g.animationPhase = static_cast<uint8_t>((g.animationPhase + 1) & 7);
            }
            EXPECT_FALSE(gTurnController->alienTurn);
            for (int i = 0; i < g.alienCount && i < static_cast<int>(before.size()); ++i)
                p.moved += g.alienUnits[static_cast<size_t>(i)]->tile != before[static_cast<size_t>(i)];
        }
        p.hash = BattleStateHash();
        return p;
    }
};

// The picture up over the whole screen, or one column short of it: the
// turns play alike to the last tile and random draw.
TEST_F(UnwatchedTurns, TheViewUnderThePictureChangesNothingInTheGame) {
    const Played covered = PlayTurns(6);
    EXPECT_GT(covered.unwatchedFrames, 20);
    EXPECT_GT(covered.moved, 0);
    TearDown();
    SetUp();
    gGame.alienTurnPicture->x = -1;
    const Played shifted = PlayTurns(6);
    EXPECT_EQ(shifted.hash, covered.hash);
    EXPECT_EQ(shifted.unwatchedFrames, covered.unwatchedFrames);
}

}  // namespace
