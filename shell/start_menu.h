// The start menu of the front end.
#pragma once

#include <cstdint>

// The menu's page; the slot lists of the battle menu and the world map use
// it as their busy flag too (1 while a save or load runs).
extern int32_t gMenuPage;

void ShowStartMenu();
// One glow step of the menu items, run by the animation timer.
void StartMenuGlowStep();
