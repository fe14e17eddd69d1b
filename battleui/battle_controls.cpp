#include "battleui/battle_controls.h"

#include "battle/action_queue.h"
#include "battle/game_object.h"
#include "battleui/hud.h"

BattleControls gBattleControls;

void BattleControls::Construct() {}
void BattleControls::Destroy() {}

// The routers of each screen come with those screens; the pen point is kept
// already, since the inventory draws the carried item there.
void BattleControls::OnStylusDown(int16_t x, int16_t y, int32_t) {
    lastPenX = x;
    lastPenY = y;
}
void BattleControls::OnStylusUp() {}
void BattleControls::OnKeyUp() {}
void BattleControls::OnKeyDown() {}
void BattleControls::OnKeyLeft() {}
void BattleControls::OnKeyRight() {}
void BattleControls::OnKeyADown() {}
void BattleControls::OnKeyAUp() {}
void BattleControls::OnKeyBDown() {}
void BattleControls::OnKeyBUp() {}
void BattleControls::OnKeyCDown() {}
void BattleControls::OnKeyCUp() {}
void BattleControls::OnKeyStartDown() {}
void BattleControls::OnKeyStartUp() {}

// The buttons come with the battle screens; until then there are none to
// build or free. A battle starts with no time-unit reserve.
void BuildBattleButtons() { ChooseTimeUnitReserve(kReserveNone); }
void FreeBattleButtons() {}

// Timer 50003: key repeat, pen scrolling and the long press in a battle, the
// strategic tick while the strategic mode is up. Both come with their screens.
void GameObject::TickBattleInput() {}
