// One copy per settings folder: a second one sees the lock, asks the first
// to come to the front and steps aside.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <string>

#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/headless_start.h"

namespace {

// These tests check that two runs sharing a settings folder notice each other through a lock and a
// local socket in its instance subfolder. The first run has to call Start, AnotherInstanceRunning
// and CreateMainWindow before others reach it. The second may be a forked process or a bare socket
// that the test drives by hand. Raise requests are taken in while the first run's message loop
// turns, so the tests pull messages and then look at the request count, the printed line or the
// state of the connection.
std::string TempDir() {
    std::string dir = testing::TempDir() + "korvane-instance-XXXXXX";
    EXPECT_NE(mkdtemp(dir.data()), nullptr);
    return dir;
}

host::Options WithConfig(const std::string& dir) {
    host::Options o = testsupport::HeadlessOptions();
    o.configDir = dir;
    // Long enough that the timed close does not come before what the scripts and turns here bring
    // about.
    o.seconds = 1000;
    return o;
}

TEST(HostSingleInstance, SecondCopySeesTheLockAndTheFirstIsAskedToRaise) {
    std::string dir = TempDir();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The fork comes before the host is started, so the child inherits no lock, socket or other
    // state of a running host.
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
        // _exit skips the exit handlers and buffered output copied from the test process. The
        // codes 10, 11 and 12 tell which step failed in the child.
        _exit(running ? 0 : 12);
    }
    close(ready[0]);
    ASSERT_TRUE(host::Start(WithConfig(dir)));
    EXPECT_FALSE(host::AnotherInstanceRunning());
    ASSERT_TRUE(host::CreateMainWindow("KOR VANE"));
    // The byte goes out only after the instance check and the window, so the child cannot get
    // ahead and become the first copy itself.
    ASSERT_EQ(write(ready[1], "x", 1), 1);
    close(ready[1]);

    // The script holds at wait-raise until the child's request arrives and closes 10 ms later. The
    // close is thus the first message, and getting it shows that the request came through.
    ASSERT_TRUE(host::headless::AddScript("wait-raise 5000\nwait 10\nclose", nullptr));
    testing::internal::CaptureStdout();
    host::Message m;
    ASSERT_TRUE(host::GetMessage(&m));
    EXPECT_EQ(m.type, host::MessageType::kClose);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "korvane: raise requested\n");
    EXPECT_EQ(host::headless::RaiseRequests(), 1);
    EXPECT_EQ(host::QuitCode(), 0);

    int status = 0;
    // Waiting for the child also makes sure that its own host has stopped before the folder is
    // tried again.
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
    // The tick at 10 is the only one. At 20 the script goes ahead of the timer due then, and the
    // failed wait leads straight to the close.
    EXPECT_EQ(timers, 1);
    host::PostQuitMessage(0);
    // The failure code wins over the 0 just posted, so a run whose script failed cannot end as a
    // success.
    EXPECT_EQ(host::QuitCode(), 3);
}

// Connecting to a listening local socket succeeds as soon as the connection is queued, so this
// returns without the host's loop having run.
int Connect(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts out zeroed and one byte is held back, so the path stays terminated even
    // if it had to be cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << strerror(errno);
    return fd;
}

// What the other end has done with the connection so far.
enum class Peer { kOpen, kClosed };
Peer StateOf(int fd) {
    char c;
    ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
    // An open connection with nothing to read reports that it would block. An end of stream gives
    // 0 and counts as closed, and so does any other error or a byte received.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Peer::kOpen : Peer::kClosed;
}

// One turn of the game's loop: a timer is due, so the call returns with it.
void OneTurn() {
    // Setting the timer anew puts its tick 10 ms ahead on the virtual clock, so the turn always
    // has something to return with.
    host::SetTimer(1, 10);
    host::Message m;
    ASSERT_TRUE(host::GetMessage(&m));
    EXPECT_EQ(m.type, host::MessageType::kTimer);
}

