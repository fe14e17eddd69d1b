// The data archives and the game data loaded from them at start-up: the
// archive directories, the item types, the font widths, the texts and the
// name tables taken from them.
#pragma once

#include <array>
#include <cstdint>

#include "host/host.h"

constexpr int kArchiveCount = 2;            // 0 "lang.dat", 1 "main.dat"
constexpr int kArchiveDirRecordSize = 21;
constexpr int kArchiveNameSize = 13;        // 12 characters and the terminator
constexpr int kTextSlots = 1500;
constexpr int kTextSlotSize = 205;
constexpr int kTextRecordSize = 200;
constexpr int kItemTypeRecordSize = 208;
constexpr int kFontWidthCount = 256;
constexpr int kMaxItemTypes = 1000;

struct ItemType;

// One directory record of an archive, as loaded. A record whose name or
// data cannot be used keeps an empty name, so no lookup ever finds it.
struct ArchiveDirEntry {
    std::array<char, kArchiveNameSize> name{};
    int32_t size = 0;
    int32_t offset = 0;
};

// The program folder (with its final separator) and the archives' paths in
// it, as start-up builds them.
extern char gProgramDir[1001];
extern std::array<std::array<char, 1001>, kArchiveCount> gArchivePaths;

extern const std::array<std::array<char, 20>, kArchiveCount> gArchiveNames;
extern std::array<host::File*, kArchiveCount> gArchiveFiles;
extern std::array<int32_t, kArchiveCount> gArchiveCounts;
extern std::array<ArchiveDirEntry*, kArchiveCount> gArchiveDirs;

// The item types by number, as "objects.dat" holds them; null past the count.
extern std::array<ItemType*, kMaxItemTypes> gItemTypes;
extern uint16_t gItemTypeCount;

using TextSlot = std::array<char, kTextSlotSize>;
extern std::array<TextSlot, kTextSlots> gTexts;

// Text id's line of the table, or "" past its ends.
inline const char* TextLine(int32_t textId) {
    if (textId < 0 || textId >= kTextSlots) return "";
    return gTexts[static_cast<size_t>(textId)].data();
}

extern std::array<std::array<char, 30>, 11> gActionNames;
extern std::array<std::array<char, 20>, 6> gSoldierRankNames;
extern std::array<std::array<char, 40>, 23> gUnitTypeNames;
extern std::array<std::array<char, 20>, 9> gAlienRankNames;
extern std::array<std::array<char, 20>, 88> gFirstNames;
extern std::array<std::array<char, 20>, 71> gLastNames;

// Advance width per character code. The block always holds at least 256
// entries, zero past the end of a short "fontsize.dat".
extern int8_t* gFontWidths;
extern int32_t gFontWidthsSize;   // bytes of the entry actually read

// Opens both archives (they stay open), reads their directories, the item
// types, the font widths, the texts and the name tables, and creates the
// back buffer.
void LoadGameData();
// Closes the archives and frees everything LoadGameData made.
void UnloadGameData();

void DebugTrace(const char* text);
