#include "game/startup.h"

#include <gtest/gtest.h>

#include "battle/game_object.h"
#include "battleui/battle_controls.h"
#include "battleui/screen_state.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/sound.h"
#include "platform/timers.h"

namespace {

class SpineTest : public testing::Test {
protected:
    void SetUp() override {
        host::Options o;
        o.backend = host::Backend::kHeadless;
        ASSERT_TRUE(host::Start(o));
        gGame = GameObject{};
        gSong = 0;
        gSongLoaded = 0;
        ConstructGlobals();
        ASSERT_TRUE(host::CreateMainWindow("KOR VANE"));
        ASSERT_TRUE(host::GxOpenDisplay());
        gGxKeys = host::GxGetDefaultKeys();
    }
    void TearDown() override {
        DestroyGlobals();
        host::Stop();
    }
    static void Send(host::MessageType type, int key = 0) {
        host::Message m;
        m.type = type;
        m.key = key;
        MainWindowProc(m);
    }
};

TEST(DirectionKeys, HeldKeyActsOnceOnTheMapAndRepeatsElsewhere) {
    struct Case { uint8_t held; uint16_t screen; bool acts; };
    for (const Case& c : {Case{0, kMapView, true}, Case{1, kMapView, false}, Case{0, kInventory, true},
                          Case{1, kInventory, true}, Case{1, kStartMenu, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.held) << " " << c.screen);
        EXPECT_EQ(DirectionKeyActs(c.held, c.screen), c.acts);
    }
}

TEST_F(SpineTest, KeysMarkAndClearTheirHeldFlags) {
    gScreenState = kMapView;
    Send(host::MessageType::kKeyDown, host::kVkUp);
    EXPECT_EQ(gBattleControls.upHeld, 1);
    Send(host::MessageType::kKeyUp, host::kVkUp);
    EXPECT_EQ(gBattleControls.upHeld, 0);
    Send(host::MessageType::kKeyDown, host::kVkLeft);
    Send(host::MessageType::kKeyDown, host::kVkRight);
    EXPECT_EQ(gBattleControls.leftHeld, 1);
    EXPECT_EQ(gBattleControls.rightHeld, 1);
    // Regaining the focus forgets held keys in every mode.
    Send(host::MessageType::kFocusGained);
    EXPECT_EQ(gBattleControls.leftHeld, 0);
    EXPECT_EQ(gBattleControls.rightHeld, 0);
}

TEST_F(SpineTest, FocusLossInABattleStopsItsTimersAndPausesSound) {
    gGame.battleActive = 1;
    StartBattleTimers();
    host::SoundOpen(22000, 32);
    gSong = host::SongLoad("IMPM", 4);
    gSongLoaded = gSong != 0;
    Send(host::MessageType::kFocusLost);
    for (int id : {kTimerBattleTick, kTimerRender, kTimerAnimation, kTimerInput}) EXPECT_FALSE(host::TimerIsSet(id)) << id;
    EXPECT_TRUE(host::headless::Sound().effectsPaused);
    ASSERT_TRUE(gSongLoaded);
    EXPECT_TRUE(host::headless::Sound().songPaused);
    Send(host::MessageType::kFocusGained);
    for (int id : {kTimerBattleTick, kTimerRender, kTimerAnimation, kTimerInput}) EXPECT_TRUE(host::TimerIsSet(id)) << id;
    EXPECT_FALSE(host::headless::Sound().effectsPaused);
    EXPECT_FALSE(host::headless::Sound().songPaused);
}

TEST_F(SpineTest, FocusLossOnTheFrontEndKeepsItsTimers) {
    StartMenuTimers();
    host::SoundOpen(22000, 32);
    Send(host::MessageType::kFocusLost);
    EXPECT_TRUE(host::TimerIsSet(kTimerRender));
    EXPECT_TRUE(host::TimerIsSet(kTimerAnimation));
    EXPECT_TRUE(host::headless::Sound().effectsPaused);
}

TEST_F(SpineTest, StrategicModeRestartsItsOwnSet) {
    gStrategyMode = 1;
    StartStrategyTimers();
    Send(host::MessageType::kFocusLost);
    for (int id : {kTimerRender, kTimerAnimation, kTimerInput, kTimerPanelOpen}) EXPECT_FALSE(host::TimerIsSet(id)) << id;
    Send(host::MessageType::kFocusGained);
    for (int id : {kTimerRender, kTimerAnimation, kTimerInput, kTimerPanelOpen}) EXPECT_TRUE(host::TimerIsSet(id)) << id;
    EXPECT_FALSE(host::TimerIsSet(kTimerBattleTick));
}

TEST_F(SpineTest, MusicOffKeepsTheSongPausedWhenTheFocusReturns) {
    host::SoundOpen(22000, 32);
    gSong = host::SongLoad("IMPM", 4);
    ASSERT_NE(gSong, 0);
    gSongLoaded = 1;
    host::SongPlay(gSong);
    gGame.musicoff = 1;
    Send(host::MessageType::kFocusLost);
    Send(host::MessageType::kFocusGained);
    EXPECT_TRUE(host::headless::Sound().songPaused);
    EXPECT_FALSE(host::headless::Sound().effectsPaused);
    gGame.musicoff = 0;
    Send(host::MessageType::kFocusLost);
    Send(host::MessageType::kFocusGained);
    EXPECT_FALSE(host::headless::Sound().songPaused);
}

}  // namespace
