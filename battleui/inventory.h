// The inventory screen: a soldier's hands, pockets, belt and backpack, and
// the items on the ground beneath it.
#pragma once

#include "battle/inventory_section.h"

// Opens the screen on the selected soldier; the battle start opens it for
// the equipment phase.
void OpenInventory();
// Closes it; the first close ends the equipment phase and deploys the squad.
void CloseInventory();
// Drops the carried item at the last pen point.
void DropInventoryItem();

// Buttons 19..31.
void BuildInventoryButtons();
// The screen's buttons and keys.
void SelectPreviousSoldier();
void SelectNextSoldier();
void ScrollGroundLeft();
void ScrollGroundRight();
