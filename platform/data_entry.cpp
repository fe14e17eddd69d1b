#include "platform/data_entry.h"

#include <cstring>
#include <memory>

#include "platform/game_data.h"

DataEntry gDataEntry;

namespace {

constexpr int32_t kStackStaging = 4096;

}  // namespace

void DataEntry::Reset() { found = 0; }

void DataEntry::Open(const char* entryName) {
    std::memset(name, 0, sizeof name);
    if (entryName != nullptr) std::memcpy(name, entryName, strnlen(entryName, sizeof name - 1));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    found = 0;
    size = 0;
    offset = 0;
    position = 0;
    archive = 0;
    if (name[0] == '\0') return;
    for (int k = 0; k < kArchiveCount; ++k) {
        const ArchiveDirEntry* dir = gArchiveDirs[k];
        if (dir == nullptr) continue;
        for (int32_t i = 0; i < gArchiveCounts[k]; ++i) {
            if (std::strcmp(dir[i].name.data(), name) != 0) continue;
            found = 1;
            size = dir[i].size;
            offset = dir[i].offset;
            archive = k;
            return;
        }
    }
}

bool DataEntry::Read(void* destination, int32_t n) {
    if (!found || n < 0 || archive < 0 || archive >= kArchiveCount) return false;
    if (static_cast<int64_t>(position) + n > size) return false;
    if (n == 0) return true;
    if (destination == nullptr) return false;
    host::File* file = gArchiveFiles[archive];
    if (file == nullptr || !host::FileSeek(file, static_cast<int64_t>(offset) + position)) return false;

    // Staged, so that a file cut short leaves the caller's bytes as they were.
    uint8_t small[kStackStaging];
    std::unique_ptr<uint8_t[]> large;
    uint8_t* staging = small;
    if (n > kStackStaging) {
        large.reset(new uint8_t[static_cast<size_t>(n)]);
        staging = large.get();
    }
    if (host::FileRead(file, staging, static_cast<size_t>(n)) != static_cast<size_t>(n)) return false;
    std::memcpy(destination, staging, static_cast<size_t>(n));
    position += n;
    return true;
}

std::vector<uint8_t> ReadWholeEntry(const char* name, bool* found) {
    DataEntry entry;
    entry.Open(name);
    if (found) *found = entry.IsFound();
    std::vector<uint8_t> block;
    if (!entry.IsFound() || entry.GetSize() <= 0) return block;
    block.resize(static_cast<size_t>(entry.GetSize()));
    if (!entry.Read(block.data(), entry.GetSize())) block.clear();
    return block;
}
