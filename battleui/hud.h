// The battle HUD and the buttons drawn over the map.
#pragma once

#include <array>
#include <cstdint>

// The time-unit reserve whose HUD toggle is on (TimeUnitReserve, -1 for
// none); the action queue reads it for every side.
int32_t ChosenTimeUnitReserve();
// Leaves exactly the toggle of `kind` on, as each reserve button does.
void ChooseTimeUnitReserve(int32_t kind);

struct Picture;

constexpr int kHudDigits = 11;   // "b0" .. "b9", then "b10" the blank

// The HUD panel and its digits, loaded with the battle pictures.
struct HudPictures {
    Picture* panel = nullptr;
    std::array<Picture*, kHudDigits> digits{};
};
extern HudPictures gHudPictures;

// The panel's height; 0 while it has no picture.
int32_t HudPanelHeight();

// One animation step of the guided-launch button sliding in from the left.
void SlideLaunchButton();

// The battle screens' pictures (HUD, inventory, scanner, paperdolls and the
// rest), loaded at every battle start.
void LoadBattleUiPictures();
// Frees them again: the battle pictures and the paperdolls.
void FreeBattleUiPictures();

// The HUD panel's top row: 303 when minimised to its strip.
int32_t HudPanelY();
