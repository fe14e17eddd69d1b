// The battle part of a saved game, read back when a battle saved in
// progress is restored.
#pragma once

// The mission block and map size of the saved battle.
void ReadSavedBattleParameters();
// Its tiles, units, items and route nodes.
void ReadSavedBattleSections();
