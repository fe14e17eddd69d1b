/*
 * Checks two pure functions against tables: ChooseDisplayMode, which picks a mode from the raw
 * frame buffer's size or else GAPI's, and ScreenToBackBuffer, which turns a stylus point in that
 * mode into a back buffer point.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

namespace {

host::RawFrameBufferInfo Raw(int w, int h) {
    host::RawFrameBufferInfo r;
    r.cxPixels = w;
    r.cyPixels = h;
    return r;
}

host::GxDisplayProperties Gx(uint32_t w, uint32_t h) {
    host::GxDisplayProperties g;
    g.cxWidth = w;
    g.cyHeight = h;
    return g;
}

TEST(DisplayMode, ChosenFromRawFrameBufferFirstThenGapi) {
    struct Case { int rawW, rawH; uint32_t gxW, gxH; int mode; int useRaw; };
    for (const Case& c : {
             Case{240, 320, 320, 240, 0, 1},   // the raw size wins over GAPI's
             Case{320, 240, 0, 0, 1, 1},
             Case{480, 640, 0, 0, 2, 1},
             Case{640, 480, 240, 320, 3, 1},
             Case{0, 0, 240, 320, 0, 0},
             Case{0, 77, 320, 240, 1, 0},      // no raw width: the height is ignored
             Case{480, 480, 240, 320, -1, 0},  // a raw size of the wrong shape ends the program
             Case{240, 240, 240, 320, -1, 0},
             Case{800, 600, 240, 320, -1, 0},
             Case{0, 0, 0, 0, -1, 0},          // neither raw nor GAPI
             Case{0, 0, 480, 640, -1, 0},      // GAPI alone knows only the small screens
         }) {
        SCOPED_TRACE(testing::Message() << c.rawW << "x" << c.rawH << " gapi " << c.gxW << "x" << c.gxH);
        // Neither 0 nor 1, so a result that was never written shows up.
        uint8_t useRaw = 9;
        EXPECT_EQ(ChooseDisplayMode(Raw(c.rawW, c.rawH), Gx(c.gxW, c.gxH), &useRaw), c.mode);
        // With mode -1 there is no choice to report, so the flag is not checked.
        if (c.mode >= 0) { EXPECT_EQ(useRaw, c.useRaw); }
    }
}

TEST(StylusMapping, FourDisplayModes) {
    struct Case { int mode, sx, sy, bx, by; };
    // Mode 1 turns the point: x is 239 - sy and y is sx, so 10,0 gives 239,10. Mode 2 halves both,
    // rounding down: 3,5 gives 1,2. Mode 3 does both: 1,478 gives (479 - 478) / 2 = 0 and 1 / 2 =
    // 0.
    for (const Case& c : {Case{0, 17, 300, 17, 300}, Case{1, 10, 0, 239, 10}, Case{1, 319, 239, 0, 319},
                          Case{2, 479, 639, 239, 319}, Case{2, 3, 5, 1, 2}, Case{3, 0, 479, 0, 0},
                          Case{3, 639, 0, 239, 319}, Case{3, 1, 478, 0, 0}}) {
        SCOPED_TRACE(c.mode);
        BackBufferPoint p = ScreenToBackBuffer(c.mode, c.sx, c.sy);
        EXPECT_EQ(p.x, c.bx);
        EXPECT_EQ(p.y, c.by);
    }
}

}  // namespace
