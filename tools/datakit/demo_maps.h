// The demo set's battlefields: map blocks with their route nodes for every
// terrain, the landing craft, the ZAVs, the player's base and the alien
// base, all drawn by code, and the sprite frames of the tile sets.
//
// Blocks use the demo tile-part catalogue (demo_items.h) of the first set
// of their group, and of the second set (part index + kDemoPartCount) for
// variety. The two bases' first sets hold it rearranged (below). Route nodes stand only on tiles a unit can stand on, nodes that
// take a large unit have its 2 x 2 footprint clear, and the tiles the base
// joins fill with a post never carry a node.
#pragma once

#include <string>
#include <vector>

#include "tools/datakit/archive_writer.h"
#include "tools/datakit/ma1_writer.h"
#include "tools/datakit/rmp_writer.h"

namespace datakit {

struct DemoMapBlock {
    std::string name;                 // the entry names are name + ".ma1" and name + ".rmp"
    MapBlockData block;
    std::vector<RouteRecord> nodes;   // no ".rmp" when empty
};

// Every block a battle can load.
std::vector<DemoMapBlock> DemoMapBlocks();

// The ".ma1" and ".rmp" entries of all blocks, and the tile parts of
// "kbase1" and "z_base" (added after the demo items' tile sets, which they
// replace): the catalogue arranged so that the global part numbers the
// battle lays into the joins of the two bases hold parts of the right slot.
void AddDemoMapBlocks(ArchiveWriter& main);
// The ".spr" sprite frames of every tile set (demo_items.h gives their
// frame layout).
void AddDemoTileArt(ArchiveWriter& main);

}  // namespace datakit
