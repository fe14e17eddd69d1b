// The status messages above the HUD, newest lowest.
#include <algorithm>
#include <cstddef>

#include "battle/game_object.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "platform/text.h"

void FrameRenderer::DrawMessageLog() {
    const GameObject& g = gGame;
    const bool overHud = g.hudShown && g.selectedUnit && g.selectedUnit->IsPlayerSide() && !AlienTurnRunning();
    const int32_t base = overHud ? HudTop() : 320;
    SetTextColours(255, 255, 55, 90, 90, 10);
    // Clamped so that a count outside 0..kStatusMessages can't index past those entries; zero
    // draws nothing.
    const int32_t count = std::clamp(g.statusMessageCount, 0, kStatusMessages);
    for (int32_t i = 0; i < count; ++i) {
        // Message count - 1 is the newest.
        const int32_t age = count - 1 - i;
        // With three messages and base 320, the oldest has age 2 and lands at y 282, the next at
        // 294 and the newest at 306.
        DrawText(5, base - 14 - 12 * age, g.statusMessageTexts[static_cast<size_t>(i)].data());
    }
}
