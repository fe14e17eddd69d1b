#include "battleui/frame_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "battle/action_queue.h"
#include "battle/game_object.h"
#include "battle/turn_controller.h"
#include "battleui/screen_state.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/screen_writer.h"
#include "platform/surface.h"
#include "world/strategy_layer.h"

constinit FrameRenderer gFrameRenderer{};

namespace {

constexpr int32_t kBattlePaletteBase = 18;
constexpr int32_t kFadeGone = 10;
constexpr int32_t kEndFadeAlpha = 20;

int32_t AlienTurnPictureAlpha(int32_t level) { return level <= 0 ? 255 : 240 - 24 * level; }

void DrawAlienTurnPicture(int32_t level) {
    const Picture* p = gGame.alienTurnPicture;
    if (!p || !p->data || p->paletteSlot >= kPaletteSlots) return;
    DrawImageBlended(p->x, p->y, p->GetImage(), &gPalettes[p->paletteSlot], AlienTurnPictureAlpha(level));
}

// A blend at full strength weighs what lies under it by nothing.
static_assert(BlendGlobal(0x0000, 0x8410, 255) == BlendGlobal(0xFFFF, 0x8410, 255));
static_assert(BlendGlobal(0x1234, 0xFFFF, 255) == BlendGlobal(0xEDCB, 0xFFFF, 255));

// Whether this frame's overlay will be the alien-turn picture at full
// strength over every pixel of the back buffer, so that nothing drawn
// before it shows. Taken from the picture as loaded, not from its usual
// size: a smaller, moved or short one leaves the map to be drawn.
bool PictureHidesFrame() {
    const GameObject& g = gGame;
    const int32_t level = std::clamp(g.alienFadeLevel, 0, kFadeGone);
    if (g.fadeCounter > 0 || level == kFadeGone || AlienTurnPictureAlpha(level) != 255) return false;
    const Picture* p = g.alienTurnPicture;
    if (!p || !p->data || p->paletteSlot >= kPaletteSlots) return false;
    // The blended blit draws into 16-bit back buffers only.
    const Surface* b = gBackBuffer;
    if (!b || !b->pixels || b->mode != kSurface16) return false;
    const Image image = p->GetImage();
    const int64_t w = image.Width();
    const int64_t h = image.Height();
    const int64_t x = p->x;
    const int64_t y = p->y;
    return x <= 0 && y <= 0 && x + w >= b->width && y + h >= b->height &&
           static_cast<int64_t>(image.PixelCount()) >= w * h;
}

// The last frame the covering picture was drawn into, and what it was
// drawn from. At full strength the blend keeps nothing of the target, so
// the same bytes, colours and place give the same pixels again, and a
// frame of the unwatched turn is a copy.
struct CoveredFrame {
    std::array<uint16_t, static_cast<size_t>(kBackBufferWidth) * kBackBufferHeight> pixels;
    std::array<uint8_t, 4 + static_cast<size_t>(kBackBufferWidth) * kBackBufferHeight> image;
    size_t imageSize;
    std::array<uint32_t, 256> colours;
    int32_t x;
    int32_t y;
    bool valid;
};

constinit CoveredFrame gCoveredFrame{};

// Only when PictureHidesFrame() holds.
void DrawCoveringPicture() {
    const Picture* p = gGame.alienTurnPicture;
    const Image image = p->GetImage();
    const auto& colours = gPalettes[p->paletteSlot].colours;
    Surface& b = *gBackBuffer;
    CoveredFrame& c = gCoveredFrame;
    const bool fits = image.size <= c.image.size() && b.width == kBackBufferWidth && b.height == kBackBufferHeight;
    if (fits && c.valid && c.x == p->x && c.y == p->y && c.imageSize == image.size && c.colours == colours &&
        std::memcmp(c.image.data(), image.bytes, image.size) == 0) {
        std::memcpy(b.pixels, c.pixels.data(), sizeof c.pixels);
        return;
    }
    DrawAlienTurnPicture(0);
    c.valid = fits;
    if (!fits) return;
    std::memcpy(c.pixels.data(), b.pixels, sizeof c.pixels);
    std::memcpy(c.image.data(), image.bytes, image.size);
    c.imageSize = image.size;
    c.colours = colours;
    c.x = p->x;
    c.y = p->y;
}

}  // namespace

