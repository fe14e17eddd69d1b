// The start menu of the front end.
#pragma once

#include <array>
#include <cstdint>

struct Button;

constexpr int kMenuItems = 7;

// The menu's page (0 main, 2 load, 3 loading; 1 is not used); the slot
// lists of the battle menu and the world map use it as their busy flag too
// (1 while a save or load runs).
extern int32_t gMenuPage;
// Item k is under the pen; the battle controls set and clear them.
extern std::array<uint8_t, kMenuItems> gMenuHighlight;
// The load page's back button; null while the menu is closed.
extern Button* gStartMenuBackButton;

void ShowStartMenu();
// One glow step of the menu items, run by the animation timer.
void StartMenuGlowStep();
