// The status messages above the HUD, kept in the game object.
#include <cstddef>
#include <cstring>

#include "battle/game_object.h"
#include "battle/turn_controller.h"
#include "battleui/frame_renderer.h"

// An unforced text is dropped during the alien turn. When the list is full, the player's turn
// makes room by dropping the oldest entry, but in the alien turn even a forced text is then lost.
void GameObject::PushStatusMessage(const char* text, bool forced) {
    const bool alienTurn = AlienTurnRunning();
    if (alienTurn && !forced) return;
    if (statusMessageCount >= kStatusMessages) {
        if (alienTurn) return;
        PopStatusMessage();
    }
    if (statusMessageCount < 0) statusMessageCount = 0;
    auto& slot = statusMessageTexts[static_cast<std::size_t>(statusMessageCount)];
    // Longer texts are cut to what a slot holds.
    const std::size_t length = text ? strnlen(text, slot.size() - 1) : 0;
    if (length > 0) std::memcpy(slot.data(), text, length);
    // A null text has length 0 and leaves an empty string. The length stops one short of the
    // slot's size, which keeps room for this terminator.
    slot[length] = '\0';
    statusMessageTimers[static_cast<std::size_t>(statusMessageCount)] = kStatusMessageTicks;
    statusMessageCount++;
    if (battleReady) gFrameRenderer.RenderFrame();
}

void GameObject::PopStatusMessage() {
    if (statusMessageCount <= 0) return;
    // Capping the count keeps the shifts inside the arrays. Texts and timers move together so that
    // each timer stays with its text.
    int32_t count = statusMessageCount > kStatusMessages ? kStatusMessages : statusMessageCount;
    for (int32_t i = 1; i < count; ++i) {
        statusMessageTexts[static_cast<std::size_t>(i - 1)] = statusMessageTexts[static_cast<std::size_t>(i)];
        statusMessageTimers[static_cast<std::size_t>(i - 1)] = statusMessageTimers[static_cast<std::size_t>(i)];
    }
    statusMessageCount = count - 1;
}
