// The message loop on the headless virtual clock: timers behave as window
// timers, input goes first, nothing follows the quit.
#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/headless_start.h"

namespace {

using host::MessageType;

// These tests run the host's message loop on a virtual clock, where a wait for the next message
// moves time forward. Each test starts a run, arms timers or adds a script of input, then pulls
// messages one by one and compares them with a list of time, type and id. The expected times are
// exact because Next stamps a message with the clock right after the loop returned it.
struct Seen {
    uint64_t at;
    MessageType type;
    int id;   // timer id, key code or pen x

    bool operator==(const Seen& o) const { return at == o.at && type == o.type && id == o.id; }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{" << s.at << ", " << static_cast<int>(s.type) << ", " << s.id << "}";
}

Seen Next() {
    host::Message m;
    EXPECT_TRUE(host::GetMessage(&m));
    // One number stands for the message whatever its type. A key-up is not singled out, so it
    // yields x, which is why the input test expects 0 for it.
    int id = m.type == MessageType::kTimer ? m.timerId : m.type == MessageType::kKeyDown ? m.key : m.x;
    return Seen{host::headless::Now(), m.type, id};
}

std::vector<Seen> Take(int count) {
    std::vector<Seen> out;
    for (int i = 0; i < count; ++i) out.push_back(Next());
    return out;
}

// The large default keeps the timed close, which the loop delivers when the seconds run out, far
// behind the times these tests look at.
void StartHeadless(double seconds = 1e6) {
    host::Options o = testsupport::HeadlessOptions();
    o.seconds = seconds;
    ASSERT_TRUE(testsupport::StartHeadless(o, testsupport::kWindow));
}

constexpr MessageType kT = MessageType::kTimer;

TEST(HostMessageLoop, TimersDueTogetherGoByDueTimeThenId) {
    StartHeadless();
    host::SetTimer(50001, 10);
    host::SetTimer(50000, 10);
    host::SetTimer(50002, 25);
    // The timers are set in the order 50001, 50000 to show that the id and not the setting order
    // breaks a tie. At 50 all three are due, the third for the second time (2 x 25).
    std::vector<Seen> want = {
        {10, kT, 50000}, {10, kT, 50001}, {20, kT, 50000}, {20, kT, 50001}, {25, kT, 50002},
        {30, kT, 50000}, {30, kT, 50001}, {40, kT, 50000}, {40, kT, 50001}, {50, kT, 50000},
        {50, kT, 50001}, {50, kT, 50002},
    };
    EXPECT_EQ(Take(static_cast<int>(want.size())), want);

    // Both overdue: the one due first goes first, even with the higher id.
    host::SetTimer(9, 10);    // due at 60
    host::SetTimer(1, 15);    // due at 65
    host::KillTimer(50000);
    host::KillTimer(50001);
    host::KillTimer(50002);
    // The clock stands at 50, so this takes it to 150 and past both due times. Timer 9 was due at
    // 60 and timer 1 at 65, hence 9 comes first.
    host::Sleep(100);
    EXPECT_EQ(Take(2), (std::vector<Seen>{{150, kT, 9}, {150, kT, 1}}));
}

TEST(HostMessageLoop, TimerThatFellBehindFiresOnceAndCountsOnFromThen) {
    StartHeadless();
    host::SetTimer(7, 10);
    host::Sleep(1000);
    // A hundred periods have passed, yet one tick comes at 1000. The next is due at 1000 + 10, so
    // missed ticks are not made up.
    EXPECT_EQ(Take(3), (std::vector<Seen>{{1000, kT, 7}, {1010, kT, 7}, {1020, kT, 7}}));
    EXPECT_EQ(host::TickCount(), 1020u);
}

TEST(HostMessageLoop, KillTimerDropsATickAlreadyDue) {
    StartHeadless();
    host::SetTimer(1, 10);
    host::SetTimer(2, 10);
    host::Sleep(50);
    EXPECT_EQ(Next(), (Seen{50, kT, 1}));
    host::KillTimer(2);   // due as well, but never delivered now
    EXPECT_FALSE(host::TimerIsSet(2));
    EXPECT_EQ(Take(2), (std::vector<Seen>{{60, kT, 1}, {70, kT, 1}}));
}

TEST(HostMessageLoop, SetTimerAgainRearmsWithTheNewPeriod) {
    StartHeadless();
    host::SetTimer(1, 10);
    EXPECT_EQ(Next(), (Seen{10, kT, 1}));
    // The new period counts from the moment of the call: set at 10, it is due at 40 and then at
    // 70.
    host::SetTimer(1, 30);
    EXPECT_EQ(Take(2), (std::vector<Seen>{{40, kT, 1}, {70, kT, 1}}));
    // Period 0 runs as often as the loop allows: every 10 ms.
    host::SetTimer(1, 0);
    EXPECT_EQ(Take(3), (std::vector<Seen>{{80, kT, 1}, {90, kT, 1}, {100, kT, 1}}));
}

TEST(HostMessageLoop, InputGoesBeforeTimersDueAtTheSameTime) {
    StartHeadless();
    host::SetTimer(1, 10);
    // Waits in a script add up: the tap falls at 10 and the key at 10 + 15 = 25. The key lies
    // inside the later sleep from 20 to 40, so it is delivered at 40.
    ASSERT_TRUE(host::headless::AddScript("wait 10\ntap 5 6\nwait 15\nkey A", nullptr));
    EXPECT_EQ(Take(3), (std::vector<Seen>{{10, MessageType::kPenDown, 5}, {10, MessageType::kPenUp, 5}, {10, kT, 1}}));
    EXPECT_EQ(Next(), (Seen{20, kT, 1}));
    // Input that arrived while a timer is overdue still goes first.
    host::Sleep(20);
    EXPECT_EQ(Take(3), (std::vector<Seen>{{40, MessageType::kKeyDown, host::kVkA}, {40, MessageType::kKeyUp, 0},
                                          {40, kT, 1}}));
}

TEST(HostMessageLoop, NothingIsDeliveredAfterTheQuit) {
    StartHeadless();
    host::SetTimer(1, 10);
    ASSERT_TRUE(host::headless::AddScript("tap 1 1\nwait 5\nkey B", nullptr));
    EXPECT_EQ(Next().type, MessageType::kPenDown);
    host::PostQuitMessage(0);   // the pen-up is already queued, the timer set
    host::Message m;
    // Asking several times shows that the quit lasts: a later call does not go back to the pen-up
    // or the timer.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(host::GetMessage(&m));
    EXPECT_TRUE(host::QuitPosted());
    EXPECT_EQ(host::QuitCode(), 0);
}

TEST(HostMessageLoop, RunEndsWithOneCloseAfterTheSeconds) {
    StartHeadless(0.25);
    host::SetTimer(1, 100);
    // The close comes at 250, between two ticks, and does not stop the loop by itself. Timers go
    // on at 300 and 400 until the quit is posted.
    EXPECT_EQ(Take(4), (std::vector<Seen>{{100, kT, 1}, {200, kT, 1}, {250, MessageType::kClose, 0}, {300, kT, 1}}));
    EXPECT_EQ(Take(1), (std::vector<Seen>{{400, kT, 1}}));
    host::DestroyMainWindow();
    host::PostQuitMessage(0);
    host::Message m;
    EXPECT_FALSE(host::GetMessage(&m));
}

TEST(HostMessageLoop, WithNeitherScriptNorSecondsTheRunEndsAfterTenSeconds) {
    // This goes past the local StartHeadless, which would set the seconds and so hide the default
    // length.
    ASSERT_TRUE(testsupport::StartHeadless(testsupport::HeadlessOptions(), testsupport::kWindow));
    host::SetTimer(1, 4000);
    EXPECT_EQ(Take(3), (std::vector<Seen>{{4000, kT, 1}, {8000, kT, 1}, {10000, MessageType::kClose, 0}}));
}

}  // namespace
