#include "platform/display.h"

int32_t gDisplayMode = 0;
uint8_t gUseRawFrameBuffer = 0;
host::RawFrameBufferInfo gRawFrameBuffer;
host::GxDisplayProperties gGxDisplayProps;

int32_t ChooseDisplayMode(const host::RawFrameBufferInfo& raw,
                          const host::GxDisplayProperties& gx, uint8_t* useRaw) {
    *useRaw = 0;
    if (raw.cxPixels != 0) {
        struct Size { int32_t w, h, mode; };
        for (const Size& s : {Size{240, 320, 0}, Size{320, 240, 1}, Size{480, 640, 2}, Size{640, 480, 3}}) {
            if (raw.cxPixels == s.w && raw.cyPixels == s.h) {
                *useRaw = 1;
                return s.mode;
            }
        }
        return -1;
    }
    if (gx.cxWidth == 240 && gx.cyHeight == 320) return 0;
    if (gx.cxWidth == 320 && gx.cyHeight == 240) return 1;
    return -1;
}

BackBufferPoint ScreenToBackBuffer(int32_t mode, int32_t x, int32_t y) {
    int32_t bx = x;
    int32_t by = y;
    switch (mode) {
        case 1: bx = 239 - y; by = x; break;
        case 2: bx = x / 2; by = y / 2; break;
        case 3: bx = 239 - y / 2; by = x / 2; break;
        default: break;
    }
    return {static_cast<int16_t>(bx), static_cast<int16_t>(by)};
}
