// Files of the program folder (archives, saved games), files held in
// memory in their place, and folder creation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/device.h"

namespace host {

using MemoryBytes = std::shared_ptr<std::vector<uint8_t>>;

// One of the two is set. An open memory file keeps its bytes alive even
// when the path is cleared meanwhile.
struct File {
    FILE* stream = nullptr;
    MemoryBytes memory;
    size_t position = 0;
    bool writable = false;
};

namespace {

std::map<std::string, MemoryBytes> gMemoryFiles;

constexpr size_t kMemoryFileLimit = size_t{1} << 31;

MemoryBytes FindMemoryFile(const char* path) {
    if (path == nullptr || gMemoryFiles.empty()) return nullptr;
    auto it = gMemoryFiles.find(path);
    return it == gMemoryFiles.end() ? nullptr : it->second;
}

}  // namespace

void SetMemoryFile(const std::string& path, std::vector<uint8_t> bytes) {
    gMemoryFiles[path] = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}

const std::vector<uint8_t>* MemoryFile(const std::string& path) {
    MemoryBytes bytes = FindMemoryFile(path.c_str());
    return bytes.get();
}

void ClearMemoryFiles() { gMemoryFiles.clear(); }

// Only regular files: a FIFO or a device under an archive's name would
// block the open or the reads for ever, so it reads as missing.
File* FileOpen(const char* path, FileMode mode) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    if (MemoryBytes memory = FindMemoryFile(path)) {
        if (mode == FileMode::kCreate) memory->clear();
        return new File{nullptr, memory, 0, mode != FileMode::kRead};
    }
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
    return new File{stream, nullptr, 0, mode != FileMode::kRead};
}

size_t FileRead(File* file, void* buffer, size_t bytes) {
    if (file == nullptr || buffer == nullptr || bytes == 0) return 0;
    if (file->memory) {
        const std::vector<uint8_t>& m = *file->memory;
        const size_t n = file->position < m.size() ? std::min(bytes, m.size() - file->position) : 0;
        if (n > 0) std::memcpy(buffer, m.data() + file->position, n);
        file->position += n;
        return n;
    }
    return std::fread(buffer, 1, bytes, file->stream);
}

size_t FileWrite(File* file, const void* buffer, size_t bytes) {
    if (file == nullptr || buffer == nullptr || bytes == 0) return 0;
    if (file->memory) {
        std::vector<uint8_t>& m = *file->memory;
        // As far as an archive or a saved game can reach, no further.
        if (!file->writable || bytes > kMemoryFileLimit || file->position > kMemoryFileLimit - bytes) return 0;
        if (m.size() < file->position + bytes) m.resize(file->position + bytes);
        std::memcpy(m.data() + file->position, buffer, bytes);
        file->position += bytes;
        return bytes;
    }
    return std::fwrite(buffer, 1, bytes, file->stream);
}

bool FileSeek(File* file, int64_t offset) {
    if (file == nullptr || offset < 0) return false;
    if (file->memory) {
        file->position = static_cast<size_t>(offset);
        return true;
    }
    return fseeko(file->stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t FileSize(File* file) {
    if (file == nullptr) return -1;
    if (file->memory) return static_cast<int64_t>(file->memory->size());
    std::fflush(file->stream);
    struct stat st {};
    if (fstat(fileno(file->stream), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

void FileClose(File* file) {
    if (file == nullptr) return;
    if (file->stream != nullptr) std::fclose(file->stream);
    delete file;
}

bool FileExists(const char* path) {
    if (FindMemoryFile(path)) return true;
    struct stat st {};
    return path != nullptr && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool FileRemove(const char* path) {
    if (FindMemoryFile(path)) {
        gMemoryFiles.erase(path);
        return true;
    }
    return path != nullptr && unlink(path) == 0;
}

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
