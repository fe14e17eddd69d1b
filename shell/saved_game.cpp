#include "shell/saved_game.h"

// Saved games come with their own code; until then a restored battle starts
// from what the game object holds.
void ReadSavedBattleParameters() {}
void ReadSavedBattleSections() {}
