#include "shell/start_menu.h"

#include "battle/game_object.h"
#include "battleui/frame_renderer.h"
#include "battleui/screen_state.h"
#include "platform/timers.h"

int32_t gMenuPage = 0;
std::array<uint8_t, kMenuItems> gMenuHighlight{};
Button* gStartMenuBackButton = nullptr;

// The menu's pictures, items, sound and music come with the menu itself;
// the screen state and its timers are set now so that the program runs.
void ShowStartMenu() {
    gScreenState = kStartMenu;
    StartMenuTimers();
}

void StartMenuGlowStep() {}

// The menu draws nothing until it comes.
void FrameRenderer::DrawStartMenu() {}
