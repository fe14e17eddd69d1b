/*
 * Arms and kills the window timers of each mode and supplies small steps for timed work: the
 * battle ticks of an event, a palette rotation and a slide. Each Stop function kills the same ids
 * its Start function arms. The modes reuse ids with different periods, so stopping one mode's set
 * also stops those ids for another.
 */
#include "platform/timers.h"

#include "host/host.h"
#include "platform/palette.h"
#include "platform/settings.h"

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
    // Speeds from 2 up share this period; BattleTicksForEvent tells them apart.
    return 10;
}

int32_t BattleTicksForEvent(int32_t speed) {
    switch (speed) {
        case 0:
        case 1:
        case 2:
            return 1;
        case 3:
            // Speed 3 alternates one tick and two, an average of 1.5. The toggle outlives the
            // call, so calling this without running the ticks upsets the rhythm.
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
    // A later change of gamespeed does not alter a period already armed.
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
    // Kept because the shift overwrites it: 28 takes the colour of 14, 14 that of 15, and 24 at
    // last gets the old colour of 28.
    uint32_t first = colours[kScannerCycleEntries[0]];
    constexpr int n = sizeof(kScannerCycleEntries) / sizeof(kScannerCycleEntries[0]);
    for (int i = 0; i + 1 < n; ++i) colours[kScannerCycleEntries[i]] = colours[kScannerCycleEntries[i + 1]];
    colours[kScannerCycleEntries[n - 1]] = first;
}

int32_t SlideTowardZero(int32_t x) {
    if (x >= 0) return x;
    // The division drops the remainder: -10 moves by 3 to -7, while -2 gives 0 and needs the
    // minimum of 1 to keep moving.
    int32_t step = x / -3;
    if (step < 1) step = 1;
    x += step;
    return x > 0 ? 0 : x;
}
