/*
 * Builds the battle's table of route nodes from the placed map blocks and uses it to put units on
 * the map. LoadBlock appends a block's records, turning link numbers local to the block into table
 * indices, and notes the block in a list kept beside the nodes. PlaceUnit then walks the table
 * with the FitsRank and FitsSize tests of each node, and falls back on a scan of the map tiles
 * through IsFreeStandingPlace. The map's size in gGame has to be set before blocks are loaded,
 * since it decides which records are kept and which exits lead nowhere.
 */
#include "battle/route_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "platform/byte_reader.h"
#include "platform/data_entry.h"
#include "platform/random.h"

constinit RouteTable* gRouteTable = nullptr;

namespace {

constexpr int kUnitRankCommanderAlias = 8;   // rank 8 starts where rank 4 does

// The tiles of a footprint beside its own: east, south, south-east.
constexpr std::array<std::array<int32_t, 2>, 3> kLargeNeighbours = {{{1, 0}, {0, 1}, {1, 1}}};

// A null tile holds nobody, so a place off the map answers false here; callers that need the tile
// to exist must test that themselves.
bool HoldsOtherActiveUnit(const Tile* tile, const Unit& unit) {
    return tile && tile->HasActiveUnit() && tile->occupant != &unit;
}

bool IsStandable(const Tile* tile) {
    return tile && tile->TestPart(kTestHasFloor) && !tile->TestPart(kTestImpassable);
}

// Left squared because it is only compared, and the order is the same without the root. A level
// counts as much as a tile: (0, 0, 0) to (3, 4, 1) gives 9 + 16 + 1 = 26.
int32_t DistanceSquared(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1) {
    return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0);
}

// An exit across the map's own edge has no block behind it, so it becomes no link.
int16_t ExitLink(bool atMapEdge, int16_t marker) { return atMapEdge ? kLinkNone : marker; }

}  // namespace

// A large flier passes luAny and luFlyingLarge but not luFlying; a small walker passes luAny,
// luSmall and luLarge, as luLarge asks only that the unit does not fly.
bool RouteNode::FitsSize(const Unit& unit) const {
    const bool large = unit.IsLarge();
    const bool flies = unit.Flies();
    switch (sizeClass) {
        case luAny: return true;
        case luFlying: return flies && !large;
        case luSmall: return !large;
        case luFlyingLarge: return flies;
        case luLarge: return !flies;
        default: return true;
    }
}

// Tank types are settled first, so their rank field is not looked at. Of the other units, rank 8
// is looked up as 4, and rank 2 also accepts nodes of rank 0 unless the unit is a crash victim,
// which needs rank 2 exactly.
bool RouteNode::FitsRank(const Unit& unit) const {
    if (unit.unitType <= kLastTankType) return rank == 1;
    const int32_t wanted = unit.rank == kUnitRankCommanderAlias ? 4 : unit.rank;
    if (wanted == 2) return unit.crashVictim ? rank == 2 : (rank == 0 || rank == 2);
    return rank == wanted;
}

// Each pointer is nulled after the delete, so a second call, or the destructor after a call, frees
// nothing twice. As nodeCount stays, readers of the table must expect null entries below it.
void RouteTable::FreeNodes() {
    for (RouteNode*& node : nodes) {
        delete node;
        node = nullptr;
    }
}

// The link markers are negative, so a link's target can be passed in unchecked: no link and the
// exits come back as null.
RouteNode* RouteTable::Node(int32_t index) const {
    if (index < 0 || index >= std::min<int32_t>(nodeCount, kMaxRouteNodes)) return nullptr;
    return nodes[static_cast<size_t>(index)];
}

