// Presentation of the back buffer on the headless device in the four
// display modes: a back buffer that encodes each pixel's position shows
// where every pixel lands.
#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "tests/support/headless_start.h"

namespace {

// The number is the pixel's index in a 240-wide buffer, cut to 16 bits. It wraps from column 16 of
// row 273 (273 * 240 + 16 = 65536), so that pixel shares code 0 with the top left one; two pixels
// share a code only when they lie exactly 65536 apart.
uint16_t Code(int bx, int by) { return static_cast<uint16_t>(by * 240 + bx); }

// Owns the running host and the global back buffer for one test scope. Both are process-wide, so
// only one Device may exist at a time. The destructor frees the buffer first, then closes the
// window and stops the host.
struct Device {
    explicit Device(int w, int h, bool raw = true) {
        host::Options o = testsupport::HeadlessOptions(w, h);
        o.rawFrameBuffer = raw;
        // The result is kept in a member because a constructor cannot use the ASSERT macros. The
        // back buffer is built whatever the result, so the destructor has one to free.
        ok = testsupport::StartHeadless(o, testsupport::kDisplay);

        gBackBuffer = new Surface;
        gBackBuffer->Init();
        gBackBuffer->Create(240, 320, kSurface16);
        auto* px = reinterpret_cast<uint16_t*>(gBackBuffer->pixels);
        for (int by = 0; by < 320; ++by)
            for (int bx = 0; bx < 240; ++bx) px[by * 240 + bx] = Code(bx, by);
    }
    ~Device() {
        gBackBuffer->Free();
        delete gBackBuffer;
        gBackBuffer = nullptr;
        host::DestroyMainWindow();
        host::Stop();
    }
    bool ok = false;
};

// One screen size with the display mode and frame buffer path expected for it. The mode follows
// from the size alone; raw only decides the path.
struct Mode {
    int width, height;
    bool raw;
    int mode;
    uint8_t useRaw;
};

// Where screen pixel (sx, sy) comes from in the back buffer.
void Source(int mode, int sx, int sy, int* bx, int* by) {
    switch (mode) {
        // Screen (0, 239) gives bx = 0 and by = 0, so the buffer's top left corner appears at the
        // bottom left of the screen.
        case 1: *bx = 239 - sy; *by = sx; break;           // turned
        case 2: *bx = sx / 2; *by = sy / 2; break;         // doubled
        // Halving after the subtraction keeps the 2x2 blocks aligned to the bottom edge: rows 479
        // and 478 both give column 0, row 477 gives column 1.
        case 3: *bx = (479 - sy) / 2; *by = sx / 2; break;  // turned and doubled
        default: *bx = sx; *by = sy; break;
    }
}

TEST(PresentFrame, EveryScreenPixelInEveryMode) {
    const Mode modes[] = {
        {240, 320, true, 0, 1}, {320, 240, true, 1, 1}, {480, 640, true, 2, 1}, {640, 480, true, 3, 1},
        {240, 320, false, 0, 0}, {320, 240, false, 1, 0},   // GAPI's pointer and pitches
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(testing::Message() << m.width << "x" << m.height << (m.raw ? " raw" : " gapi"));
        // Each mode in a fresh device; the test process holds one at a time.
        Device device(m.width, m.height, m.raw);
        ASSERT_TRUE(device.ok);
        ASSERT_EQ(gDisplayMode, m.mode);
        ASSERT_EQ(gUseRawFrameBuffer, m.useRaw);
        int before = host::headless::FramesPresented();
        PresentFrame();
        EXPECT_EQ(host::headless::FramesPresented(), before + 1);
        const std::vector<uint16_t>& frame = host::headless::Frame();
        ASSERT_EQ(frame.size(), static_cast<size_t>(m.width * m.height));
        for (int sy = 0; sy < m.height; ++sy) {
            for (int sx = 0; sx < m.width; ++sx) {
                int bx = 0, by = 0;
                Source(m.mode, sx, sy, &bx, &by);
                // An ASSERT, so that a wrong mapping stops at its first bad pixel instead of
                // reporting thousands.
                ASSERT_EQ(frame[static_cast<size_t>(sy * m.width + sx)], Code(bx, by)) << sx << "," << sy;
            }
        }
    }
}

TEST(PresentFrame, CornersOfTheTurnedAndDoubledModes) {
    // The frame is stored row by row without padding, so w must be the width of the device's
    // screen.
    auto at = [](int w, int x, int y) { return host::headless::Frame()[static_cast<size_t>(y * w + x)]; };
    {
        Device d(320, 240);
        PresentFrame();
        EXPECT_EQ(at(320, 0, 239), Code(0, 0));      // column 0 lands on the bottom row
        EXPECT_EQ(at(320, 0, 0), Code(239, 0));
        EXPECT_EQ(at(320, 319, 239), Code(0, 319));
    }
    {
        Device d(480, 640);
        PresentFrame();
        for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(at(480, x, y), Code(0, 0));
        EXPECT_EQ(at(480, 2, 0), Code(1, 0));
        EXPECT_EQ(at(480, 479, 639), Code(239, 319));
    }
    {
        Device d(640, 480);
        PresentFrame();
        for (auto [x, y] : {std::pair{0, 479}, {0, 478}, {1, 479}, {1, 478}}) EXPECT_EQ(at(640, x, y), Code(0, 0));
        EXPECT_EQ(at(640, 0, 477), Code(1, 0));
        EXPECT_EQ(at(640, 2, 479), Code(0, 1));
        EXPECT_EQ(at(640, 639, 0), Code(239, 319));
    }
}

TEST(PresentFrame, SuspendedDisplayGivesNoFrameToDrawInto) {
    // Uses the path through GAPI's frame pointer, since that pointer is what suspending withdraws.
    Device d(240, 320, false);
    host::GxSuspend();
    PresentFrame();   // no frame pointer: nothing is written
    host::GxResume();
    EXPECT_EQ(host::headless::FramesPresented(), 0);
    PresentFrame();
    // Pixel 1 is checked because its code is 1; pixel 0 has code 0 and could not be told from a
    // frame that was never written.
    EXPECT_EQ(host::headless::Frame()[1], Code(1, 0));
}

}  // namespace
