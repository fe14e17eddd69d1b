#include "platform/game_data.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/data_entry.h"
#include "platform/item_type.h"
#include "platform/surface.h"

char gProgramDir[1001] = {};
std::array<std::array<char, 1001>, kArchiveCount> gArchivePaths{};

const std::array<std::array<char, 20>, kArchiveCount> gArchiveNames = {{{"lang.dat"}, {"main.dat"}}};
std::array<host::File*, kArchiveCount> gArchiveFiles{};
std::array<int32_t, kArchiveCount> gArchiveCounts{};
std::array<ArchiveDirEntry*, kArchiveCount> gArchiveDirs{};

std::array<ItemType*, kMaxItemTypes> gItemTypes{};
uint16_t gItemTypeCount = 0;

std::array<TextSlot, kTextSlots> gTexts{};

std::array<std::array<char, 30>, 11> gActionNames{};
std::array<std::array<char, 20>, 6> gSoldierRankNames{};
std::array<std::array<char, 40>, 23> gUnitTypeNames{};
std::array<std::array<char, 20>, 9> gAlienRankNames{};
std::array<std::array<char, 20>, 88> gFirstNames{};
std::array<std::array<char, 20>, 71> gLastNames{};

int8_t* gFontWidths = nullptr;
int32_t gFontWidthsSize = 0;

namespace {

ItemType* gItemTypeData = nullptr;

constexpr int64_t kMaxEntryBytes = 0x7FFFFFFF;

// Reads exactly n bytes at the file's offset; false when the file delivers
// fewer.
bool ReadAt(host::File* file, int64_t offset, void* out, size_t n) {
    if (!host::FileSeek(file, offset)) return false;
    return host::FileRead(file, out, n) == n;
}

// A directory that cannot be read in full, or that claims more records than
// the file can hold, leaves the archive empty.
void LoadDirectory(int k) {
    host::File* file = gArchiveFiles[k];
    if (file == nullptr) return;
    const int64_t fileSize = host::FileSize(file);
    uint8_t countBytes[4];
    if (fileSize < 4 || !ReadAt(file, 0, countBytes, sizeof countBytes)) return;
    const uint32_t count = ByteReader(countBytes, sizeof countBytes).U32();
    const int64_t dirBytes = static_cast<int64_t>(count) * kArchiveDirRecordSize;
    if (count == 0 || count > kMaxEntryBytes || dirBytes > fileSize - 4) return;

    std::vector<uint8_t> raw(static_cast<size_t>(dirBytes));
    if (!ReadAt(file, 4, raw.data(), raw.size())) return;
    ArchiveDirEntry* dir = new (std::nothrow) ArchiveDirEntry[count];
    if (dir == nullptr) return;

    ByteReader r(raw.data(), raw.size());
    for (uint32_t i = 0; i < count; ++i) {
        char name[kArchiveNameSize];
        r.Bytes(name, sizeof name);
        const uint32_t size = r.U32();
        const uint32_t offset = r.U32();
        const bool terminated = std::memchr(name, '\0', sizeof name) != nullptr;
        const bool inFile = static_cast<int64_t>(offset) + size <= fileSize && size <= kMaxEntryBytes &&
                            offset <= kMaxEntryBytes;
        ArchiveDirEntry& e = dir[i];
        if (terminated && inFile) {
            std::memcpy(e.name.data(), name, sizeof name);
            e.size = static_cast<int32_t>(size);
            e.offset = static_cast<int32_t>(offset);
        }
    }
    gArchiveDirs[k] = dir;
    gArchiveCounts[k] = static_cast<int32_t>(count);
}

// Reads up to maxBytes from the front of an entry; empty when the entry is
// missing or cannot be read.
std::vector<uint8_t> ReadEntryPrefix(const char* name, int64_t maxBytes) {
    DataEntry entry;
    entry.Reset();
    entry.Open(name);
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(entry.GetSize(), maxBytes));
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (!entry.Read(bytes.data(), n)) bytes.clear();
    return bytes;
}

