#include "battleui/frame_renderer.h"

#include "battle/game_object.h"
#include "battleui/screen_state.h"
#include "platform/surface.h"

FrameRenderer gFrameRenderer;

// The map view comes with its own drawer; until then the screens over it
// draw on what the back buffer holds.
void FrameRenderer::RenderFrame() {
    if (!gBackBuffer) return;
    GameObject& g = gGame;
    if (!g.strategyMode) {
        switch (g.screenState) {
            case kInventory: DrawInventory(); break;
            case kBattleMenu: DrawBattleMenu(); break;
            case kSaveList: DrawSaveList(); break;
            case kLoadList: DrawLoadList(); break;
            case kOptions: DrawOptions(); break;
            default: break;
        }
        const MessageDialog& d = g.messageDialog;
        if (d.open) g.DrawMessageDialog(d.width, d.textId, d.lineCount, d.firstCaption, d.secondCaption);
        if (g.battleActive) DrawMessageLog();
    }
    g.Present();
}
