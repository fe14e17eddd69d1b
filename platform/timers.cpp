#include "platform/timers.h"

#include "battle/game_object.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "battleui/screen_state.h"
#include "host/host.h"
#include "platform/palette.h"
#include "platform/settings.h"
#include "shell/start_menu.h"
#include "shell/titles.h"

uint8_t gAnimationTickFlag = 0;
uint8_t gSpeed3Toggle = 0;
int8_t gPanelOpenCounter = 0;

namespace {

void Arm(int32_t id, int32_t period) { host::SetTimer(id, period); }
void Kill(int32_t id) { host::KillTimer(id); }

void StartFrontEndSet() {
    Arm(kTimerRender, 40);
    Arm(kTimerAnimation, 25);
}

void StopFrontEndSet() {
    Kill(kTimerRender);
    Kill(kTimerAnimation);
}

}  // namespace

int32_t BattleTimerPeriod(int32_t speed) {
    if (speed <= 0) return 100;
    if (speed == 1) return 50;
    return 10;
}

int32_t BattleTicksForEvent(int32_t speed) {
    switch (speed) {
        case 0:
        case 1:
        case 2:
            return 1;
        case 3:
            if (gSpeed3Toggle) {
                gSpeed3Toggle = 0;
                return 2;
            }
            gSpeed3Toggle = 1;
            return 1;
        case 4:
            return 3;
        default:
            return 0;
    }
}

void StartTitleTimers() { StartFrontEndSet(); }
void StopTitleTimers() { StopFrontEndSet(); }
void StartMenuTimers() { StartFrontEndSet(); }
void StopMenuTimers() { StopFrontEndSet(); }
void StartEndingTimers() { StartFrontEndSet(); }
void StopEndingTimers() { StopFrontEndSet(); }

void StartStrategyTimers() {
    Arm(kTimerRender, 0);
    Arm(kTimerAnimation, 50);
    Arm(kTimerInput, 20);
    Arm(kTimerPanelOpen, 10);
}

void StopStrategyTimers() {
    Kill(kTimerRender);
    Kill(kTimerAnimation);
    Kill(kTimerInput);
    Kill(kTimerPanelOpen);
}

void StartBattleTimers() {
    int32_t period = BattleTimerPeriod(gSettings.gamespeed);
    Arm(kTimerBattleTick, period);
    Arm(kTimerRender, period);
    Arm(kTimerAnimation, 25);
    Arm(kTimerInput, 50);
}

void StopBattleTimers() {
    Kill(kTimerBattleTick);
    Kill(kTimerRender);
    Kill(kTimerAnimation);
    Kill(kTimerInput);
}

void RotateScannerPalette() {
    auto& colours = gPalettes[16].colours;
    uint32_t first = colours[kScannerCycleEntries[0]];
    constexpr int n = sizeof(kScannerCycleEntries) / sizeof(kScannerCycleEntries[0]);
    for (int i = 0; i + 1 < n; ++i) colours[kScannerCycleEntries[i]] = colours[kScannerCycleEntries[i + 1]];
    colours[kScannerCycleEntries[n - 1]] = first;
}

int32_t SlideTowardZero(int32_t x) {
    if (x >= 0) return x;
    int32_t step = x / -3;
    if (step < 1) step = 1;
    x += step;
    return x > 0 ? 0 : x;
}

void OnAnimationTimer() {
    gAnimationTickFlag = 1;
    gGame.animationPhase = static_cast<uint8_t>((gGame.animationPhase + 1) & 7);
    if (gGame.fadeCounter > 0 && gScreenState == kDebriefing) gGame.FadeStep();
    if (gScreenState == kScanner && (gGame.animationPhase & 1) == 0) RotateScannerPalette();
    gGame.hudLampCounter++;
    if (gGame.battleActive) SlideLaunchButton();
    switch (gScreenState) {
        case kStartMenu:
            StartMenuGlowStep();
            break;
        case kTitles:
            gTitleScrollCounter++;
            if (gTitleScrollCounter > 20 * gCreditLineCount + 960) gTitleScrollCounter = 0;
            break;
        case kEnding:
            gGame.endingCounter++;
            break;
        default:
            break;
    }
}

void OnTimer(int32_t id) {
    switch (id) {
        case kTimerBattleTick: {
            int32_t ticks = BattleTicksForEvent(gGame.gamespeed);
            for (int32_t i = 0; i < ticks; ++i) gGame.Tick();
            break;
        }
        case kTimerRender:
            gFrameRenderer.RenderFrame();
            break;
        case kTimerAnimation:
            OnAnimationTimer();
            break;
        case kTimerInput:
            gGame.TickBattleInput();
            break;
        case kTimerPanelOpen:
            if (gPanelOpenCounter <= 100) gPanelOpenCounter++;
            break;
        default:
            break;
    }
}
