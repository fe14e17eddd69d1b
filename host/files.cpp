// Files of the program folder (archives, saved games) and folder creation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "host/device.h"

namespace host {

struct File {
    FILE* stream = nullptr;
};

// Only regular files: a FIFO or a device under an archive's name would
// block the open or the reads for ever, so it reads as missing.
File* FileOpen(const char* path, FileMode mode) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    int access = mode == FileMode::kRead ? O_RDONLY : O_RDWR;
    if (mode == FileMode::kCreate) access |= O_CREAT;
    // Non-blocking only for the open itself; truncation waits until the
    // file is known to be regular.
    int fd = open(path, access | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int flags = ok ? fcntl(fd, F_GETFL) : -1;
    ok = ok && flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    if (ok && mode == FileMode::kCreate) ok = ftruncate(fd, 0) == 0;
    FILE* stream = ok ? fdopen(fd, mode == FileMode::kRead ? "rb" : "r+b") : nullptr;
    if (stream == nullptr) {
        close(fd);
        return nullptr;
    }
    return new File{stream};
}

size_t FileRead(File* file, void* buffer, size_t bytes) {
    if (file == nullptr || buffer == nullptr || bytes == 0) return 0;
    return std::fread(buffer, 1, bytes, file->stream);
}

size_t FileWrite(File* file, const void* buffer, size_t bytes) {
    if (file == nullptr || buffer == nullptr || bytes == 0) return 0;
    return std::fwrite(buffer, 1, bytes, file->stream);
}

bool FileSeek(File* file, int64_t offset) {
    if (file == nullptr || offset < 0) return false;
    return fseeko(file->stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t FileSize(File* file) {
    if (file == nullptr) return -1;
    std::fflush(file->stream);
    struct stat st {};
    if (fstat(fileno(file->stream), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

void FileClose(File* file) {
    if (file == nullptr) return;
    std::fclose(file->stream);
    delete file;
}

bool FileExists(const char* path) {
    struct stat st {};
    return path != nullptr && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool FileRemove(const char* path) { return path != nullptr && unlink(path) == 0; }

namespace detail {

bool MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string prefix = path.substr(0, i);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace detail

}  // namespace host
