// The headless display: raw and GAPI descriptions that agree with the
// screen, and captured frames read back with libpng.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/headless_start.h"
#include "tests/support/png_capture.h"

namespace {

using Rgb = testsupport::Capture::Rgb;

std::string TempDir() {
    // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer. The check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string dir = testing::TempDir() + "korvane-capture-XXXXXX";
    EXPECT_NE(mkdtemp(dir.data()), nullptr);
    return dir;
}

TEST(HostDisplay, DescriptionsAgreeAndCapturedFramesKeepSizeAndColours) {
    // Width and height differ in each pair, so swapped sides or a pitch taken from the height
    // cannot pass.
    for (auto [w, h] : {std::pair{240, 320}, std::pair{320, 240}, std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The frames folder does not exist yet and this test never makes it; the code it calls has
        // to.
        std::string dir = TempDir() + "/frames";
        host::Options o = testsupport::HeadlessOptions(w, h);
        o.captureDir = dir;
        ASSERT_TRUE(testsupport::StartHeadless(o, testsupport::kWindow));

        host::RawFrameBufferInfo raw;
        ASSERT_TRUE(host::QueryRawFrameBuffer(&raw));
        ASSERT_TRUE(host::GxOpenDisplay());
        host::GxDisplayProperties gx = host::GxGetDisplayProperties();
        EXPECT_EQ(raw.wFormat, host::kFormatRgb565);
        EXPECT_EQ(raw.wBPP, 16);
        // Strides are in bytes: 2 for a 16-bit pixel, and 2 * w for a row without padding, which
        // is 480 at width 240.
        EXPECT_EQ(raw.cxStride, 2);
        EXPECT_EQ(raw.cyStride, 2 * w);
        EXPECT_EQ(raw.cxPixels, w);
        EXPECT_EQ(raw.cyPixels, h);
        EXPECT_EQ(gx.cxWidth, static_cast<uint32_t>(w));
        EXPECT_EQ(gx.cyHeight, static_cast<uint32_t>(h));
        EXPECT_EQ(gx.cbxPitch, raw.cxStride);
        EXPECT_EQ(gx.cbyPitch, raw.cyStride);
        EXPECT_EQ(gx.cBPP, 16);
        EXPECT_EQ(gx.ffFormat, host::kGxFormat565);
        // Both descriptions lead to the same memory, which is why pixels put through the raw
        // pointer appear in the frame GAPI shows.
        EXPECT_EQ(host::GxBeginDraw(), raw.pFramePointer);

        // Written through the raw pointer with its pitches; shown by GxEndDraw alone.
        auto put = [&](int x, int y, uint16_t colour) {
            // Byte pointer, because the pitches count bytes: at width 240, pixel (1, 1) lies at
            // 480 + 2 = 482.
            auto* base = static_cast<uint8_t*>(raw.pFramePointer);
            *reinterpret_cast<uint16_t*>(base + y * raw.cyStride + x * raw.cxStride) = colour;
        };
        // Full red, green, blue and white in the four corners reveal a flipped picture or
        // exchanged channels.
        put(0, 0, 0xF800);
        put(w - 1, 0, 0x07E0);
        put(0, h - 1, 0x001F);
        put(w - 1, h - 1, 0xFFFF);
        put(w / 2, h / 2, 0x8410);
        host::GxEndDraw();
        put(1, 1, 0xFFFF);   // after the frame was shown: not in the capture
        EXPECT_EQ(host::headless::FramesPresented(), 1);

        ASSERT_TRUE(host::headless::AddScript("capture shot.png", nullptr));
        host::Message m;
        // One call is enough: it runs the capture line, and the close that follows the end of the
        // script is the first message returned.
        ASSERT_TRUE(host::GetMessage(&m));
        EXPECT_EQ(m.type, host::MessageType::kClose);

        const testsupport::Capture png = testsupport::ReadCapture(dir + "/shot.png");
        ASSERT_TRUE(png.Loaded());
        EXPECT_EQ(png.width, w);
        EXPECT_EQ(png.height, h);
        EXPECT_EQ(png.At(0, 0), (Rgb{255, 0, 0}));
        EXPECT_EQ(png.At(w - 1, 0), (Rgb{0, 255, 0}));
        EXPECT_EQ(png.At(0, h - 1), (Rgb{0, 0, 255}));
        EXPECT_EQ(png.At(w - 1, h - 1), (Rgb{255, 255, 255}));
        // 0x8410 holds red 16, green 32 and blue 16. Repeating the top bits below gives 16 * 8 + 4
        // = 132 for five bits and 32 * 4 + 2 = 130 for six.
        EXPECT_EQ(png.At(w / 2, h / 2), (Rgb{132, 130, 132}));
        EXPECT_EQ(png.At(1, 1), (Rgb{0, 0, 0}));
        host::Stop();
    }
}

TEST(HostDisplay, WithoutRawFrameBufferTheQueryFailsAndGapiStillAnswers) {
    host::Options o = testsupport::HeadlessOptions(320, 240);
    o.rawFrameBuffer = false;
    ASSERT_TRUE(testsupport::StartHeadless(o, testsupport::kWindow));
    host::RawFrameBufferInfo raw;
    // A value the query must overwrite: on failure it clears the structure rather than leaving old
    // contents.
    raw.cxPixels = 99;
    EXPECT_FALSE(host::QueryRawFrameBuffer(&raw));
    EXPECT_EQ(raw.pFramePointer, nullptr);
    EXPECT_EQ(raw.cxPixels, 0);
    EXPECT_EQ(raw.wFormat, 0);
    ASSERT_TRUE(host::GxOpenDisplay());
    EXPECT_EQ(host::GxGetDisplayProperties().cxWidth, 320u);
    host::GxKeyList k = host::GxGetDefaultKeys();
    EXPECT_EQ(std::vector<int>({k.vkUp, k.vkDown, k.vkLeft, k.vkRight, k.vkA, k.vkB, k.vkC, k.vkStart}),
              std::vector<int>({host::kVkUp, host::kVkDown, host::kVkLeft, host::kVkRight, host::kVkA, host::kVkB,
                                host::kVkC, host::kVkStart}));
    // Suspended, there is nothing to draw into and nothing is shown.
    host::GxSuspend();
    EXPECT_EQ(host::GxBeginDraw(), nullptr);
    host::GxEndDraw();
    // The GxEndDraw made while suspended is not counted as a frame.
    EXPECT_EQ(host::headless::FramesPresented(), 0);
    host::GxResume();
    // Resuming is enough to draw again; the display is not opened a second time.
    EXPECT_NE(host::GxBeginDraw(), nullptr);
}

}  // namespace