// Works in two passes, because a link may name a record further on in the block: the first gives
// each kept record its table index, the second builds the nodes with the indices known. Table and
// block list are untouched until the bytes have been read.
void RouteTable::LoadBlock(int32_t blockXIn, int32_t blockYIn, int32_t width, int32_t length, const char* name,
                           int32_t levels) {
    if (!name) return;
    // At most 19 characters are taken, which leaves room for the closing zero in the 20-byte field
    // the name is copied to below.
    const std::string blockName(name, strnlen(name, kRouteBlockNameBytes - 1));
    DataEntry entry;
    entry.Open((blockName + ".rmp").c_str());
    const int32_t size = entry.IsFound() ? entry.GetSize() : 0;
    // The division drops an incomplete record at the end: 50 bytes hold two records of 24.
    const int32_t records = size / kRouteRecordBytes;
    if (records <= 0) return;
    // A block the list cannot hold loads no nodes either: its nodes could
    // not come back with a saved battle.
    if (blockCount < 0 || blockCount >= kMaxRouteBlocks) return;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(records) * kRouteRecordBytes]);
    if (!entry.Read(bytes.get(), records * kRouteRecordBytes)) return;

    const size_t slot = static_cast<size_t>(blockCount);
    blockX[slot] = blockXIn;
    blockY[slot] = blockYIn;
    blockWidth[slot] = width;
    blockLength[slot] = length;
    blockNames[slot].fill('\0');
    std::memcpy(blockNames[slot].data(), blockName.data(), blockName.size());
    blockLevels[slot] = levels;
    ++blockCount;

    // Record i becomes table index remap[i], or is dropped (-1): off the
    // map, or past the table.
    std::unique_ptr<int32_t[]> remap(new int32_t[static_cast<size_t>(records)]);
    ByteReader r(bytes.get(), static_cast<size_t>(records) * kRouteRecordBytes);
    const int32_t first = nodeCount;
    int32_t next = first;
    for (int32_t i = 0; i < records; ++i) {
        r.Seek(static_cast<size_t>(i) * kRouteRecordBytes);
        const int32_t y = blockYIn * kBlockTiles + r.U8();
        const int32_t x = blockXIn * kBlockTiles + r.U8();
        // Records count levels from the top down: in a block of 4 levels a byte of 0 means level 3
        // and a byte of 3 means level 0.
        const int32_t level = levels - r.U8() - 1;
        remap[static_cast<size_t>(i)] = -1;
        // A dropped record uses up no index, so kept nodes stay contiguous. With next at 10 and
        // the second of three records off the map, remap becomes 10, -1, 11.
        if (next >= kMaxRouteNodes || !gGame.IsInsideMap(x, y, level)) continue;
        remap[static_cast<size_t>(i)] = next++;
    }

    const bool atNorth = blockYIn == 0;
    const bool atWest = blockXIn == 0;
    const bool atEast = blockXIn + width == gGame.mapWidth;
    const bool atSouth = blockYIn + length == gGame.mapLength;
    for (int32_t i = 0; i < records; ++i) {
        const int32_t index = remap[static_cast<size_t>(i)];
        if (index < 0) continue;
        // Position bytes are read again, then one byte is skipped before the links. Only 21 of the
        // 24 bytes are consumed, so each record must start with its own seek.
        r.Seek(static_cast<size_t>(i) * kRouteRecordBytes);
        auto* node = new RouteNode();
        node->y = static_cast<uint8_t>(blockYIn * kBlockTiles + r.U8());
        node->x = static_cast<uint8_t>(blockXIn * kBlockTiles + r.U8());
        node->level = static_cast<uint8_t>(levels - r.U8() - 1);
        r.Skip(1);
        std::array<uint8_t, 3 * kRouteLinks> linkBytes{};
        r.Bytes(linkBytes.data(), linkBytes.size());
        for (size_t k = 0; k < kRouteLinks; ++k) {
            RouteLink& link = node->links[k];
            const uint8_t t = linkBytes[3 * k];
            link.distance = linkBytes[3 * k + 1];
            link.type = linkBytes[3 * k + 2];
            if (t <= kRmpLastNodeTarget) {
                // The target is a record number within this block. A number past the last record
                // becomes no link, and so does a dropped record, since its remap entry of -1
                // equals kLinkNone.
                link.target = t < records ? static_cast<int16_t>(remap[t]) : kLinkNone;
            } else if (t == kRmpExitNorth) {
                link.target = ExitLink(atNorth, kLinkExitNorth);
            } else if (t == kRmpExitEast) {
                link.target = ExitLink(atEast, kLinkExitEast);
            } else if (t == kRmpExitSouth) {
                link.target = ExitLink(atSouth, kLinkExitSouth);
            } else if (t == kRmpExitWest) {
                link.target = ExitLink(atWest, kLinkExitWest);
            } else {
                link.target = kLinkNone;
            }
        }
        node->sizeClass = r.U8();
        node->rank = r.U8();
        node->index = static_cast<int16_t>(index);
        nodes[static_cast<size_t>(index)] = node;
    }
    nodeCount = static_cast<uint16_t>(next);
}