TEST(HostSingleInstance, PeersNeverHoldUpTheLoopAndEachIsHeardOnce) {
    std::string dir = TempDir();
    ASSERT_TRUE(host::Start(WithConfig(dir)));
    ASSERT_FALSE(host::AnotherInstanceRunning());
    ASSERT_TRUE(host::CreateMainWindow("KOR VANE"));
    // Inside this test the name hides the socket function. Connect is defined outside and still
    // reaches it.
    const std::string socket = dir + "/instance/korvane.sock";

    // A silent peer is still waited for after the turn: the turn did not
    // sit on it.
    int silent = Connect(socket);
    // This one connects behind the silent peer, so its request also shows that an idle connection
    // does not block those after it.
    int late = Connect(socket);
    OneTurn();
    EXPECT_EQ(StateOf(silent), Peer::kOpen);
    EXPECT_EQ(StateOf(late), Peer::kOpen);
    EXPECT_EQ(host::headless::RaiseRequests(), 0);

    // Its line may come in pieces, a turn later; one request per connection.
    ASSERT_EQ(write(late, "rai", 3), 3);
    OneTurn();
    EXPECT_EQ(StateOf(late), Peer::kOpen);
    // This completes the earlier piece to one raise line and adds a second one on the same
    // connection. The count below stays at 1, because the connection is closed after its first
    // request.
    ASSERT_EQ(write(late, "se\nraise\n", 10), 10);
    testing::internal::CaptureStdout();
    OneTurn();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "korvane: raise requested\n");
    EXPECT_EQ(host::headless::RaiseRequests(), 1);
    EXPECT_EQ(StateOf(late), Peer::kClosed);

    // Anything else is turned away at once.
    int other = Connect(socket);
    ASSERT_EQ(write(other, "hello\n", 6), 6);
    OneTurn();
    EXPECT_EQ(StateOf(other), Peer::kClosed);
    EXPECT_EQ(host::headless::RaiseRequests(), 1);

    // The silent one is let go once its moment is over.
    for (int i = 0; i < 500 && StateOf(silent) == Peer::kOpen; ++i) {
        usleep(10000);
        OneTurn();
    }
    EXPECT_EQ(StateOf(silent), Peer::kClosed);
    EXPECT_EQ(host::headless::RaiseRequests(), 1);
    for (int fd : {silent, late, other}) close(fd);
    host::Stop();
}

TEST(HostSingleInstance, TheLockAndTheSocketLiveInAFolderOnlyTheUserEnters) {
    struct Case {
        mode_t settingsFolder;
        mode_t instanceFolder;   // 0: not there yet
    };
    // The modes run from a private folder to one open to everyone, with the instance folder
    // missing or already there with too wide a mode.
    for (const Case& c : {Case{0700, 0}, Case{0777, 0}, Case{0777, 0777}, Case{0755, 0750}}) {
        SCOPED_TRACE(testing::Message() << std::oct << c.settingsFolder << " " << c.instanceFolder);
        std::string dir = TempDir();
        ASSERT_EQ(chmod(dir.c_str(), c.settingsFolder), 0);
        if (c.instanceFolder != 0) {
            ASSERT_EQ(mkdir((dir + "/instance").c_str(), 0700), 0);
            // The mode given to mkdir is reduced by the umask, for example 0777 to 0755 under 022.
            // A separate chmod sets it exactly.
            ASSERT_EQ(chmod((dir + "/instance").c_str(), c.instanceFolder), 0);
        }
        ASSERT_TRUE(host::Start(WithConfig(dir)));
        EXPECT_FALSE(host::AnotherInstanceRunning());
        struct stat st {};
        ASSERT_EQ(lstat((dir + "/instance").c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // An existing folder is tightened and not just accepted: 0777 and 0750 both end as 0700.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(lstat((dir + "/instance/korvane.sock").c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(lstat((dir + "/instance/korvane.lock").c_str(), &st), 0);
        // Nothing may lie in the settings folder itself, which others can enter in some of the
        // cases.
        EXPECT_NE(lstat((dir + "/korvane.sock").c_str(), &st), 0);
        host::Stop();
    }
}

TEST(HostSingleInstance, AnInstanceFolderThatIsALinkIsNotUsed) {
    std::string dir = TempDir();
    std::string elsewhere = TempDir();
    // The target is a private folder of the same user, so it is the link itself that has to be
    // refused, not the rights behind it.
    ASSERT_EQ(symlink(elsewhere.c_str(), (dir + "/instance").c_str()), 0);
    ASSERT_TRUE(host::Start(WithConfig(dir)));
    testing::internal::CaptureStderr();
    // Without a usable folder the host answers that it is alone and goes on, with the warning as
    // the only sign.
    EXPECT_FALSE(host::AnotherInstanceRunning());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvane: " + dir + "/instance is not a private folder; a second copy will not be noticed\n");
    struct stat st {};
    EXPECT_NE(lstat((elsewhere + "/korvane.sock").c_str(), &st), 0);
    host::Stop();
}

}  // namespace
