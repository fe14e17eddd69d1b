// ".pal" palettes through LoadPalette, into the first and the last slot.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzArchive archive({{"fuzz.pal", {data, size}}});
    LoadPalette("fuzz.pal", 0);
    LoadPalette("fuzz.pal", kPaletteSlots - 1);
    for (uint32_t colour : gPalettes[0].colours) fuzz::Require(colour <= 0xFFFF, "a colour wider than a pixel");
    return 0;
}
