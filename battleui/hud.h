// The battle HUD, the buttons drawn over the map and the battle buttons'
// templates.
#pragma once

#include <array>
#include <cstdint>

struct Button;
struct Picture;

constexpr int kHudDigits = 11;   // "b0" .. "b9", then "b10" the blank

// The HUD panel (its x, y are the panel's place) and its digits, loaded with
// the battle pictures.
struct HudPictures {
    Picture* panel = nullptr;
    std::array<Picture*, kHudDigits> digits{};
};
extern HudPictures gHudPictures;

// The guided shot's launch button, built with the battle buttons at the
// left just above the HUD panel; hidden (disabled) until the first waypoint.
extern Button* gLaunchButton;

// The panel's height (0 without its picture) and its top row: 303 while
// minimised to its top strip, else 320 less its height.
int32_t HudPanelHeight();
int32_t HudTop();
// Top of the first enemy tab; each further tab sits 18 pixels higher.
int32_t EnemyTabTop();

// The time-unit reserve whose HUD toggle is on (TimeUnitReserve, -1 for
// none); the action queue reads it for every side.
int32_t ChosenTimeUnitReserve();
// Leaves exactly the toggle of `kind` on, as each reserve button does.
void ChooseTimeUnitReserve(int32_t kind);

// One view level up (change > 0) or down, kept within the map's levels,
// with its click: the HUD's level buttons and the minimap's up and down keys.
void StepViewLevel(int32_t change);

// One animation step of the launch button sliding in from the left.
void SlideLaunchButton();

// The battle screens' pictures (HUD, inventory, scanner, paperdolls and the
// rest), loaded at every battle start.
void LoadBattleUiPictures();
// Frees them again: the battle pictures and the paperdolls.
void FreeBattleUiPictures();

// Builds every battle button from its template, at every battle start.
void BuildBattleButtons();
// Frees the battle buttons' pictures and the launch button.
void FreeBattleButtons();

// The value's decimal digits as pictures, padded on the left to `digits`
// with blank (or zero) pictures; each picture advances by its width + 1.
void DrawNumber(int32_t x, int32_t y, int32_t value, int32_t digits, bool blankPad);
