#include "battleui/frame_renderer.h"

#include "battle/game_object.h"
#include "platform/surface.h"

FrameRenderer gFrameRenderer;

// The screens' own drawers come with those screens; until then every frame
// presents the back buffer as it stands.
void FrameRenderer::RenderFrame() {
    if (gBackBuffer) gGame.Present();
}
