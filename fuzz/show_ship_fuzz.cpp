// "showship.dat" through ShowShipMask::Load, and every cell of its grid
// (and one past it) looked up.
#include <algorithm>
#include <cstdint>

#include "battle/loft_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzArchive archive({{"showship.dat", {data, size}}});
    ShowShipMask& mask = gShowShipMask;
    mask.Load();
    fuzz::Require(mask.cellCount >= 0 && static_cast<size_t>(mask.cellCount) <= size, "more cells than bytes");
    const int32_t rows = std::min<int32_t>(mask.rows + 1, 80);
    const int32_t columns = std::min<int32_t>(mask.columns + 1, 80);
    for (int32_t row = -1; row < rows; ++row)
        for (int32_t column = -1; column < columns; ++column) mask.At(row, column);
    mask.Free();
    return 0;
}
