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

// Exit codes beyond 0: the host's own (2 bad options or script, 3 a
// wait-raise that got no request) and this one, for a run that could not
// do what was asked (no window, an unsupported screen, a frame not written).
constexpr int kExitFailed = 1;

// How the start-up ended. A second copy hands over to the first and ends
// as a success; a missing window is a failure.
enum class StartOutcome { kRunning, kHandedOver, kNoWindow };

// The random generator seeded from the wall clock, then the random start
// values of a new campaign drawn, as start-up does them.
void SeedFromClock();
void DrawCampaignStartValues();

StartOutcome InitInstance();
int WinMain();
// Ends the run from any mode; the quit message carries the exit code.
void Shutdown(int exitCode = 0);
void HideMainWindow();
void MainWindowProc(const host::Message& message);
