// ".spr" sprite sets and their ".mc1" tile parts through
// SpriteBank::LoadSet, indexed and drawn. The input is the two entries; the
// set is loaded twice so that the numbering runs across sets.
#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/sprite_bank.h"
#include "platform/tile_part.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<fuzz::Piece> files = fuzz::Pieces(data, size, 2);
    fuzz::FuzzArchive archive({{"fuzz.spr", files[0]}, {"fuzz.mc1", files[1]}});
    SpriteBank& bank = gSpriteBank;
    bank.Free();
    bank.Reset();
    bank.LoadSet("fuzz");
    bank.LoadSet("fuzz");
    bank.BuildIndex();
    const int32_t frames = std::min<int32_t>(bank.frameTotal, 48);
    // Inside, and clipped at every edge of the back buffer.
    for (int32_t n = 0; n < frames; ++n) {
        bank.DrawFrame(10, 20, n, 0);
        bank.DrawFrame(-5, 315, n, 25);
        bank.DrawFrame(236, -3, n, 1);
    }
    const int32_t parts = std::min<int32_t>(bank.tilePartTotal, 48);
    for (int32_t n = 0; n < parts; ++n) {
        const TilePart* part = bank.GetTilePart(n);
        fuzz::Require(part != nullptr, "a tile part below the total is missing");
        for (int32_t phase = 0; phase < 8; ++phase) bank.DrawTilePart(120, 160, part, phase, 3);
        // The battle's rules that follow the part's own bytes to other parts.
        part->DestroyedForm();
        part->OpenedHingedForm(true);
        part->OpenedHingedForm(false);
        for (int32_t layer = 0; layer < kLoftLayers; ++layer) part->IsVoxelSolid(layer, 7, 7);
    }
    fuzz::Require(bank.GetTilePart(bank.tilePartTotal) == nullptr, "a tile part past the total");
    bank.Free();
    bank.Reset();
    return 0;
}
