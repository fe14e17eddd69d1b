// Start-up, the window procedure and shutdown: the program's spine.
#pragma once

#include <array>
#include <cstdint>

#include "host/host.h"

enum DisplayMode : int32_t {
    kDisplayPortrait240 = 0,
    kDisplayLandscape320 = 1,
    kDisplayPortrait480 = 2,
    kDisplayLandscape640 = 3,
};

extern int32_t gScreenWidth;
extern int32_t gScreenHeight;
extern int32_t gDisplayMode;
extern uint8_t gUseRawFrameBuffer;
extern host::RawFrameBufferInfo gRawFrameBuffer;
extern host::GxDisplayProperties gGxDisplayProps;
extern host::GxKeyList gGxKeys;
extern uint8_t gQuitting;
extern char gProgramDir[1001];
extern std::array<std::array<char, 1001>, 2> gArchivePaths;
extern int32_t gInitialRaceSet;
extern int32_t gInitialCraftType;
extern int32_t gInitialZavClass;

// The display mode for the driver's raw frame buffer and GAPI's display
// size; -1 when the screen is not supported. *useRaw says which decided.
int32_t ChooseDisplayMode(const host::RawFrameBufferInfo& raw,
                          const host::GxDisplayProperties& gx, uint8_t* useRaw);
struct BackBufferPoint { int16_t x; int16_t y; };
BackBufferPoint ScreenToBackBuffer(int32_t mode, int32_t screenX, int32_t screenY);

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
