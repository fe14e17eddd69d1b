// The options screen over the dimmed view: the twelve settings, acting at
// once and stored only when it closes by its close button or C.
#pragma once

// Option buttons 59..87.
void BuildOptionButtons();
// Every toggle off, then on as the settings stand.
void SetOptionButtonsFromSettings();
// Writes the twelve settings to the store, in the store's order.
void SaveOptionSettings();
// Leaves the screen, storing the settings or keeping them for this run.
void CloseOptions(bool store);
