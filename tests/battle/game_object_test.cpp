// The battle tick and what gates it, the explosion flash countdown, and the
// game speed re-arming the battle timers on the headless host.
#include "battle/game_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "battle/action_queue.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "game/startup.h"
#include "host/host.h"
#include "platform/timers.h"
#include "tests/support/headless_start.h"

namespace {

class BattleTick : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp at once and gtest skips the test body, so no test runs
        // on a host that did not start.
        ASSERT_TRUE(testsupport::StartHeadless(testsupport::HeadlessOptions(), testsupport::kGlobals));
        gGame.mapWidth = 1;
        gGame.mapLength = 1;
        gGame.battleActive = 1;
        gActionQueue = &queue_;
        gTurnController = &turns_;
    }
    void TearDown() override {
        gActionQueue = nullptr;
        gTurnController = nullptr;
        // The grid holds plain pointers to tiles that tiles_ frees after TearDown, so every slot
        // is nulled before the globals are destroyed; the queue and controller pointers go first
        // for the same reason.
        for (auto& level : gGame.tiles)
            for (auto& row : level) row.fill(nullptr);
        DestroyGlobals();
        host::Stop();
    }

    // The grid is indexed level, then y, then x, the reverse of the argument order. Each tile has
    // its own heap allocation, so pointers returned earlier stay valid when the vector grows.
    Tile* MakeTile(int x, int y, int level, int flash) {
        tiles_.push_back(std::make_unique<Tile>());
        Tile* t = tiles_.back().get();
        t->Init(x, y, level);
        t->SetFlashTicks(flash);
        gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
        return t;
    }

    // Appends at the current count, so the caller must leave a free slot. The copy stops one byte
    // short of the buffer, leaving its last byte untouched, and strncpy fills the rest of a
    // shorter text with zeros.
    void PushMessage(const char* text, int32_t timer) {
        int32_t i = gGame.statusMessageCount++;
        std::strncpy(gGame.statusMessageTexts[static_cast<size_t>(i)].data(), text, kStatusMessageBytes - 1);
        gGame.statusMessageTimers[static_cast<size_t>(i)] = timer;
    }

    ActionQueue queue_;
    TurnController turns_;
    std::vector<std::unique_ptr<Tile>> tiles_;
};

TEST_F(BattleTick, ExplosionFlashLastsTwelveTicksAndNeverGoesBelowZero) {
    Tile* bright = MakeTile(9, 9, 3, 15);
    Tile* brief = MakeTile(0, 0, 0, 5);
    Tile* dark = MakeTile(4, 2, 1, 0);
    // The map is one block: a tile beyond it is not the map's.
    Tile* offMap = MakeTile(3, 12, 0, 9);
    queue_.effectCounter = 0;
    queue_.explosionAnimation = 1;
    gGame.explosionInProgress = 1;

    // Eleven ticks take 15 down to 4, while 5 reaches 0 after five ticks and stays there for the
    // other six.
    for (int tick = 1; tick <= 11; ++tick) gGame.TickExplosionFlashes();
    EXPECT_EQ(queue_.explosionAnimation, 1);
    EXPECT_EQ(gGame.explosionInProgress, 1);
    EXPECT_EQ(bright->FlashTicks(), 4);
    EXPECT_EQ(brief->FlashTicks(), 0);
    EXPECT_EQ(dark->FlashTicks(), 0);
    EXPECT_EQ(offMap->FlashTicks(), 9);

    gGame.TickExplosionFlashes();   // the twelfth tick ends the flash
    EXPECT_EQ(queue_.explosionAnimation, 0);
    EXPECT_EQ(gGame.explosionInProgress, 0);
    // The end of the flash does not clear the tiles: this one keeps the 3 left from 15 after
    // twelve ticks.
    EXPECT_EQ(bright->FlashTicks(), 3);
    EXPECT_EQ(queue_.effectCounter, 12);

    // Without a flash running nothing moves any more.
    gGame.TickExplosionFlashes();
    EXPECT_EQ(bright->FlashTicks(), 3);
    EXPECT_EQ(queue_.effectCounter, 12);
    EXPECT_EQ(dark->FlashTicks(), 0);

    // A map size no grid can hold (a damaged save) stops at the grid.
    gGame.mapWidth = 200;
    gGame.mapLength = 255;
    // The flash ended above, so it has to be started again before a tick touches any tile. With
    // the larger map the tile at y 12 now counts, going from 9 to 8.
    queue_.explosionAnimation = 1;
    gGame.TickExplosionFlashes();
    EXPECT_EQ(offMap->FlashTicks(), 8);
    EXPECT_EQ(gGame.TileAt(59, 59, 3), nullptr);
    EXPECT_EQ(gGame.TileAt(60, 0, 0), nullptr);
    EXPECT_EQ(gGame.TileAt(9, 9, 4), nullptr);
    EXPECT_EQ(gGame.TileAt(9, 9, 3), bright);
}

