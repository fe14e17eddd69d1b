// The desktop backend on SDL's dummy video driver (no display needed):
// a window, frames shown, timers on the real clock, the close at the end.
// The checks hold however slowly a loaded machine runs this program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/host.h"

namespace {

void StartDesktop(double seconds) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string config = testing::TempDir() + "korvane-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(config.data()), nullptr);
    host::Options o;
    o.configDir = config;
    o.seconds = seconds;
    ASSERT_TRUE(host::Start(o));
    EXPECT_FALSE(host::IsHeadless());
    EXPECT_FALSE(host::AnotherInstanceRunning());
    ASSERT_TRUE(host::CreateMainWindow("KOR VANE"));
}

TEST(HostDesktop, RunsTimersOnTheRealClockNeverFasterThanTheirPeriod) {
    StartDesktop(1e6);
    ASSERT_TRUE(host::GxOpenDisplay());
    auto* pixels = static_cast<uint16_t*>(host::GxBeginDraw());
    ASSERT_NE(pixels, nullptr);
    pixels[0] = 0xFFFF;
    host::GxEndDraw();

    const uint64_t armedAt = host::TickCount();
    host::SetTimer(1, 20);
    int ticks = 0;
    host::Message m;
    while (ticks < 8 && host::GetMessage(&m)) {
        if (m.type != host::MessageType::kTimer) continue;
        // Each tick falls due a period after the one before was handed out,
        // so the n-th comes n periods after the arming at the earliest,
        // however late this loop reads the clock.
        ++ticks;
        EXPECT_EQ(m.timerId, 1);
        EXPECT_GE(host::TickCount(), armedAt + 20u * static_cast<uint64_t>(ticks));
        host::GxEndDraw();
    }
    EXPECT_EQ(ticks, 8);

    host::HideMainWindow();
    ASSERT_TRUE(host::GetMessage(&m));
    EXPECT_EQ(m.type, host::MessageType::kFocusLost);
    host::DestroyMainWindow();
    host::PostQuitMessage(0);
    EXPECT_FALSE(host::GetMessage(&m));
    host::Stop();
}

TEST(HostDesktop, ClosesOnceTheSecondsHavePassed) {
    StartDesktop(0.3);
    host::Message m;
    while (host::GetMessage(&m) && m.type != host::MessageType::kClose) {
    }
    EXPECT_EQ(m.type, host::MessageType::kClose);
    EXPECT_GE(host::TickCount(), 300u);
    host::DestroyMainWindow();
    host::PostQuitMessage(0);
    EXPECT_FALSE(host::GetMessage(&m));
    host::Stop();
}

}  // namespace
