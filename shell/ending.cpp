#include "shell/ending.h"

#include "battleui/frame_renderer.h"
#include "platform/call_log.h"
#include "shell/start_menu.h"

// The endings draw nothing until they come.
void FrameRenderer::DrawEnding() {}

// The endings come with their own screens; until then closing one goes
// straight to the start menu.
void CloseEndGameScreen() {
    gCallLog.Add("CloseEndGameScreen");
    ShowStartMenu();
}
