// ".ma1" map blocks through MapBlock, laid on a battle map at its corner and
// hanging over its far edges, with a group of tile parts to name.
#include <cstdint>
#include <vector>

#include "battle/map_block.h"
#include "fuzz/fuzz_support.h"
#include "platform/sprite_bank.h"
#include "platform/tile_part.h"

namespace {

constexpr int32_t kGroupParts = 40;

// A terrain group of plain parts, loaded once from an archive of its own.
void MakeTerrainGroupOnce() {
    static bool made = false;
    if (made) return;
    made = true;
    // A small map: a damaged header makes the placement walk all of it.
    fuzz::MakeMapOnce(2, 1);
    const std::vector<uint8_t> parts(static_cast<size_t>(kGroupParts) * kTilePartBytes, 0);
    fuzz::FuzzArchive archive({{"terrain.mc1", {parts.data(), parts.size()}}});
    gSpriteBank.Free();
    gSpriteBank.Reset();
    gSpriteBank.LoadSet("terrain");
    gSpriteBank.BuildIndex();
    gTilePartGroups[kGroupTerrain] = {0, static_cast<uint16_t>(kGroupParts)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeTerrainGroupOnce();
    fuzz::FuzzArchive archive({{"fuzz.ma1", {data, size}}});
    MapBlock block;
    block.Load("fuzz", kGroupTerrain);
    block.PlaceAt(0, 0);
    block.PlaceAt(1, 0);
    block.IsUsable();
    block.Free();
    return 0;
}