TEST_F(BattleTick, RunsOnlyWhileTheAlienOverlayStandsStill) {
    // Fade levels 0 and 10 are the two resting states, and the tested values between them block
    // the tick. The last three cases keep level 10 and change one flag each, so that flag alone
    // must stop it.
    struct Case { const char* what; int level; uint8_t over; uint8_t strategy; uint8_t active; bool runs; };
    for (const Case& c : {Case{"overlay gone", 10, 0, 0, 1, true}, Case{"overlay shown", 0, 0, 0, 1, true},
                          Case{"fading in", 1, 0, 0, 1, false}, Case{"fading", 5, 0, 0, 1, false},
                          Case{"fading out", 9, 0, 0, 1, false}, Case{"battle over", 10, 1, 0, 1, false},
                          Case{"strategic mode", 10, 0, 1, 1, false}, Case{"no battle", 10, 0, 0, 0, false}}) {
        SCOPED_TRACE(c.what);
        gGame.alienFadeLevel = c.level;
        gGame.battleOver = c.over;
        gGame.strategyMode = c.strategy;
        gGame.battleActive = c.active;
        gGame.statusMessageCount = 0;
        PushMessage("hold", 30);
        queue_.explosionAnimation = 1;
        queue_.effectCounter = 0;
        gGame.Tick();
        // The message timer and the flash counter are separate parts of the tick; checking both
        // shows that a closed gate holds back each of them.
        EXPECT_EQ(gGame.statusMessageTimers[0], c.runs ? 29 : 30);
        EXPECT_EQ(queue_.effectCounter, c.runs ? 1 : 0);
    }
}

TEST_F(BattleTick, StatusMessagesRunOutOnlyInThePlayersTurn) {
    PushMessage("first", 1);
    PushMessage("second", 40);
    // The first message has a single tick left, so even one countdown during these five alien-turn
    // ticks would remove it.
    turns_.alienTurn = 1;
    for (int i = 0; i < 5; ++i) gGame.Tick();
    EXPECT_EQ(gGame.statusMessageCount, 2);
    EXPECT_EQ(gGame.statusMessageTimers[0], 1);

    turns_.alienTurn = 0;
    gGame.Tick();   // the oldest runs out and the newer moves up
    ASSERT_EQ(gGame.statusMessageCount, 1);
    EXPECT_STREQ(gGame.statusMessageTexts[0].data(), "second");
    // The newer message is counted in the same tick that drops the older one, hence 39 and not 40.
    EXPECT_EQ(gGame.statusMessageTimers[0], 39);

    // Without a turn controller the battle counts as the player's turn.
    gTurnController = nullptr;
    gGame.Tick();
    EXPECT_EQ(gGame.statusMessageTimers[0], 38);
}

// Battle-tick events seen in one virtual second.
int BattleTickEventsPerSecond() {
    // Fetches host messages until the clock has moved on 1000 ms, discarding all but the battle
    // tick timer. The time is tested before each fetch, so the last event counted may fall on or
    // past the end.
    int events = 0;
    host::Message m;
    uint64_t end = host::TickCount() + 1000;
    while (host::TickCount() < end && host::GetMessage(&m))
        if (m.type == host::MessageType::kTimer && m.timerId == kTimerBattleTick) ++events;
    return events;
}

TEST_F(BattleTick, GameSpeedRearmsTheBattleTimers) {
    struct Case { int32_t asked; int32_t stored; int eventsPerSecond; };
    // Out-of-range speeds are taken as the nearest one, so the battle keeps
    // its ticks.
    for (const Case& c : {Case{0, 0, 10}, Case{1, 1, 20}, Case{3, 3, 100}, Case{7, 4, 100}, Case{-2, 0, 10}}) {
        SCOPED_TRACE(c.asked);
        // Timers left from the previous case would satisfy the checks below, so they are stopped
        // first; only SetGameSpeed can have set them again.
        StopBattleTimers();
        gGame.SetGameSpeed(c.asked);
        EXPECT_EQ(gGame.gamespeed, c.stored);
        for (int id : {kTimerBattleTick, kTimerRender, kTimerAnimation, kTimerInput}) EXPECT_TRUE(host::TimerIsSet(id)) << id;
        int events = BattleTickEventsPerSecond();
        // One event either way is allowed, because the one-second window need not line up with the
        // timer's period.
        EXPECT_GE(events, c.eventsPerSecond - 1);
        EXPECT_LE(events, c.eventsPerSecond + 1);
        EXPECT_GT(BattleTicksForEvent(gGame.gamespeed), 0);
    }
}

}  // namespace