bool IsFreeStandingPlace(const Unit& unit, int32_t x, int32_t y, int32_t level) {
    const Tile* own = gGame.TileAt(x, y, level);
    if (!IsStandable(own) || HoldsOtherActiveUnit(own, unit)) return false;
    if (!unit.IsLarge()) return true;
    for (const auto& d : kLargeNeighbours) {
        const Tile* t = gGame.TileAt(x + d[0], y + d[1], level);
        if (!IsStandable(t) || HoldsOtherActiveUnit(t, unit)) return false;
    }
    // No wall may run through the footprint.
    const Tile* east = gGame.TileAt(x + 1, y, level);
    const Tile* south = gGame.TileAt(x, y + 1, level);
    const Tile* corner = gGame.TileAt(x + 1, y + 1, level);
    // A tile carries its west and north walls, so the walls inside a 2 x 2 footprint are the west
    // walls of the two eastern tiles and the north walls of the two southern ones; outer walls do
    // not matter. The pointers need no test, as the loop above returned if one was null.
    return !east->TestPart(kTestWestWallImpassable) && !corner->TestPart(kTestWestWallImpassable) &&
           !south->TestPart(kTestNorthWallImpassable) && !corner->TestPart(kTestNorthWallImpassable);
}

bool RouteTable::PlaceUnit(Unit* unit) {
    if (!unit) return false;
    const int32_t count = std::min<int32_t>(nodeCount, kMaxRouteNodes);
    const int32_t start = Random(count);

    // A large unit must find its whole footprint free of other units, not
    // only the node's tile.
    auto freeFor = [unit](const RouteNode& node) {
        // The node's own tile must hold no active unit at all, this one included, while the
        // neighbours may hold the unit itself.
        const Tile* tile = gGame.TileAt(node.x, node.y, node.level);
        if (!tile || tile->HasActiveUnit()) return false;
        if (!unit->IsLarge()) return true;
        for (const auto& d : kLargeNeighbours)
            if (HoldsOtherActiveUnit(gGame.TileAt(node.x + d[0], node.y + d[1], node.level), *unit)) return false;
        return true;
    };

    const RouteNode* firstOfRank = nullptr;
    // Counting from 1 puts the drawn node at the end: with 5 nodes and start 3 the order is 4, 0,
    // 1, 2, 3.
    for (int32_t k = 1; k <= count; ++k) {
        const RouteNode* node = nodes[static_cast<size_t>((start + k) % count)];
        if (!node || !node->FitsRank(*unit)) continue;
        // Noted before the size and occupancy tests, so that even a full or unsuitable node can
        // serve as the centre of the search below.
        if (!firstOfRank) firstOfRank = node;
        if (!node->FitsSize(*unit) || !freeFor(*node)) continue;
        unit->PlaceOnTiles(node->x, node->y, node->level);
        return true;
    }

    // Nothing of its rank is left: the free node of its size nearest to a
    // node of its rank (or to the drawn one), so that no unit in play is
    // left off the map.
    const RouteNode* origin = firstOfRank ? firstOfRank : count > 0 ? nodes[static_cast<size_t>(start)] : nullptr;
    const int32_t ox = origin ? origin->x : 0;
    const int32_t oy = origin ? origin->y : 0;
    const int32_t oz = origin ? origin->level : 0;
    const RouteNode* nearest = nullptr;
    int32_t best = std::numeric_limits<int32_t>::max();
    for (int32_t k = 1; k <= count; ++k) {
        const RouteNode* node = nodes[static_cast<size_t>((start + k) % count)];
        if (!node || !node->FitsSize(*unit) || !freeFor(*node)) continue;
        const int32_t d = DistanceSquared(ox, oy, oz, node->x, node->y, node->level);
        // Strictly smaller, so among equally near nodes the first after the random start wins.
        if (d < best) {
            best = d;
            nearest = node;
        }
    }
    if (nearest) {
        unit->PlaceOnTiles(nearest->x, nearest->y, nearest->level);
        return true;
    }

    // No node at all: the nearest free tile the unit can stand on.
    int32_t bestX = -1;
    int32_t bestY = -1;
    int32_t bestZ = -1;
    best = std::numeric_limits<int32_t>::max();
    for (int32_t z = 0; z < kMapLevels; ++z) {
        for (int32_t y = 0; y < gGame.MapRows(); ++y) {
            for (int32_t x = 0; x < gGame.MapColumns(); ++x) {
                const int32_t d = DistanceSquared(ox, oy, oz, x, y, z);
                // Distance goes first because it is cheap and spares most tile tests once a near
                // place is known; ties keep the lowest level, then row, then column.
                if (d >= best || !IsFreeStandingPlace(*unit, x, y, z)) continue;
                best = d;
                bestX = x;
                bestY = y;
                bestZ = z;
            }
        }
    }
    if (bestX < 0) return false;
    unit->PlaceOnTiles(bestX, bestY, bestZ);
    return true;
}
