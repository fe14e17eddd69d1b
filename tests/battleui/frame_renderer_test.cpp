// The frame renderer over the demo battle: which screen each state draws
// (over a sentinel back buffer), the dim of the overlay states, the
// alien-turn picture fading in and out, the end-of-battle darkening, and
// frames that allocate nothing.
#include "battleui/frame_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "battle/action_queue.h"
#include "battle/game_object.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/screen_state.h"
#include "game/battle_presets.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/surface.h"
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

}  // namespace
