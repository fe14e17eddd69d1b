/*
 * Turns each timer id into its work. OnTimer picks the job by id and passes the animation beat to
 * OnAnimationTimer, which advances shared counters and then the step of the current screen. A
 * battle event runs as many game ticks as BattleTicksForEvent returns; an id without a case does
 * nothing.
 */
#include "game/timer_work.h"

#include "battle/game_object.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "battleui/screen_state.h"
#include "platform/timers.h"
#include "shell/start_menu.h"
#include "shell/titles.h"

void OnAnimationTimer() {
    gAnimationTickFlag = 1;
    // The mask keeps the phase in 0 to 7, so 7 is followed by 0.
    gGame.animationPhase = static_cast<uint8_t>((gGame.animationPhase + 1) & 7);
    if (gGame.fadeCounter > 0 && gScreenState == kDebriefing) gGame.FadeStep();
    // Tests the phase just advanced, so the palette turns on every second event.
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
            // The count rests at 101, since 100 still passes the test.
            if (gPanelOpenCounter <= 100) gPanelOpenCounter++;
            break;
        default:
            break;
    }
}
