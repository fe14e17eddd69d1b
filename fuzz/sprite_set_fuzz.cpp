// ".spr" sprite sets and their ".mc1" tile parts through
// SpriteBank::LoadSet, indexed and drawn. The input is the two entries; the
// set is loaded twice so that the numbering runs across sets. A frame
// decoded as a 4 x 4 square must draw what the run-length routine draws.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/tile_part.h"

namespace {

// A small target, so that every square frame can be drawn at each edge.
constexpr int32_t kSide = 12;

// The pixels after drawing frame n at (x, y) on a cleared target, by the
// decoded square when `squares` is on, else by the run-length routine.
std::vector<uint8_t> Drawn(SpriteBank& bank, Surface& target, int32_t n, int32_t x, int32_t y, bool squares) {
    const size_t bytes = static_cast<size_t>(kSide) * kSide * 2;
    std::memset(target.pixels, 0x5A, bytes);
    Surface* back = gBackBuffer;
    gBackBuffer = &target;
    bank.useSquares = squares;
    bank.DrawFrame(x, y, n, 0);
    bank.useSquares = true;
    gBackBuffer = back;
    return {target.pixels, target.pixels + bytes};
}

}  // namespace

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
    Surface small;
    small.Init();
    small.Create(kSide, kSide, kSurface16);
    // Inside, and clipped at every edge of the back buffer.
    for (int32_t n = 0; n < frames; ++n) {
        bank.DrawFrame(10, 20, n, 0);
        bank.DrawFrame(-5, 315, n, 25);
        bank.DrawFrame(236, -3, n, 1);
        if (bank.Square(n) && small.pixels)
            for (const auto& [x, y] : {std::pair{4, 4}, std::pair{-2, -3}, std::pair{kSide - 2, kSide - 1}})
                fuzz::Require(Drawn(bank, small, n, x, y, true) == Drawn(bank, small, n, x, y, false),
                              "a square frame draws other pixels than its runs");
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
    small.Free();
    bank.Free();
    bank.Reset();
    return 0;
}
