// The minimap: the map from above at 4 pixels a tile.
#include <algorithm>
#include <cstdio>

#include "battle/game_object.h"
#include "battle/tile.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "platform/text.h"

// The tiles' top view comes with the minimap's tile frames; for now the
// frame holds the origin inside its bounds and shows the cursor, the level
// and the buttons.
void FrameRenderer::DrawMinimap() {
    GameObject& g = gGame;
    FillRect(0, 0, 240, 320, 0, 0, 0);
    g.minimapX = std::max(std::min(g.minimapX, kBlockTiles * g.mapWidth - 30), -30);
    g.minimapY = std::max(std::min(g.minimapY, kBlockTiles * g.mapLength - 40), -40);
    if (const Picture* cursor = g.minimapCursorPicture; cursor && cursor->data) cursor->DrawKeyed(63);
    char label[kTextSlotSize + 8];
    std::snprintf(label, sizeof label, "%s%d", gTexts[17].data(), g.viewLevel);
    SetTextColours(255, 255, 255, 90, 90, 90);
    DrawText(0, 0, label);
    for (int i = 0; i < 3; ++i) gBattleControls.At(kMinimapButtonsFirst + i).Draw();
}
