/*
 * Calls OnTimer directly to check what one animation or panel event does to the screen counters
 * and the scanner palette, and starts the timer sets to check which host timers they arm and at
 * which periods. The state under test is global, so the fixture builds it before each test and
 * destroys it afterwards, and the counters can be compared with plain numbers. Where an effect
 * depends on the screen, gScreenState is set before the event. The two rate checks go through the
 * host instead: they pump messages and count timer events over one second of the host's clock.
 */
#include "game/timer_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/game_object.h"
#include "battleui/screen_state.h"
#include "game/startup.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/palette.h"
#include "platform/timers.h"
#include "shell/titles.h"
#include "tests/support/headless_start.h"

namespace {

class TimerWork : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(testsupport::StartHeadless(testsupport::HeadlessOptions(), testsupport::kGlobals));
    }
    void TearDown() override {
        // The globals are destroyed while the host is still running; the host stops last.
        DestroyGlobals();
        host::Stop();
    }
};

TEST_F(TimerWork, AnimationPhaseWrapsAndTitleCounterRestarts) {
    gScreenState = kTitles;
    gCreditLineCount = 28;
    // The limit is 20 per credit line plus 960, here 1520. The event that finds the counter there
    // sets it to 0 instead of 1521.
    gTitleScrollCounter = 20 * 28 + 960;
    OnTimer(kTimerAnimation);
    EXPECT_EQ(gTitleScrollCounter, 0);  // the event after it reached the limit
    EXPECT_EQ(gAnimationTickFlag, 1);
    // The phase runs from 0 to 7, so the event after 7 gives 0. The lamp counter does not wrap
    // with it: it has counted both events of this test.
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
    // Four events from 3 give 2, 1, 0 and 0 again; the fourth shows that the counter does not go
    // negative.
    gScreenState = kDebriefing;
    OnTimer(kTimerAnimation);
    OnTimer(kTimerAnimation);
    OnTimer(kTimerAnimation);
    OnTimer(kTimerAnimation);
    EXPECT_EQ(gGame.fadeCounter, 0);  // stops at 0
}

TEST_F(TimerWork, PanelCounterStopsAt101) {
    gPanelOpenCounter = 0;
    // Far more events than the counter needs, so a wrap or a late stop would show.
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
        // Walks every id from battle tick to panel, so a timer armed without being listed fails as
        // well as a missing one. This relies on the ids being consecutive.
        for (int id = kTimerBattleTick; id <= kTimerPanelOpen; ++id) {
            bool wanted = std::find(c.ids.begin(), c.ids.end(), id) != c.ids.end();
            EXPECT_EQ(host::TimerIsSet(id), wanted) << id;
        }
        c.stop();
        for (int id = kTimerBattleTick; id <= kTimerPanelOpen; ++id) EXPECT_FALSE(host::TimerIsSet(id)) << id;
    }
}

TEST_F(TimerWork, EachSetArmsItsTimersAtTheirPeriods) {
    // Typed in from the table of periods, in ms: battle tick, render,
    // animation, input, panel; -1 is a timer the set leaves alone.
    struct Case {
        const char* set;
        void (*start)();
        int32_t gamespeed;
        std::vector<int> periods;
    };
    for (const Case& c : {
             Case{"titles", StartTitleTimers, 4, {-1, 40, 25, -1, -1}},
             Case{"menu", StartMenuTimers, 4, {-1, 40, 25, -1, -1}},
             Case{"ending", StartEndingTimers, 4, {-1, 40, 25, -1, -1}},
             Case{"strategy", StartStrategyTimers, 4, {-1, 0, 50, 20, 10}},
             Case{"battle at speed 0", StartBattleTimers, 0, {100, 100, 25, 50, -1}},
             Case{"battle at speed 1", StartBattleTimers, 1, {50, 50, 25, 50, -1}},
             Case{"battle at speed 2", StartBattleTimers, 2, {10, 10, 25, 50, -1}},
             Case{"battle at speed 3", StartBattleTimers, 3, {10, 10, 25, 50, -1}},
             Case{"battle at speed 4", StartBattleTimers, 4, {10, 10, 25, 50, -1}},
         }) {
        SCOPED_TRACE(c.set);
        // No stop function runs between the cases, so a timer left from the previous set would
        // show up where -1 is expected.
        for (int id = 50000; id <= 50004; ++id) host::KillTimer(id);
        // Must come before the start: the battle set takes its period from the speed when it arms.
        // Speeds 2, 3 and 4 all give 10 ms.
        gGame.gamespeed = c.gamespeed;
        c.start();
        std::vector<int> periods;
        for (int id = 50000; id <= 50004; ++id) periods.push_back(host::headless::TimerPeriod(id));
        EXPECT_EQ(periods, c.periods);
    }
    // A period of 0 runs as often as the loop allows: every 10 ms.
    for (int id = 50000; id <= 50004; ++id) host::KillTimer(id);
    StartStrategyTimers();
    int renders = 0;
    host::Message m;
    uint64_t end = host::TickCount() + 1000;
    // The message is fetched before the clock is read, so the event due exactly at the end still
    // counts: 10, 20, up to 1000 makes 100.
    while (host::GetMessage(&m) && host::TickCount() <= end)
        if (m.type == host::MessageType::kTimer && m.timerId == kTimerRender) ++renders;
    EXPECT_EQ(renders, 100);
}

TEST_F(TimerWork, SetGameSpeedRearmsTheBattleTimersAtTheNewPeriod) {
    gGame.gamespeed = 0;
    StartBattleTimers();
    // With the 100 ms of speed 0 still in force, only about ten events would follow.
    gGame.SetGameSpeed(2);
    EXPECT_TRUE(host::TimerIsSet(kTimerBattleTick));
    // At 10 ms, one virtual second brings about a hundred battle-tick events.
    int events = 0;
    host::Message m;
    uint64_t end = host::TickCount() + 1000;
    // Here the clock is read before the fetch, so the last event may fall on or just past the end;
    // hence the margin of one either way.
    while (host::TickCount() < end && host::GetMessage(&m))
        if (m.type == host::MessageType::kTimer && m.timerId == kTimerBattleTick) ++events;
    EXPECT_GE(events, 99);
    EXPECT_LE(events, 101);
}

}  // namespace

namespace {

TEST_F(TimerWork, ScannerPaletteRotatesOnEvenPhasesOnly) {
    // Typed in from the timer work's list of palette entries, in order.
    const std::vector<int> cycle = {28, 14, 15, 16, 18, 19, 20, 22, 24};
    gScreenState = kScanner;
    // Gives each entry its own colour, 100 to 108 in list order, so a wrong source entry can be
    // told from the result.
    for (size_t i = 0; i < cycle.size(); ++i) gPalettes[16].colours[cycle[i]] = 100 + i;
    gGame.animationPhase = 0;
    OnTimer(kTimerAnimation);  // phase 1: odd, nothing moves
    EXPECT_EQ(gPalettes[16].colours[28], 100u);
    OnTimer(kTimerAnimation);  // phase 2: each entry takes the next one's colour
    // The rotation follows the list, not the index: entry 28 takes 101 from entry 14, and entry 22
    // takes 108 from entry 24.
    for (size_t i = 0; i + 1 < cycle.size(); ++i) EXPECT_EQ(gPalettes[16].colours[cycle[i]], 101 + i) << cycle[i];
    EXPECT_EQ(gPalettes[16].colours[24], 100u);  // the last takes the first's old colour
    for (int entry : {13, 17, 21, 23, 25, 29}) EXPECT_EQ(gPalettes[16].colours[entry], 0u) << entry;   // off the list
}

}  // namespace
