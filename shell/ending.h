// The victory and defeat endings.
#pragma once

// Closes the ending (a tap) and opens the start menu.
void CloseEndGameScreen();
