#include "battleui/hud.h"

#include "battle/action_queue.h"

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

// The pictures come with the HUD; until then a battle has none to load or
// free.
void LoadBattleUiPictures() {}
void FreeBattleUiPictures() {}
