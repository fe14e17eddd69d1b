// The device's display as start-up finds it: the display mode, the raw frame
// buffer and GAPI's properties, and the mapping of a stylus point onto the
// back buffer.
#pragma once

#include <cstdint>

#include "host/host.h"

enum DisplayMode : int32_t {
    kDisplayPortrait240 = 0,
    kDisplayLandscape320 = 1,
    kDisplayPortrait480 = 2,
    kDisplayLandscape640 = 3,
};

extern int32_t gDisplayMode;
extern uint8_t gUseRawFrameBuffer;
extern host::RawFrameBufferInfo gRawFrameBuffer;
extern host::GxDisplayProperties gGxDisplayProps;

// The display mode for the driver's raw frame buffer and GAPI's display
// size; -1 when the screen is not supported. *useRaw says which decided.
int32_t ChooseDisplayMode(const host::RawFrameBufferInfo& raw,
                          const host::GxDisplayProperties& gx, uint8_t* useRaw);
struct BackBufferPoint { int16_t x; int16_t y; };
BackBufferPoint ScreenToBackBuffer(int32_t mode, int32_t screenX, int32_t screenY);
