// The isometric battle view: its size, scrolling and centring.
#pragma once

#include <cstdint>

struct GameObject;

// Sets the view size and spans for the view mode; every battle start asks
// for mode 1.
void SetViewMode(GameObject& game, uint8_t mode);
// Scrolls the view onto the selected unit and shows its level.
void CentreOnSelectedUnit();
