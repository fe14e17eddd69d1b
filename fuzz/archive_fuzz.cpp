// The archive directory and DataEntry: "main.dat" is the input, and every
// name its directory holds is looked up and read back in pieces.
#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/data_entry.h"
#include "platform/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzArchive archive(fuzz::Piece{}, fuzz::Piece{data, size});
    const int32_t count = std::min(gArchiveCounts[1], 64);
    // Slot 1 is the archive built from the input. At most 64 records are tried, so a huge
    // directory cannot stretch one run, and a count of zero or less skips the loop.
    for (int32_t i = 0; i < count; ++i) {
        const ArchiveDirEntry& record = gArchiveDirs[1][i];
        DataEntry entry;
        entry.Open(record.name.data());
        if (!entry.IsFound()) continue;
        fuzz::Require(entry.GetSize() >= 0 && entry.GetSize() <= static_cast<int64_t>(size), "an entry larger than its archive");
        uint8_t buffer[97];
        int32_t left = entry.GetSize();
        while (left > 0) {
            // The odd buffer size makes reads straddle round offsets: an entry of 200 bytes is
            // read as 97, 97 and 6, after which one more byte must be refused.
            const int32_t n = std::min<int32_t>(left, sizeof buffer);
            fuzz::Require(entry.Read(buffer, n), "a read within a found entry fails");
            left -= n;
        }
        fuzz::Require(!entry.Read(buffer, 1), "a read past the end of an entry succeeds");
        ReadWholeEntry(record.name.data());
    }
    DataEntry upper;
    upper.Open("OBJECTS.DAT");
    uint8_t first[4];
    // The result is ignored, as the input need not hold this name.
    upper.Read(first, sizeof first);
    return 0;
}
