// The start menu of the front end.
#pragma once

void ShowStartMenu();
// One glow step of the menu items, run by the animation timer.
void StartMenuGlowStep();
