/*
 * Carries the program from building its globals through start-up and the message loop to shutdown.
 * main calls ConstructGlobals, WinMain and DestroyGlobals in that order. WinMain has InitInstance
 * open the window and display, choose a screen mode, seed the random numbers and load the data,
 * then feeds host messages to MainWindowProc until GetMessage returns false. Keys and pen input go
 * on to gBattleControls, while focus changes stop and restart the timers of the active mode.
 * Shutdown only posts the quit message, so control still returns through the loop.
 */
#include "game/startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battleui/battle_controls.h"
#include "battleui/battle_menu.h"
#include "battleui/screen_state.h"
#include "game/battle_presets.h"
#include "game/timer_work.h"
#include "platform/data_entry.h"
#include "platform/display.h"
#include "platform/game_data.h"
#include "platform/pack_file.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/sprite_bank.h"
#include "platform/timers.h"
#include "shell/start_menu.h"

int32_t gScreenWidth = 0;
int32_t gScreenHeight = 0;
host::GxKeyList gGxKeys;
uint8_t gQuitting = 0;
int32_t gInitialRaceSet = 0;
int32_t gInitialCraftType = 0;
int32_t gInitialZavClass = 0;

namespace {

constexpr const char* kWindowTitle = "KOR VANE";
// BuildPaths pairs entry k with gArchivePaths[k], so reordering these names swaps the two paths.
constexpr const char* kArchiveFileNames[2] = {"lang.dat", "main.dat"};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Cuts the text to capacity - 1 bytes so that the terminator fits. The capacity must be at least
// 1, as 0 would wrap the unsigned subtraction.
void CopyBounded(char* out, size_t capacity, const std::string& text) {
    size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void BuildPaths() {
    std::string module = host::ModuleFileName();
    if (module.size() > 1000) module.resize(1000);
    // The folder keeps its final separator; the first character is never
    // taken for one.
    size_t cut = 0;
    // Looks backwards for the last separator: "/a/b" stops at i = 3 and keeps "/a/". If none is
    // found, cut stays 0, the folder is empty and the archive paths are bare file names.
    for (size_t i = module.size(); i > 1; --i) {
        if (IsSeparator(module[i - 1])) {
            cut = i;
            break;
        }
    }
    CopyBounded(gProgramDir, sizeof gProgramDir, module.substr(0, cut));
    for (int k = 0; k < 2; ++k) {
        std::string path = std::string(gProgramDir) + kArchiveFileNames[k];
        CopyBounded(gArchivePaths[k].data(), gArchivePaths[k].size(), path);
    }
}

void ClearHeldKeys() {
    gBattleControls.upHeld = 0;
    gBattleControls.downHeld = 0;
    gBattleControls.leftHeld = 0;
    gBattleControls.rightHeld = 0;
}

void OnFocusLost() {
    if (gGame.battleActive) {
        // Timers stop before the display is suspended; OnFocusGained works the other way round and
        // starts them only once the display has resumed.
        StopBattleTimers();
        host::GxSuspend();
    } else if (gStrategyMode) {
        StopStrategyTimers();
        host::GxSuspend();
    }
    host::SoundSetPausedAll(true);
    if (gSongLoaded) host::SongSetPaused(gSong, true);
}

void OnFocusGained() {
    if (gGame.battleActive) {
        host::GxResume();
        host::RaiseMainWindow();
        StartBattleTimers();
    } else if (gStrategyMode) {
        host::GxResume();
        host::RaiseMainWindow();
        StartStrategyTimers();
    }
    host::SoundSetPausedAll(false);
    // A song stays paused on return while musicoff is set.
    if (gSongLoaded && !gGame.musicoff) host::SongSetPaused(gSong, false);
    // A key let go while another window had the focus may not send its key-up here, and a flag
    // left at 1 would block the next press on the map view.
    ClearHeldKeys();
}

void DirectionKeyDown(uint8_t* held, void (BattleControls::*handler)()) {
    // The flag is tested before it is set, which is how a first press is told from a repeat.
    if (DirectionKeyActs(*held, gScreenState)) (gBattleControls.*handler)();
    *held = 1;
}

void OnKey(int key, bool down) {
    const host::GxKeyList& k = gGxKeys;
    BattleControls& c = gBattleControls;
    if (key == k.vkUp) {
        if (down) DirectionKeyDown(&c.upHeld, &BattleControls::OnKeyUp);
        else c.upHeld = 0;
    } else if (key == k.vkDown) {
        if (down) DirectionKeyDown(&c.downHeld, &BattleControls::OnKeyDown);
        else c.downHeld = 0;
    } else if (key == k.vkLeft) {
        if (down) DirectionKeyDown(&c.leftHeld, &BattleControls::OnKeyLeft);
        else c.leftHeld = 0;
    } else if (key == k.vkRight) {
        if (down) DirectionKeyDown(&c.rightHeld, &BattleControls::OnKeyRight);
        else c.rightHeld = 0;
    } else if (key == k.vkA) {
        down ? c.OnKeyADown() : c.OnKeyAUp();
    } else if (key == k.vkB) {
        down ? c.OnKeyBDown() : c.OnKeyBUp();
    } else if (key == k.vkC) {
        down ? c.OnKeyCDown() : c.OnKeyCUp();
    } else if (key == k.vkStart) {
        down ? c.OnKeyStartDown() : c.OnKeyStartUp();
    }
}

}  // namespace

void SeedFromClock() {
    int second = 0;
    int millisecond = 0;
    host::WallClock(&second, &millisecond);
    // 12 s 345 ms and 13 s 245 ms both give the seed 1545; the loop then drops 12 draws for one
    // and 13 for the other, which sets the sequences apart.
    SeedRandom(static_cast<uint32_t>(second * 100 + millisecond));
    for (int i = 0; i < second; ++i) RandomRaw();
}

void DrawCampaignStartValues() {
    gInitialRaceSet = Random(5);
    gInitialCraftType = Random(3);
    // Only a draw of 0 writes night; otherwise its earlier value stays.
    if (Random(2) == 0) gGame.night = 1;
    do {
        gGame.terrain = static_cast<uint8_t>(Random(10));
    } while (gGame.terrain == 7);
    // Must come after the loop: night is drawn before the terrain is known, and terrains 3 and 4
    // override it with day.
    if (gGame.terrain == 3 || gGame.terrain == 4) gGame.night = 0;
    gInitialZavClass = 2;
}

bool DirectionKeyActs(uint8_t alreadyHeld, uint16_t screenState) {
    // A repeat with the key still held acts on every screen except kMapView, where the key must be
    // released first.
    return !alreadyHeld || screenState != kMapView;
}

void ConstructGlobals() {
    // The lambda is needed because a plain function pointer would not carry Shutdown's default
    // exit code.
    gProgramActions = {[] { Shutdown(); }, HideMainWindow};
    gBattleControls.Construct();
    gGame.Construct();
    gCellFillerItem.Clear();
    ComputeProjectionConstants();
    gPsiAttackItem.Clear();
    gMeleeItem.Clear();
    gSaveFile.Init();
    gSpriteBank.Init();
    gDataEntry.Reset();
}

// The reverse of the start-up order: the bases object has nothing to free yet.
void DestroyGlobals() {
    // main comes here whatever WinMain returned, even when InitInstance gave up before loading
    // anything.
    gSpriteBank.Free();
    gSaveFile.Destroy();
    gGame.Destroy();
    gBattleControls.Destroy();
}

StartOutcome InitInstance() {
    if (host::AnotherInstanceRunning()) return StartOutcome::kHandedOver;
    // The host has said why on stderr.
    if (!host::CreateMainWindow(kWindowTitle)) return StartOutcome::kNoWindow;
    gScreenWidth = host::ScreenWidth();
    gScreenHeight = host::ScreenHeight();

    gGxDisplayProps = {};
    gGxKeys = {};
    gRawFrameBuffer = {};
    host::QueryRawFrameBuffer(&gRawFrameBuffer);
    if (host::GxOpenDisplay()) {
        gGxDisplayProps = host::GxGetDisplayProperties();
        gGxKeys = host::GxGetDefaultKeys();
    }
    host::GxOpenInput();

    int32_t mode = ChooseDisplayMode(gRawFrameBuffer, gGxDisplayProps, &gUseRawFrameBuffer);
    if (mode < 0) {
        std::fprintf(stderr,
                     "korvane: a %dx%d screen is not supported; the game plays 240x320, 320x240, 480x640 "
                     "and 640x480\n",
                     static_cast<int>(gScreenWidth), static_cast<int>(gScreenHeight));
        // Returning kRunning lets WinMain enter its loop, which takes the quit message just posted
        // and returns the host's quit code.
        Shutdown(kExitFailed);
        return StartOutcome::kRunning;
    }
    gDisplayMode = mode;

    // Seeding has to precede the draws, or they would not depend on the clock.
    SeedFromClock();
    DrawCampaignStartValues();
    BuildPaths();
    LoadGameData();
    // A test run may go straight into a named battle.
    if (!host::CurrentOptions().battleName.empty() && battlepreset::StartNamedBattle(host::CurrentOptions().battleName))
        return StartOutcome::kRunning;
    ShowStartMenu();
    return StartOutcome::kRunning;
}

int WinMain() {
    switch (InitInstance()) {
        case StartOutcome::kHandedOver:
            return 0;
        case StartOutcome::kNoWindow:
            return kExitFailed;
        case StartOutcome::kRunning:
            break;
    }
    host::Message message;
    while (host::GetMessage(&message)) MainWindowProc(message);
    return host::QuitCode();
}

void Shutdown(int exitCode) {
    // An active battle is closed first, while the game data is still loaded.
    if (gGame.battleActive) CloseBattle(0);
    UnloadGameData();
    host::GxCloseInput();
    host::GxCloseDisplay();
    host::PostQuitMessage(exitCode);
    gQuitting = 1;
}

// Without the host:: qualifier this would call itself.
void HideMainWindow() { host::HideMainWindow(); }

void MainWindowProc(const host::Message& m) {
    switch (m.type) {
        case host::MessageType::kClose:
            host::DestroyMainWindow();
            Shutdown();
            break;
        case host::MessageType::kFocusLost:
            OnFocusLost();
            break;
        case host::MessageType::kFocusGained:
            OnFocusGained();
            break;
        case host::MessageType::kTimer:
            OnTimer(m.timerId);
            break;
        case host::MessageType::kKeyDown:
            OnKey(m.key, true);
            break;
        case host::MessageType::kKeyUp:
            OnKey(m.key, false);
            break;
        case host::MessageType::kPenDown:
        // The braces give p its own scope; without them the later case labels would jump past its
        // initialisation.
        case host::MessageType::kPenMove: {
            BackBufferPoint p = ScreenToBackBuffer(gDisplayMode, m.x, m.y);
            gBattleControls.OnStylusDown(p.x, p.y, m.type == host::MessageType::kPenDown ? 1 : 0);
            break;
        }
        case host::MessageType::kPenUp:
            gBattleControls.OnStylusUp();
            break;
        case host::MessageType::kNone:
            break;
    }
}
