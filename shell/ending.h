// The victory and defeat endings.
#pragma once

#include <cstdint>

// The ending last opened: 1 victory, 0 defeat.
extern uint8_t gEndingVictory;

// Opens the ending of the campaign.
void ShowEndGameScreen(bool victory);
// Closes the ending (a tap) and opens the start menu.
void CloseEndGameScreen();
