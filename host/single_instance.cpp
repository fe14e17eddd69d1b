// One copy per user and settings folder: a lock file held for the whole run,
// and a socket on which a second copy asks the first to come to the front.
// Both live in a folder only the user can enter, as the settings folder
// itself may be shared; and no peer ever holds up the game's loop.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/device.h"

namespace host {

namespace {

constexpr char kRaiseRequest[] = "raise\n";
constexpr size_t kRequestBytes = sizeof kRaiseRequest - 1;
constexpr char kInstanceFolder[] = "/instance";
// A peer has this long (real time) to send its line, and only this many
// are heard at once; the others are turned away.
constexpr uint64_t kRequestDeadlineMs = 1000;
constexpr size_t kMaxPeers = 8;

struct Peer {
    int fd = -1;
    uint64_t deadline = 0;
    size_t got = 0;
    char buffer[kRequestBytes] = {};
};

struct Instance {
    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
    std::vector<Peer> peers;
};

Instance gInstance;

bool SocketAddress(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.size() + 1 > sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The folder exists, is no link, is ours and is closed to everyone else;
// one we own but left open is closed now.
bool PrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    if (ok && (st.st_mode & 077) != 0) ok = fchmod(fd, 0700) == 0;
    close(fd);
    return ok;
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
            ssize_t ignored = write(fd, kRaiseRequest, kRequestBytes);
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

enum class Heard { kNotYet, kRaise, kNothing };

// Takes what the peer has sent so far, without waiting for more.
Heard Hear(Peer* peer, uint64_t now) {
    for (;;) {
        ssize_t n = recv(peer->fd, peer->buffer + peer->got, kRequestBytes - peer->got, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) return Heard::kNothing;
        peer->got += static_cast<size_t>(n);
        if (std::memcmp(peer->buffer, kRaiseRequest, peer->got) != 0) return Heard::kNothing;
        if (peer->got == kRequestBytes) return Heard::kRaise;
    }
    return now >= peer->deadline ? Heard::kNothing : Heard::kNotYet;
}

}  // namespace

bool AnotherInstanceRunning() {
    const std::string& config = detail::gHost.options.configDir;
    if (!detail::gHost.started || config.empty() || gInstance.lockFd >= 0) return false;
    // Without a lock we cannot tell; the game then simply runs.
    std::string dir = config + kInstanceFolder;
    if (!detail::MakeDirectories(config) || !PrivateFolder(dir)) {
        std::fprintf(stderr, "korvane: %s is not a private folder; a second copy will not be noticed\n",
                     dir.c_str());
        return false;
    }
    int fd = open((dir + "/korvane.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    uint64_t now = MonotonicMs();
    for (;;) {
        int fd = accept4(gInstance.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (gInstance.peers.size() >= kMaxPeers) {
            close(fd);
            continue;
        }
        Peer peer;
        peer.fd = fd;
        peer.deadline = now + kRequestDeadlineMs;
        gInstance.peers.push_back(peer);
    }
    // One request per connection: the peer is let go once it is heard.
    auto& peers = gInstance.peers;
    for (size_t i = 0; i < peers.size();) {
        Heard heard = Hear(&peers[i], now);
        if (heard == Heard::kNotYet) {
            ++i;
            continue;
        }
        close(peers[i].fd);
        peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(i));
        if (heard == Heard::kRaise && gHost.device != nullptr) {
            ++gHost.raiseRequests;
            gHost.device->OnRaiseRequest();
        }
    }
}

void ReleaseInstance() {
    for (const Peer& peer : gInstance.peers) close(peer.fd);
    if (gInstance.listenFd >= 0) {
        close(gInstance.listenFd);
        unlink(gInstance.socketPath.c_str());
    }
    if (gInstance.lockFd >= 0) close(gInstance.lockFd);
    gInstance = Instance{};
}

}  // namespace detail

}  // namespace host
