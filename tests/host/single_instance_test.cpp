// One copy per settings folder: a second one sees the lock, asks the first
// to come to the front and steps aside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/headless/headless.h"
#include "host/host.h"

namespace {

std::string TempDir() {
    std::string dir = testing::TempDir() + "korvane-instance-XXXXXX";
    EXPECT_NE(mkdtemp(dir.data()), nullptr);
    return dir;
}

host::Options WithConfig(const std::string& dir) {
    host::Options o;
    o.backend = host::Backend::kHeadless;
    o.configDir = dir;
    o.seconds = 1000;
    return o;
}

TEST(HostSingleInstance, SecondCopySeesTheLockAndTheFirstIsAskedToRaise) {
    std::string dir = TempDir();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The second copy: waits until the first holds the lock.
        close(ready[1]);
        char c = 0;
        if (read(ready[0], &c, 1) != 1) _exit(10);
        if (!host::Start(WithConfig(dir))) _exit(11);
        bool running = host::AnotherInstanceRunning();
        host::Stop();
        _exit(running ? 0 : 12);
    }
    close(ready[0]);
    ASSERT_TRUE(host::Start(WithConfig(dir)));
    EXPECT_FALSE(host::AnotherInstanceRunning());
    ASSERT_TRUE(host::CreateMainWindow("KOR VANE"));
    ASSERT_EQ(write(ready[1], "x", 1), 1);
    close(ready[1]);

    ASSERT_TRUE(host::headless::AddScript("wait-raise 5000\nwait 10\nclose", nullptr));
    testing::internal::CaptureStdout();
    host::Message m;
    ASSERT_TRUE(host::GetMessage(&m));
    EXPECT_EQ(m.type, host::MessageType::kClose);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "korvane: raise requested\n");
    EXPECT_EQ(host::headless::RaiseRequests(), 1);
    EXPECT_EQ(host::QuitCode(), 0);

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Once the first copy is gone the folder is free again.
    host::Stop();
    ASSERT_TRUE(host::Start(WithConfig(dir)));
    EXPECT_FALSE(host::AnotherInstanceRunning());
}

TEST(HostSingleInstance, WaitForARaiseThatNeverComesFailsTheRunWithCodeThree) {
    ASSERT_TRUE(host::Start(WithConfig(TempDir())));
    EXPECT_FALSE(host::AnotherInstanceRunning());
    ASSERT_TRUE(host::CreateMainWindow("KOR VANE"));
    host::SetTimer(1, 10);
    ASSERT_TRUE(host::headless::AddScript("wait 20\nwait-raise 50\ntap 1 1", nullptr));
    testing::internal::CaptureStderr();
    host::Message m;
    int timers = 0;
    while (host::GetMessage(&m) && m.type == host::MessageType::kTimer) ++timers;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvane: script line 2: no raise request came within 50 ms\n");
    EXPECT_EQ(m.type, host::MessageType::kClose);   // and no pen: the script stopped there
    EXPECT_EQ(timers, 1);
    host::PostQuitMessage(0);
    EXPECT_EQ(host::QuitCode(), 3);
}

}  // namespace
