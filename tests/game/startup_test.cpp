/*
 * Drives the program's message handler and its main loop on the headless host. The fixture's tests
 * send key and focus messages straight to the handler and then look at the held-key flags, the
 * timers and the state of the sound. The later tests run WinMain to its end with a script that
 * closes the window, and check the exit code, the error text and the frames. The state is global,
 * so each of these starts the host and globals anew, then destroys the globals before it stops the
 * host.
 */
#include "game/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "battle/game_object.h"
#include "battleui/battle_controls.h"
#include "battleui/screen_state.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/sound.h"
#include "platform/timers.h"
#include "tests/support/headless_start.h"

namespace {

class SpineTest : public testing::Test {
protected:
    void SetUp() override {
        // These globals outlive a test, so a song handle from an earlier one in the same process
        // could still stand here.
        gSong = 0;
        gSongLoaded = 0;
        ASSERT_TRUE(testsupport::StartHeadless(testsupport::HeadlessOptions(),
                                               testsupport::kGlobals | testsupport::kDisplay));
    }
    void TearDown() override {
        DestroyGlobals();
        host::Stop();
    }
    // Calls the handler directly, without a queue, so its effects can be checked as soon as this
    // returns.
    static void Send(host::MessageType type, int key = 0) {
        host::Message m;
        m.type = type;
        m.key = key;
        MainWindowProc(m);
    }
};

// On the map a key that is already held does nothing more, so one press gives one step; on the
// other screens tried here the repeats count too.
TEST(DirectionKeys, HeldKeyActsOnceOnTheMapAndRepeatsElsewhere) {
    struct Case { uint8_t held; uint16_t screen; bool acts; };
    for (const Case& c : {Case{0, kMapView, true}, Case{1, kMapView, false}, Case{0, kInventory, true},
                          Case{1, kInventory, true}, Case{1, kStartMenu, true}}) {
        // The cast prints the flag as a number; a uint8_t would be printed as a character.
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
    // No key-up follows for these two, as when a key is let go while another window has the focus.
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
    // The flag alone marks a battle; no map or units are needed for the focus handling.
    gGame.battleActive = 1;
    StartBattleTimers();
    host::SoundOpen(22000, 32);
    // The four bytes of the module's magic are enough for the headless host to hand out a song,
    // which the ASSERT below confirms before the song's state is checked.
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

// With neither a battle nor the strategic mode on, losing the focus leaves the menu's timers
// running, yet the sound effects still pause.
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
    // The set that is restarted depends on the mode, so the battle's tick must not appear here.
    EXPECT_FALSE(host::TimerIsSet(kTimerBattleTick));
}

TEST_F(SpineTest, MusicOffKeepsTheSongPausedWhenTheFocusReturns) {
    host::SoundOpen(22000, 32);
    gSong = host::SongLoad("IMPM", 4);
    ASSERT_NE(gSong, 0);
    gSongLoaded = 1;
    host::SongPlay(gSong);
    // Music is turned off while the song plays. The return of the focus must then resume the
    // effects but not the song.
    gGame.musicoff = 1;
    Send(host::MessageType::kFocusLost);
    Send(host::MessageType::kFocusGained);
    EXPECT_TRUE(host::headless::Sound().songPaused);
    EXPECT_FALSE(host::headless::Sound().effectsPaused);
    // With music on again, a second loss and return of the focus shows that the setting, and not
    // some lasting state, kept the song paused.
    gGame.musicoff = 0;
    Send(host::MessageType::kFocusLost);
    Send(host::MessageType::kFocusGained);
    EXPECT_FALSE(host::headless::Sound().songPaused);
}

// The whole program from start-up to the end of its loop, on the demo data:
// what it returns, what it said and the frame it last showed.
struct ProgramRun {
    // Stays at -1 if the host did not start, which matches neither of the exit codes the tests
    // expect.
    int code = -1;
    std::string said;
    int frames = 0;
    std::vector<uint16_t> frame;
};

// Runs the program once on a screen of the given size. The script has to end with a close, because
// WinMain returns only when its loop ends.
ProgramRun RunProgram(int width, int height, const char* script) {
    host::Options o = testsupport::HeadlessOptions(width, height);
    o.dataDir = KORVANE_DEMO_DIR;
    ProgramRun run;
    // The display is not asked for here, unlike in the fixture: WinMain has to meet the screen
    // size itself, so that an unsupported one is refused there with its exit code.
    if (!testsupport::StartHeadless(o, testsupport::kGlobals)) return run;
    EXPECT_TRUE(host::headless::AddScript(script, nullptr));
    testing::internal::CaptureStderr();
    run.code = WinMain();
    run.said = testing::internal::GetCapturedStderr();
    // The frame count and the last frame are taken while the host is still up, before it is
    // stopped below.
    run.frames = host::headless::FramesPresented();
    run.frame = host::headless::Frame();
    DestroyGlobals();
    host::Stop();
    return run;
}

TEST(Program, EachSupportedScreenShowsTheClearedFrameAndEndsWithZero) {
    for (auto [w, h] : {std::pair{240, 320}, std::pair{320, 240}, std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        ProgramRun run = RunProgram(w, h, "wait 1000\nclose\n");
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.said, "");
        EXPECT_GT(run.frames, 0);
        ASSERT_EQ(run.frame.size(), static_cast<size_t>(w * h));
        // Nothing draws on the start menu yet: every pixel is the cleared
        // back buffer's black, corners and centre alike.
        EXPECT_EQ(std::count(run.frame.begin(), run.frame.end(), 0), w * h);
    }
}

TEST(Program, AnUnsupportedScreenEndsAtOnceWithCodeOneAndSaysWhy) {
    // Each side length here also occurs in a supported size, so it is the pair that must be
    // checked, not width and height apart.
    for (auto [w, h] : {std::pair{480, 480}, std::pair{240, 240}, std::pair{640, 320}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        ProgramRun run = RunProgram(w, h, "wait 1000\nclose\n");
        EXPECT_EQ(run.code, kExitFailed);
        EXPECT_EQ(run.said, "korvane: a " + std::to_string(w) + "x" + std::to_string(h) +
                                " screen is not supported; the game plays 240x320, 320x240, 480x640 and 640x480\n");
        EXPECT_EQ(run.frames, 0);
        EXPECT_EQ(gQuitting, 1);
    }
}

TEST(Program, AFrameThatCannotBeWrittenFailsTheRunThatGoesOn) {
    std::string dir = testing::TempDir() + "korvane-capture-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // A regular file stands where the capture folder should be, so writing a frame below it fails
    // whatever rights the user running the test has.
    std::string notAFolder = dir + "/file";
    std::ofstream(notAFolder) << "x";
    host::Options o = testsupport::HeadlessOptions();
    o.dataDir = KORVANE_DEMO_DIR;
    o.captureDir = notAFolder;
    ASSERT_TRUE(testsupport::StartHeadless(o, testsupport::kGlobals));
    ASSERT_TRUE(host::headless::AddScript("wait 500\ncapture a.png\nwait 500\nclose\n", nullptr));
    testing::internal::CaptureStderr();
    int code = WinMain();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvane: script line 2: cannot write the frame " + notAFolder + "/a.png\n");
    EXPECT_EQ(code, kExitFailed);
    // The clock shows the two waits, 500 + 500, so the failed capture neither ended the script
    // early nor took any time.
    EXPECT_EQ(host::headless::Now(), 1000u);   // the run went on to its close
    DestroyGlobals();
    host::Stop();
}

}  // namespace
