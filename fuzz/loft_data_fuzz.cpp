// "loftemps.dat" and "unitloft.dat" through LoadLoftData, and every voxel
// row of the templates they hold.
#include <algorithm>
#include <cstdint>

#include "battle/loft_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<fuzz::Piece> files = fuzz::Pieces(data, size, 2);
    fuzz::FuzzArchive archive({{"loftemps.dat", files[0]}, {"unitloft.dat", files[1]}});
    LoadLoftData();
    for (const LoftTemplates* templates : {&gLoftTemplates, &gUnitShapes}) {
        // The extra one asks for an index just past the last template: with 2 templates, t runs
        // over 0, 1 and 2. The cap of 300 bounds the work when a file holds many.
        const int32_t count = std::min(templates->TemplateCount() + 1, 300);
        for (int32_t t = 0; t < count; ++t) {
            for (int32_t r = 0; r < kLoftRows; ++r) templates->Row(t, r);
            templates->IsSolid(t, 15, 15);
        }
    }
    FreeLoftData();
    return 0;
}
