// LoadGameData on a "lang.dat" and "main.dat" pair: the texts, the font
// widths, the name tables and the item types.
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/game_data.h"

namespace {

// True when each name has a zero within its own slot. strnlen returns Size when it finds none, so
// with a Size of 4 "ABC" passes and four letters fail.
template <size_t Slots, size_t Size>
bool Terminated(const std::array<std::array<char, Size>, Slots>& table) {
    for (const auto& name : table) {
        if (strnlen(name.data(), Size) == Size) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<fuzz::Piece> files = fuzz::Pieces(data, size, 2);
    fuzz::FuzzArchive archive(files[0], files[1]);
    fuzz::Require(gItemTypeCount <= kMaxItemTypes, "more item types than the table holds");
    for (size_t i = 0; i < kMaxItemTypes; ++i) {
        // The filled slots must be exactly those below the count: with a count of 3, slots 0 to 2
        // are set and the rest null, which also catches gaps and pointers left over from an
        // earlier input.
        fuzz::Require((gItemTypes[i] != nullptr) == (i < gItemTypeCount), "item types do not match their count");
    }
    fuzz::Require(gFontWidths != nullptr && gFontWidthsSize >= 0, "no font widths");
    fuzz::Require(Terminated(gActionNames) && Terminated(gSoldierRankNames) && Terminated(gUnitTypeNames) &&
                      Terminated(gAlienRankNames) && Terminated(gFirstNames) && Terminated(gLastNames),
                  "a name without its terminator");
    return 0;
}
