// The battle HUD and the buttons drawn over the map.
#pragma once

// One animation step of the guided-launch button sliding in from the left.
void SlideLaunchButton();

// The battle screens' pictures (HUD, inventory, scanner, paperdolls and the
// rest), loaded at every battle start.
void LoadBattleUiPictures();
// Frees them again: the battle pictures and the paperdolls.
void FreeBattleUiPictures();
