#include "shell/ending.h"

#include "battle/game_object.h"
#include "battleui/frame_renderer.h"
#include "battleui/screen_state.h"
#include "platform/call_log.h"
#include "platform/surface.h"
#include "platform/timers.h"
#include "shell/start_menu.h"

constinit uint8_t gEndingVictory = 0;

// Until the endings come, an ending is a blank frame: the closed battle's
// last frame would otherwise stay up, its dialog still asking.
void FrameRenderer::DrawEnding() { FillRectRgb(0, 0, kBackBufferWidth, kBackBufferHeight, 0, 0, 0); }

// The ending's picture, lines and music come with its screen; until then it
// opens on a blank frame with its timers running.
void ShowEndGameScreen(bool victory) {
    gCallLog.Add("ShowEndGameScreen", {victory ? 1 : 0});
    gEndingVictory = victory ? 1 : 0;
    StartEndingTimers();
    gScreenState = kEnding;
    gGame.endingCounter = 0;
}

// The endings come with their own screens; until then closing one goes
// straight to the start menu.
void CloseEndGameScreen() {
    gCallLog.Add("CloseEndGameScreen");
    ShowStartMenu();
}
