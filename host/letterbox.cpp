/*
 * Fits the device screen into an output area and maps output points back to device pixels. Both
 * directions share one ViewRect: Letterbox computes it, and OutputToDevice needs it with the same
 * device size to undo the offset and scale.
 */
#include "host/letterbox.h"

#include <algorithm>
#include <cstdint>

namespace host {

ViewRect Letterbox(int outputW, int outputH, int deviceW, int deviceH) {
    ViewRect r;
    if (outputW <= 0 || outputH <= 0 || deviceW <= 0 || deviceH <= 0) return r;
    // For 240x320 in 1000x700 this is min(4, 2) = 2, so the picture is 480x640 at 260, 30.
    int scale = std::min(outputW / deviceW, outputH / deviceH);
    if (scale >= 1) {
        r.w = deviceW * scale;
        r.h = deviceH * scale;
    } else if (static_cast<int64_t>(outputW) * deviceH <= static_cast<int64_t>(outputH) * deviceW) {
        r.w = outputW;
        r.h = std::max(1, static_cast<int>(static_cast<int64_t>(deviceH) * outputW / deviceW));
    } else {
        r.h = outputH;
        r.w = std::max(1, static_cast<int>(static_cast<int64_t>(deviceW) * outputH / deviceH));
    }
    r.x = (outputW - r.w) / 2;
    r.y = (outputH - r.h) / 2;
    return r;
}

void OutputToDevice(const ViewRect& view, int deviceW, int deviceH, int x, int y, int* dx, int* dy) {
    int64_t px = 0, py = 0;
    if (view.w > 0 && view.h > 0) {
        // Floor division, so that points left of or above the picture clamp to 0.
        int64_t nx = static_cast<int64_t>(x - view.x) * deviceW;
        int64_t ny = static_cast<int64_t>(y - view.y) * deviceH;
        // One pixel left of a 480 wide view of 240 pixels, nx is -240 and px is -(719 / 480) = -1.
        px = nx >= 0 ? nx / view.w : -((-nx + view.w - 1) / view.w);
        py = ny >= 0 ? ny / view.h : -((-ny + view.h - 1) / view.h);
    }
    *dx = static_cast<int>(std::clamp<int64_t>(px, 0, deviceW - 1));
    *dy = static_cast<int>(std::clamp<int64_t>(py, 0, deviceH - 1));
}

int DefaultScale(int deviceW, int deviceH) { return deviceW <= 320 && deviceH <= 320 ? 2 : 1; }

}  // namespace host
