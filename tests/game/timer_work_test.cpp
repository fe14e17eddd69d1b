#include "game/timer_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/game_object.h"
#include "battleui/screen_state.h"
#include "game/startup.h"
#include "host/host.h"
#include "platform/palette.h"
#include "platform/timers.h"
#include "shell/titles.h"

namespace {

class TimerWork : public testing::Test {
protected:
    void SetUp() override {
        host::Options o;
        o.backend = host::Backend::kHeadless;
        ASSERT_TRUE(host::Start(o));
        ConstructGlobals();
    }
    void TearDown() override {
        DestroyGlobals();
        host::Stop();
    }
};

TEST_F(TimerWork, AnimationPhaseWrapsAndTitleCounterRestarts) {
    gScreenState = kTitles;
    gCreditLineCount = 28;
    gTitleScrollCounter = 20 * 28 + 960;
    OnTimer(kTimerAnimation);
    EXPECT_EQ(gTitleScrollCounter, 0);  // the event after it reached the limit
    EXPECT_EQ(gAnimationTickFlag, 1);
    gGame.animationPhase = 7;
    OnTimer(kTimerAnimation);
    EXPECT_EQ(gGame.animationPhase, 0);
    EXPECT_EQ(gGame.hudLampCounter, 2);
}

TEST_F(TimerWork, EndingCounterAndFadeRunOnlyOnTheirScreens) {
    gScreenState = kEnding;
    OnTimer(kTimerAnimation);
    OnTimer(kTimerAnimation);
    EXPECT_EQ(gGame.endingCounter, 2);
    gGame.fadeCounter = 3;
    OnTimer(kTimerAnimation);
    EXPECT_EQ(gGame.fadeCounter, 3);  // not the debriefing: no fade
    gScreenState = kDebriefing;
    OnTimer(kTimerAnimation);
    OnTimer(kTimerAnimation);
    OnTimer(kTimerAnimation);
    OnTimer(kTimerAnimation);
    EXPECT_EQ(gGame.fadeCounter, 0);  // stops at 0
}

TEST_F(TimerWork, PanelCounterStopsAt101) {
    gPanelOpenCounter = 0;
    for (int i = 0; i < 500; ++i) OnTimer(kTimerPanelOpen);
    EXPECT_EQ(gPanelOpenCounter, 101);
}

TEST_F(TimerWork, StartAndStopSetsArmTheirTimers) {
    struct Case { void (*start)(); void (*stop)(); std::vector<int> ids; };
    for (const Case& c : {Case{StartTitleTimers, StopTitleTimers, {kTimerRender, kTimerAnimation}},
                          Case{StartMenuTimers, StopMenuTimers, {kTimerRender, kTimerAnimation}},
                          Case{StartEndingTimers, StopEndingTimers, {kTimerRender, kTimerAnimation}},
                          Case{StartStrategyTimers, StopStrategyTimers,
                               {kTimerRender, kTimerAnimation, kTimerInput, kTimerPanelOpen}},
                          Case{StartBattleTimers, StopBattleTimers,
                               {kTimerBattleTick, kTimerRender, kTimerAnimation, kTimerInput}}}) {
        c.start();
        for (int id = kTimerBattleTick; id <= kTimerPanelOpen; ++id) {
            bool wanted = std::find(c.ids.begin(), c.ids.end(), id) != c.ids.end();
            EXPECT_EQ(host::TimerIsSet(id), wanted) << id;
        }
        c.stop();
        for (int id = kTimerBattleTick; id <= kTimerPanelOpen; ++id) EXPECT_FALSE(host::TimerIsSet(id)) << id;
    }
}

TEST_F(TimerWork, SetGameSpeedRearmsTheBattleTimersAtTheNewPeriod) {
    gGame.gamespeed = 0;
    StartBattleTimers();
    gGame.SetGameSpeed(2);
    EXPECT_TRUE(host::TimerIsSet(kTimerBattleTick));
    // At 10 ms, one virtual second brings about a hundred battle-tick events.
    int events = 0;
    host::Message m;
    uint64_t end = host::TickCount() + 1000;
    while (host::TickCount() < end && host::GetMessage(&m))
        if (m.type == host::MessageType::kTimer && m.timerId == kTimerBattleTick) ++events;
    EXPECT_GE(events, 99);
    EXPECT_LE(events, 101);
}

}  // namespace

namespace {

TEST_F(TimerWork, ScannerPaletteRotatesOnEvenPhasesOnly) {
    gScreenState = kScanner;
    for (size_t i = 0; i < std::size(kScannerCycleEntries); ++i) gPalettes[16].colours[kScannerCycleEntries[i]] = 100 + i;
    gGame.animationPhase = 0;
    OnTimer(kTimerAnimation);  // phase 1: odd, nothing moves
    EXPECT_EQ(gPalettes[16].colours[28], 100u);
    OnTimer(kTimerAnimation);  // phase 2: each entry takes the next one's colour
    for (size_t i = 0; i + 1 < std::size(kScannerCycleEntries); ++i)
        EXPECT_EQ(gPalettes[16].colours[kScannerCycleEntries[i]], 101 + i);
    EXPECT_EQ(gPalettes[16].colours[24], 100u);  // the last takes the first's old colour
    EXPECT_EQ(gPalettes[16].colours[17], 0u);    // entries off the list stay
}

}  // namespace
