/*
 * Checks how battle speed sets the ticks per event and the timer period, and how the launch
 * button's slide slows as it nears zero.
 */
#include "platform/timers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BattleTimers, TicksPerEventBySpeed) {
    struct Case { int speed; std::vector<int> ticks; };
    for (const Case& c : {Case{0, {1, 1, 1, 1}}, Case{1, {1, 1, 1, 1}}, Case{2, {1, 1, 1, 1}},
                          Case{3, {1, 2, 1, 2}}, Case{4, {3, 3, 3, 3}}, Case{5, {0, 0, 0, 0}},
                          Case{-1, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.speed);
        // Speed 3 alternates through this global, so clearing it makes the sequence start at 1.
        gSpeed3Toggle = 0;
        std::vector<int> got;
        for (int i = 0; i < 4; ++i) got.push_back(BattleTicksForEvent(c.speed));
        EXPECT_EQ(got, c.ticks);
    }
}

TEST(BattleTimers, PeriodBySpeed) {
    EXPECT_EQ(BattleTimerPeriod(0), 100);
    EXPECT_EQ(BattleTimerPeriod(1), 50);
    for (int s : {2, 3, 4}) EXPECT_EQ(BattleTimerPeriod(s), 10);
}

TEST(AnimationTimer, LaunchButtonSlidesInAndStopsAtZero) {
    std::vector<int> path;
    // x takes each result in turn; the steps shrink from 3 to 2 to 1 and never pass zero.
    for (int x = -10; x < 0;) path.push_back(x = SlideTowardZero(x));
    EXPECT_EQ(path, (std::vector<int>{-7, -5, -4, -3, -2, -1, 0}));
    EXPECT_EQ(SlideTowardZero(0), 0);
}

}  // namespace
