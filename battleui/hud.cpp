#include "battleui/hud.h"

#include <array>

#include "battle/action_queue.h"
#include "battle/game_object.h"
#include "platform/picture.h"

namespace {

// The four reserve toggles, until they are buttons: which one is on.
int32_t gReserveToggle = kReserveNone;

}  // namespace

int32_t ChosenTimeUnitReserve() { return gReserveToggle; }

void ChooseTimeUnitReserve(int32_t kind) {
    gReserveToggle = kind >= kReserveAuto && kind <= kReserveAimed ? kind : kReserveNone;
}

// The launch button is built with the battle buttons; until then there is
// nothing to slide.
void SlideLaunchButton() {}

namespace {

Picture* LoadPicture(const char* name, uint8_t slot, int32_t x, int32_t y) {
    auto* p = new Picture();
    p->Init();
    p->Load(name, slot);   // a missing picture draws nothing
    p->x = x;
    p->y = y;
    return p;
}

void FreePicture(Picture*& p) {
    if (!p) return;
    p->Free();
    delete p;
    p = nullptr;
}

}  // namespace

// The inventory's pictures; the HUD's and the other screens' come with
// those screens.
void LoadBattleUiPictures() {
    GameObject& g = gGame;
    FreeBattleUiPictures();
    static constexpr std::array<char, 2> kSexes = {'M', 'F'};
    for (int32_t armour = 0; armour < 4; ++armour)
        for (int32_t female = 0; female < 2; ++female)
            for (int32_t look = 0; look < 4; ++look) {
                const std::array<char, 8> name = {'M', 'A', 'N', '_', static_cast<char>('0' + armour),
                                                  kSexes[static_cast<size_t>(female)], static_cast<char>('0' + look), '\0'};
                g.paperDolls[static_cast<size_t>(armour * 8 + female * 4 + look)] = LoadPicture(name.data(), 18, 50, 55);
            }
    g.inventoryPicture = LoadPicture("invv", 1, 0, 0);
    g.groundFramePicture = LoadPicture("twonone", 15, 0, 0);
}

void FreeBattleUiPictures() {
    GameObject& g = gGame;
    for (Picture*& p : g.paperDolls) FreePicture(p);
    FreePicture(g.inventoryPicture);
    FreePicture(g.groundFramePicture);
}

// Until the panel's picture is drawn, it stands where the demo panel does.
int32_t HudPanelY() { return gGame.hudMinimised ? 303 : 224; }