void LoadItemTypes() {
    std::vector<uint8_t> bytes = ReadEntryPrefix("objects.dat", int64_t{kMaxItemTypes} * kItemTypeRecordSize);
    const size_t count = bytes.size() / kItemTypeRecordSize;
    if (count > 0) gItemTypeData = new ItemType[count];
    ByteReader r(bytes.data(), bytes.size());
    for (size_t i = 0; i < count; ++i) {
        r.Bytes(&gItemTypeData[i], kItemTypeRecordSize);
        gItemTypes[i] = &gItemTypeData[i];
    }
    gItemTypeCount = static_cast<uint16_t>(count);
}

void LoadFontWidths() {
    DataEntry entry;
    entry.Reset();
    entry.Open("fontsize.dat");
    const int32_t size = entry.GetSize();
    gFontWidths = new int8_t[static_cast<size_t>(std::max(size, kFontWidthCount))]();
    gFontWidthsSize = entry.Read(gFontWidths, size) ? size : 0;
}

void LoadTexts() {
    for (TextSlot& slot : gTexts) slot.fill(0);
    std::vector<uint8_t> bytes = ReadEntryPrefix("texts.dat", 2 + int64_t{kTextSlots} * kTextRecordSize);
    if (bytes.size() < 2) return;
    const size_t count = (bytes.size() - 2) / kTextRecordSize;
    ByteReader r(bytes.data(), bytes.size());
    r.Skip(2);
    for (size_t k = 0; k < count; ++k) r.Bytes(gTexts[k].data(), kTextRecordSize);
}

// A name longer than its slot is cut to fit; every slot stays terminated.
template <size_t Slots, size_t Size>
void CopyNames(std::array<std::array<char, Size>, Slots>& table, int firstText) {
    for (size_t i = 0; i < Slots; ++i) {
        const TextSlot& text = gTexts[static_cast<size_t>(firstText) + i];
        const size_t length = strnlen(text.data(), Size - 1);
        table[i].fill(0);
        std::memcpy(table[i].data(), text.data(), length);
    }
}

void CopyNameTables() {
    CopyNames(gActionNames, 181);
    CopyNames(gSoldierRankNames, 192);
    CopyNames(gUnitTypeNames, 198);
    CopyNames(gAlienRankNames, 221);
    CopyNames(gFirstNames, 230);
    CopyNames(gLastNames, 318);
}

void ReleaseArchivesAndTables() {
    for (int k = 0; k < kArchiveCount; ++k) {
        host::FileClose(gArchiveFiles[k]);
        gArchiveFiles[k] = nullptr;
        delete[] gArchiveDirs[k];
        gArchiveDirs[k] = nullptr;
        gArchiveCounts[k] = 0;
    }
    gItemTypes.fill(nullptr);
    gItemTypeCount = 0;
    delete[] gItemTypeData;
    gItemTypeData = nullptr;
    delete[] gFontWidths;
    gFontWidths = nullptr;
    gFontWidthsSize = 0;
}

}  // namespace

void LoadGameData() {
    ReleaseArchivesAndTables();
    for (int k = 0; k < kArchiveCount; ++k) {
        const std::string path(gArchivePaths[k].data(), strnlen(gArchivePaths[k].data(), gArchivePaths[k].size()));
        gArchiveFiles[k] = host::FileOpen(path.c_str(), host::FileMode::kRead);
        LoadDirectory(k);
    }
    LoadItemTypes();
    LoadFontWidths();
    LoadTexts();
    CopyNameTables();
    if (gBackBuffer == nullptr) {
        gBackBuffer = new Surface;
        gBackBuffer->Init();
    }
    gBackBuffer->Create(240, 320, kSurface16);
}

void UnloadGameData() {
    ReleaseArchivesAndTables();
    if (gBackBuffer != nullptr) {
        gBackBuffer->Free();
        delete gBackBuffer;
        gBackBuffer = nullptr;
    }
}

void DebugTrace(const char*) {}
