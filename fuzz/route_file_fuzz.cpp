// ".rmp" route files through RouteTable::LoadBlock, placed at the map's
// corner and at its far edges, and the links they leave checked.
#include <cstdint>

#include "battle/game_object.h"
#include "battle/route_table.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MakeMapOnce(6, 6);
    fuzz::FuzzArchive archive({{"blk0.rmp", {data, size}}});
    RouteTable table;
    table.LoadBlock(0, 0, 6, 6, "blk0", 4);   // must stay in bounds, whatever the bytes
    table.LoadBlock(4, 5, 2, 1, "blk0", 2);
    fuzz::Require(table.nodeCount <= kMaxRouteNodes, "more nodes than the table holds");
    for (int32_t i = 0; i < table.nodeCount; ++i) {
        const RouteNode* node = table.Node(i);
        fuzz::Require(node != nullptr && node->index == i, "a node missing from its slot");
        fuzz::Require(gGame.IsInsideMap(node->x, node->y, node->level), "a node off the map");
        for (const RouteLink& link : node->links) {
            fuzz::Require(link.target >= kLinkExitWest && link.target < table.nodeCount, "a link to nowhere");
        }
    }
    return 0;
}
