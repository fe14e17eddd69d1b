#include "battleui/hud.h"

// The launch button is built with the battle buttons; until then there is
// nothing to slide.
void SlideLaunchButton() {}

// The pictures come with the HUD; until then a battle has none to load or
// free.
void LoadBattleUiPictures() {}
void FreeBattleUiPictures() {}
