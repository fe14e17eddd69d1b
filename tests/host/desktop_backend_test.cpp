// The desktop backend on SDL's dummy video driver (no display needed):
// a window, frames shown, timers on the real clock, the close at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/host.h"

namespace {

TEST(HostDesktop, RunsTimersOnTheRealClockAndClosesAfterTheSeconds) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string config = testing::TempDir() + "korvane-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(config.data()), nullptr);
    host::Options o;
    o.configDir = config;
    o.seconds = 0.3;
    ASSERT_TRUE(host::Start(o));
    EXPECT_FALSE(host::IsHeadless());
    EXPECT_FALSE(host::AnotherInstanceRunning());
    ASSERT_TRUE(host::CreateMainWindow("KOR VANE"));
    ASSERT_TRUE(host::GxOpenDisplay());
    auto* pixels = static_cast<uint16_t*>(host::GxBeginDraw());
    ASSERT_NE(pixels, nullptr);
    pixels[0] = 0xFFFF;
    host::GxEndDraw();

    host::SetTimer(1, 20);
    int ticks = 0;
    uint64_t lastTick = 0;
    host::Message m;
    while (host::GetMessage(&m) && m.type != host::MessageType::kClose) {
        if (m.type == host::MessageType::kTimer) {
            // Taken as the tick arrives; a millisecond may pass between the
            // timer falling due and the loop reading the clock.
            uint64_t now = host::TickCount();
            ++ticks;
            if (ticks > 1) {
                EXPECT_GE(now + 1, lastTick + 20);
            }
            lastTick = now;
            host::GxEndDraw();
        }
    }
    EXPECT_EQ(m.type, host::MessageType::kClose);
    EXPECT_GE(host::TickCount(), 300u);
    // A loaded machine may fire fewer, never more than the period allows.
    EXPECT_GE(ticks, 3);
    EXPECT_LE(ticks, 15);

    host::HideMainWindow();
    ASSERT_TRUE(host::GetMessage(&m));
    EXPECT_EQ(m.type, host::MessageType::kFocusLost);
    host::DestroyMainWindow();
    host::PostQuitMessage(0);
    EXPECT_FALSE(host::GetMessage(&m));
    host::Stop();
}

}  // namespace
