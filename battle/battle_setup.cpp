#include "battle/battle_setup.h"

#include "battle/game_object.h"

// The battle itself comes with the battle rules; closing one that never
// started only clears the flag.
void StartBattle(int32_t) {}

void CloseBattle(int32_t) { gGame.battleActive = 0; }
