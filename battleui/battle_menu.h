// The battle menu over the dimmed view, its abort and quit confirmations,
// and the save and load slot lists.
#pragma once

#include <cstdint>

// What the program does for the menu beyond the battle: set by the
// start-up, which owns the window and the shutdown.
struct ProgramActions {
    void (*shutdown)() = nullptr;
    void (*hideMainWindow)() = nullptr;
};
extern ProgramActions gProgramActions;

// The menu's rows (52..58) and the slot lists' buttons (104..111).
void BuildBattleMenuButtons();

// Writes the abort confirmation's lines into the text table: the squad
// inside and outside the landing zone.
void PrepareAbortTexts();

// The confirmations' answers (their buttons and the keys).
void ConfirmAbort();
void ConfirmQuit();
void DeclineConfirmation();

// Closes a slot list (its close button, C).
void CloseSlotList();
