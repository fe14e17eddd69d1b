// The status messages above the HUD, kept in the game object.
#include <cstddef>

#include "battle/game_object.h"

void GameObject::PopStatusMessage() {
    if (statusMessageCount <= 0) return;
    int32_t count = statusMessageCount > kStatusMessages ? kStatusMessages : statusMessageCount;
    for (int32_t i = 1; i < count; ++i) {
        statusMessageTexts[static_cast<std::size_t>(i - 1)] = statusMessageTexts[static_cast<std::size_t>(i)];
        statusMessageTimers[static_cast<std::size_t>(i - 1)] = statusMessageTimers[static_cast<std::size_t>(i)];
    }
    statusMessageCount = count - 1;
}
