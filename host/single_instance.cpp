// One copy per user and settings folder: a lock file held for the whole run,
// and a socket on which a second copy asks the first to come to the front.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/device.h"

namespace host {

namespace {

constexpr char kRaiseRequest[] = "raise\n";

struct Instance {
    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
};

Instance gInstance;

bool SocketAddress(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.size() + 1 > sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

void SendRaiseRequest(const std::string& path) {
    sockaddr_un address;
    if (!SocketAddress(path, &address)) return;
    // The running copy takes the lock a moment before its socket listens:
    // try again for up to a second before giving up.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            ssize_t ignored = write(fd, kRaiseRequest, sizeof kRaiseRequest - 1);
            (void)ignored;
            close(fd);
            return;
        }
        bool notYet = errno == ENOENT || errno == ECONNREFUSED;
        close(fd);
        if (!notYet) return;
        usleep(50000);
    }
}

void Listen(const std::string& path) {
    sockaddr_un address;
    if (!SocketAddress(path, &address)) return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // We hold the lock, so a socket file left there is a dead copy's.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return;
    }
    gInstance.listenFd = fd;
    gInstance.socketPath = path;
}

// A request is a short line; a peer that connects and says nothing within
// a moment is not one.
bool ReadRequest(int fd) {
    timeval timeout{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[16];
    size_t got = 0;
    while (got < sizeof kRaiseRequest - 1) {
        ssize_t n = read(fd, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got >= sizeof kRaiseRequest - 1 && std::memcmp(buffer, kRaiseRequest, sizeof kRaiseRequest - 1) == 0;
}

}  // namespace

bool AnotherInstanceRunning() {
    const std::string& dir = detail::gHost.options.configDir;
    if (!detail::gHost.started || dir.empty() || gInstance.lockFd >= 0) return false;
    // Without a lock we cannot tell; the game then simply runs.
    if (!detail::MakeDirectories(dir)) return false;
    int fd = open((dir + "/korvane.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        if (held) SendRaiseRequest(dir + "/korvane.sock");
        return held;
    }
    gInstance.lockFd = fd;
    Listen(dir + "/korvane.sock");
    return false;
}

namespace detail {

void PollInstanceRequests() {
    if (gInstance.listenFd < 0) return;
    for (;;) {
        int fd = accept4(gInstance.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        bool raise = ReadRequest(fd);
        close(fd);
        if (raise && gHost.device != nullptr) {
            ++gHost.raiseRequests;
            gHost.device->OnRaiseRequest();
        }
    }
}

void ReleaseInstance() {
    if (gInstance.listenFd >= 0) {
        close(gInstance.listenFd);
        unlink(gInstance.socketPath.c_str());
    }
    if (gInstance.lockFd >= 0) close(gInstance.lockFd);
    gInstance = Instance{};
}

}  // namespace detail

}  // namespace host
