#include "shell/saved_game.h"

#include <cstring>

#include "battle/game_object.h"
#include "battleui/frame_renderer.h"
#include "battleui/screen_state.h"
#include "platform/game_data.h"

SlotCaptions gSaveSlotCaptions{};

namespace {

constexpr int32_t kTextEmptySlot = 1074;

}  // namespace

// Saved games come with their own code; until then every slot reads as
// empty, a save writes nothing and a load finds no file.
void BuildSaveSlotList(SlotCaptions& captions) {
    for (auto& caption : captions) {
        caption.fill('\0');
        const char* text = gTexts[kTextEmptySlot].data();
        std::memcpy(caption.data(), text, strnlen(text, caption.size() - 1));
    }
}

void SaveGame(int32_t) {
    gFrameRenderer.RenderFrame();
    if (gGame.battleActive) gScreenState = kMapView;
}

bool LoadGame(int32_t) { return false; }

void ReadSavedBattleParameters() {}
void ReadSavedBattleSections() {}