bool AlienTurnUnwatched() {
    return gTurnController && gTurnController->alienTurn && !gTurnController->cameraUnit &&
           !(gActionQueue && gActionQueue->explosionAnimation);
}

void FrameRenderer::RenderFrame() {
    GameObject& g = gGame;
    if (g.strategyMode) {
        StrategyLayer::Draw();
        g.Present();
        return;
    }
    // A damaged state value shows no screen of its own, as 14 does.
    const uint16_t state = g.screenState <= kFrontEndClosed ? g.screenState : static_cast<uint16_t>(kNoScreen);
    switch (state) {
        case kTitles: DrawTitlesFrame(); g.Present(); return;
        case kStartMenu: DrawStartMenu(); g.Present(); return;
        case kEnding: DrawEnding(); g.Present(); return;
        default: break;
    }

    StepTurnFade();
    g.spritePaletteBase = kBattlePaletteBase;
    mapHidden = PictureHidesFrame() ? 1 : 0;
    switch (state) {
        case kInventory: DrawInventory(); break;
        case kMinimap: DrawMinimap(); break;
        case kUnitStats: DrawUnitStats(); break;
        case kScanner: DrawScanner(); break;
        case kDebriefing: DrawDebriefing(); break;
        case kDebriefingPage2: DrawDebriefingPage2(); break;
        case kBriefing:
        case kBriefingAlt: DrawBriefing(); break;
        case kMapView:
        case kConfirmQuit:
        case kConfirmAbort: DrawBattleView(); break;
        case kActionMenu: DrawBattleView(); DrawActionMenu(); break;
        case kPrimeTimer: DrawBattleView(); DrawPrimeTimer(); break;
        case kBattleMenu: DrawBattleView(); DrawBattleMenu(); break;
        case kSaveList: DrawBattleView(); DrawSaveList(); break;
        case kLoadList: DrawBattleView(); DrawLoadList(); break;
        case kOptions: DrawBattleView(); DrawOptions(); break;
        case kPenMenu: DrawBattleView(); DrawPenMenu(); break;
        default: break;   // 14 and 22 draw over what the buffer holds
    }

    const MessageDialog& d = g.messageDialog;
    if (d.open) g.DrawMessageDialog(d.width, d.textId, d.lineCount, d.firstCaption, d.secondCaption);

    const int32_t level = std::clamp(g.alienFadeLevel, 0, kFadeGone);
    if (g.fadeCounter > 0) {
        BlendRectRgb(0, 0, kBackBufferWidth, kBackBufferHeight, 0, 0, 0, kEndFadeAlpha);
    } else if (level < kFadeGone) {
        if (mapHidden) DrawCoveringPicture();
        else DrawAlienTurnPicture(level);
        DrawMessageLog();
    }
    mapHidden = 0;
    g.Present();
}

void FrameRenderer::StepTurnFade() {
    GameObject& g = gGame;
    if (g.alienFadeLevel > 0 && g.alienFadeLevel < kFadeGone) g.alienFadeLevel += g.alienFadeStep;
    g.alienFadeTargetBefore = g.alienFadeTarget;
    g.alienFadeTarget = AlienTurnUnwatched() ? 1 : 0;
    if (g.alienFadeTarget != g.alienFadeTargetBefore) StartTurnFade();
}

void FrameRenderer::StartTurnFade() {
    GameObject& g = gGame;
    const bool before = g.alienFadeTargetBefore != 0;
    const bool now = g.alienFadeTarget != 0;
    if (before && now) {
        g.alienFadeStep = 0;
        g.alienFadeLevel = 0;
    } else if (!before && !now) {
        g.alienFadeStep = 0;
        g.alienFadeLevel = kFadeGone;
    } else if (now) {
        g.alienFadeStep = -1;
        g.alienFadeLevel = kFadeGone - 1;
    } else {
        g.alienFadeStep = 1;
        g.alienFadeLevel = 1;
    }
}
