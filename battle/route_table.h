// The battle's route nodes, gathered from the ".rmp" entries of the placed
// map blocks, and the blocks they came from (a saved battle reloads them
// from that list).
#pragma once

#include <array>
#include <cstdint>

#include "battle/route_node.h"

struct Unit;

constexpr int kMaxRouteNodes = 1500;
constexpr int kMaxRouteBlocks = 60;
constexpr int kRouteBlockNameBytes = 20;
constexpr int kRouteRecordBytes = 24;

// Link target bytes of a ".rmp" record.
constexpr uint8_t kRmpLastNodeTarget = 250;
constexpr uint8_t kRmpExitWest = 251;
constexpr uint8_t kRmpExitSouth = 252;
constexpr uint8_t kRmpExitEast = 253;
constexpr uint8_t kRmpExitNorth = 254;
constexpr uint8_t kRmpNoLink = 255;

struct RouteTable {
    std::array<RouteNode*, kMaxRouteNodes> nodes{};   // owned; null once freed
    uint16_t nodeCount = 0;
    int32_t blockCount = 0;
    std::array<int32_t, kMaxRouteBlocks> blockX{};
    std::array<int32_t, kMaxRouteBlocks> blockY{};
    std::array<int32_t, kMaxRouteBlocks> blockWidth{};    // in map blocks
    std::array<int32_t, kMaxRouteBlocks> blockLength{};
    std::array<std::array<char, kRouteBlockNameBytes>, kMaxRouteBlocks> blockNames{};
    std::array<int32_t, kMaxRouteBlocks> blockLevels{};

    RouteTable() = default;
    RouteTable(const RouteTable&) = delete;
    RouteTable& operator=(const RouteTable&) = delete;
    ~RouteTable() { FreeNodes(); }

    // Frees every node; the count stays as it was.
    void FreeNodes();

    // Adds the nodes of block name + ".rmp", placed at map block (blockX,
    // blockY) with the given size in map blocks and level count. The name is
    // read up to its field's length (saved battles hand over the field
    // itself). Records that would land off the map, and nodes beyond the
    // table, are dropped, and links to them become no link; a block beyond
    // the block list loads nothing, so that a saved battle, which reloads
    // the list, gets the same nodes back.
    void LoadBlock(int32_t blockX, int32_t blockY, int32_t width, int32_t length, const char* name,
                   int32_t levels);

    // Puts the unit on a free node that suits its rank and size, searching
    // from a random node onwards and taking the drawn node last. Without
    // such a node it takes the free node of its size, whatever its rank,
    // nearest to the first node of its rank met (or to the drawn node), and
    // without that the nearest free tile it can stand on. False when
    // nothing at all is free (the unit stays where it was).
    bool PlaceUnit(Unit* unit);

    // The node with that index, or null.
    RouteNode* Node(int32_t index) const;
};

extern RouteTable* gRouteTable;

// Whether a unit fits on the map with its tile at (x, y, level): each tile
// of its footprint exists, has a floor, is passable and holds no unit in
// play but the unit itself.
bool IsFreeStandingPlace(const Unit& unit, int32_t x, int32_t y, int32_t level);
