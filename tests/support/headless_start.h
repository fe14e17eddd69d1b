// The headless start as tests and benchmarks make it: the options, the
// backend, the host, and as much of the program's start-up as is asked for.
#pragma once

#include "battle/game_object.h"
#include "game/startup.h"
#include "host/host.h"
#include "platform/display.h"

namespace testsupport {

// A headless run of the given screen; everything else as the host's defaults.
inline host::Options HeadlessOptions(int width = 240, int height = 320) {
    host::Options o;
    o.backend = host::Backend::kHeadless;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
}

// What of the start-up follows the host's own start, in the program's order.
enum StartStep : unsigned {
    kHostOnly = 0,
    kGlobals = 1u << 0,   // a fresh game object, then the globals as the program builds them
    kWindow = 1u << 1,    // the main window
    kDisplay = 1u << 2,   // the window, the display and its keys, and the display mode chosen from them
};

// False when a step fails (the host says why on stderr).
inline bool StartHeadless(const host::Options& options = HeadlessOptions(), unsigned steps = kHostOnly) {
    if (!host::Start(options)) return false;
    if (steps & kGlobals) {
        gGame = GameObject{};
        ConstructGlobals();
    }
    if ((steps & (kWindow | kDisplay)) && !host::CreateMainWindow("KOR VANE")) return false;
    if (steps & kDisplay) {
        gRawFrameBuffer = {};
        gGxDisplayProps = {};
        host::QueryRawFrameBuffer(&gRawFrameBuffer);
        if (host::GxOpenDisplay()) {
            gGxDisplayProps = host::GxGetDisplayProperties();
            gGxKeys = host::GxGetDefaultKeys();
        }
        gDisplayMode = ChooseDisplayMode(gRawFrameBuffer, gGxDisplayProps, &gUseRawFrameBuffer);
    }
    return true;
}

}  // namespace testsupport
