// "lightmap.dat" through LoadLightFalloff: a table that cannot be read in
// full stays as it was.
#include <cstdint>

#include "battle/loft_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzArchive archive({{"lightmap.dat", {data, size}}});
    gLightFalloff = {};
    LoadLightFalloff();
    if (size < kLightFalloffBytes) {
        for (const auto& row : gLightFalloff)
            for (uint8_t v : row) fuzz::Require(v == 0, "a short light table was taken");
    }
    return 0;
}
