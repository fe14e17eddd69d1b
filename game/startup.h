// Start-up, the window procedure and shutdown: the program's spine.
#pragma once

#include <cstdint>

#include "host/host.h"

extern int32_t gScreenWidth;
extern int32_t gScreenHeight;
extern host::GxKeyList gGxKeys;
extern uint8_t gQuitting;
extern int32_t gInitialRaceSet;
extern int32_t gInitialCraftType;
extern int32_t gInitialZavClass;

// Whether a direction key-down reaches its router: a held key acts once on
// the battle map, which repeats it by its own timer; every other screen
// follows the keyboard's repeat.
bool DirectionKeyActs(uint8_t alreadyHeld, uint16_t screenState);

// Builds the global objects in start-up order, and destroys them in reverse.
void ConstructGlobals();
void DestroyGlobals();

bool InitInstance();
int WinMain();
void Shutdown();
void HideMainWindow();
void MainWindowProc(const host::Message& message);
