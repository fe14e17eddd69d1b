// The five window timers: ids, periods and the sets each mode starts and
// stops. The work done for each event is the spine's (game/timer_work.h).
#pragma once

#include <cstdint>

enum TimerId : int32_t {
    kTimerBattleTick = 50000,
    kTimerRender = 50001,
    kTimerAnimation = 50002,
    kTimerInput = 50003,
    kTimerPanelOpen = 50004,
};

extern uint8_t gAnimationTickFlag;
extern uint8_t gSpeed3Toggle;
extern int8_t gPanelOpenCounter;

// Battle timer period for a game speed (100, 50 or 10 ms).
int32_t BattleTimerPeriod(int32_t speed);
// How many battle ticks one 50000 event runs at this speed; advances the
// speed-3 toggle.
int32_t BattleTicksForEvent(int32_t speed);

void StartTitleTimers();
void StopTitleTimers();
void StartMenuTimers();
void StopMenuTimers();
void StartEndingTimers();
void StopEndingTimers();
void StartStrategyTimers();
void StopStrategyTimers();
void StartBattleTimers();
void StopBattleTimers();

// Cycles the scanner's colours in palette slot 16 by one entry.
void RotateScannerPalette();

// x of the launch button after one animation step: a third of the way to 0,
// at least one pixel.
int32_t SlideTowardZero(int32_t x);
// Palette slot 16 entries that the scanner cycles.
constexpr int32_t kScannerCycleEntries[] = {28, 14, 15, 16, 18, 19, 20, 22, 24};
