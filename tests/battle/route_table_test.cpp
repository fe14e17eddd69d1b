// Route nodes: loading a block's ".rmp" (level flip, index remapping, exits
// at the map's edges, bad records, the table's limits, names from saved
// battles) and placing units on nodes by rank and size, with what happens
// when no node suits.
#include "battle/route_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "battlefield_fixture.h"
#include "platform/random.h"
#include "platform/tile_part.h"
#include "tools/datakit/rmp_writer.h"

namespace {

using namespace battlefield_test;
using datakit::RouteRecord;

// The casts narrow to the one-byte fields of a route record. Links not set by the caller keep
// their defaults, which load as kLinkNone. levelFromTop counts downwards, so 0 is the block's
// highest level.
RouteRecord Record(int x, int y, int levelFromTop, uint8_t rank = 0, uint8_t size = luAny) {
    RouteRecord r;
    r.x = static_cast<uint8_t>(x);
    r.y = static_cast<uint8_t>(y);
    r.levelFromTop = static_cast<uint8_t>(levelFromTop);
    r.rank = rank;
    r.sizeClass = size;
    return r;
}

// Each test builds its own data set and table through LoadEntries. The two parts are members
// because tiles store bare pointers to them, so they must live as long as the map does.
class RouteNodes : public BattlefieldFixture {
protected:
    // Packs each record list as an ".rmp" entry, then makes a map of 6 x 6 blocks (60 x 60 tiles)
    // and an empty table. No block is loaded into the table here, and a second call in the same
    // test starts again with node index 0.
    void LoadEntries(const std::vector<std::pair<std::string, std::vector<RouteRecord>>>& blocks,
                     const std::function<void(datakit::DemoSet&)>& edit = {}) {
        datakit::DemoSet set;
        for (const auto& [name, records] : blocks) set.main.Add(name + ".rmp", datakit::BuildRmp(records));
        // The edit runs after the records are packed and before the set is loaded, so it can add
        // entries that BuildRmp would not make. The default is an empty function, hence the test.
        if (edit) edit(set);
        Load(set);
        MakeEmptyMap(6, 6);
        NewRouteTable();
    }

    // Floors on every tile of the map, so that units can stand anywhere.
    void FloorEverywhere() {
        // MakeEmptyMap leaves tiles without floors, so this has to be called again after each new
        // map. The upper levels get floors too.
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < gGame.MapRows(); ++y)
                for (int x = 0; x < gGame.MapColumns(); ++x) gGame.TileAt(x, y, level)->parts[kSlotFloor] = &floor_;
    }

    // Reads the raw target: a node index, an exit marker or kLinkNone. Node() gives null past the
    // last node, so the index must be one that was loaded.
    static int16_t Link(int node, int link) {
        return gRouteTable->Node(node)->links[static_cast<size_t>(link)].target;
    }

    TilePart floor_{};
    TilePart rock_ = [] {
        TilePart p{};
        p.walking = kImpassable;
        return p;
    }();
};

// The first block only takes up indices 0 to 39, so that a link of the second block which was not
// shifted by 40 would show as a wrong target.
TEST_F(RouteNodes, LevelsFlipAndLinksFollowTheTable) {
    std::vector<RouteRecord> first;
    for (int i = 0; i < 40; ++i) first.push_back(Record(i % 10, i / 10, 3));
    // Levels from the top 0, 3 and 1 in a block of four levels become map levels 3, 0 and 2, since
    // level = 4 - 1 - levelFromTop.
    std::vector<RouteRecord> second = {Record(2, 3, 0), Record(4, 5, 3), Record(6, 7, 1)};
    for (int i = 3; i < 10; ++i) second.push_back(Record(i, 9, 3));
    // A link is target, distance, type. Target 7 is a record of the same file, so it must become
    // node 40 + 7 = 47, while distance and type are copied as they stand.
    second[0].links[0] = {7, 4, 9};
    second[0].links[1] = {2, 3, 1};
    second[1].links[0] = {0, 1, 0};
    LoadEntries({{"first", first}, {"second", second}});

    gRouteTable->LoadBlock(0, 0, 1, 1, "first", 4);
    gRouteTable->LoadBlock(2, 1, 1, 1, "second", 4);
    ASSERT_EQ(gRouteTable->nodeCount, 50);
    ASSERT_EQ(gRouteTable->blockCount, 2);
    const RouteNode* n = gRouteTable->Node(40);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->index, 40);
    // The block stands at block column 2 and row 1, ten tiles to a block: x = 2 * 10 + 2 = 22 and
    // y = 1 * 10 + 3 = 13.
    EXPECT_EQ(n->x, 22);
    EXPECT_EQ(n->y, 13);
    EXPECT_EQ(n->level, 3);   // record level 0 is the block's top level
    EXPECT_EQ(gRouteTable->Node(41)->level, 0);
    EXPECT_EQ(gRouteTable->Node(42)->level, 2);
    EXPECT_EQ(gRouteTable->Node(39)->level, 0);
    EXPECT_EQ(Link(40, 0), 47);
    EXPECT_EQ(gRouteTable->Node(47)->x, 27);
    EXPECT_EQ(n->links[0].distance, 4);
    EXPECT_EQ(n->links[0].type, 9);
    EXPECT_EQ(Link(40, 1), 42);
    // File target 0 is a real link to the block's first record and must not be taken for an empty
    // one.
    EXPECT_EQ(Link(41, 0), 40);
    EXPECT_EQ(Link(40, 2), kLinkNone);

    // A block of two levels: its top is level 1.
    LoadEntries({{"low", {Record(0, 0, 0), Record(1, 1, 1)}}});
    // The flip uses the level count given for the block, not the map's: 2 - 1 - 0 = 1 and 2 - 1 -
    // 1 = 0.
    gRouteTable->LoadBlock(0, 0, 1, 1, "low", 2);
    EXPECT_EQ(gRouteTable->Node(0)->level, 1);
    EXPECT_EQ(gRouteTable->Node(1)->level, 0);
    EXPECT_EQ(BlockName(*gRouteTable, 0), "low");
    EXPECT_EQ(gRouteTable->blockLevels[0], 2);
}

// An exit leads to a neighbouring block, so it is dropped where the block touches that side of the
// map. Each case gives the block's position, its width and length in blocks, and the links
// expected.
TEST_F(RouteNodes, ExitsBecomeMarkersExceptAtTheMapsEdge) {
    RouteRecord r = Record(5, 5, 0);
    r.links[0].target = datakit::kLinkToNorth;
    r.links[1].target = datakit::kLinkToEast;
    r.links[2].target = datakit::kLinkToSouth;
    r.links[3].target = datakit::kLinkToWest;
    struct Case {
        int x, y, w, l;
        std::array<int16_t, 4> want;   // north, east, south, west
    };
    // The far edges depend on position plus size. A block at 4 that is 2 wide ends at 6 and loses
    // its east exit, while one at 3 that is 2 wide ends at 5 and keeps it.
    for (const Case& c : {Case{0, 3, 1, 1, {kLinkExitNorth, kLinkExitEast, kLinkExitSouth, kLinkNone}},
                          Case{2, 0, 1, 1, {kLinkNone, kLinkExitEast, kLinkExitSouth, kLinkExitWest}},
                          Case{4, 4, 2, 2, {kLinkExitNorth, kLinkNone, kLinkNone, kLinkExitWest}},
                          Case{2, 2, 1, 1, {kLinkExitNorth, kLinkExitEast, kLinkExitSouth, kLinkExitWest}},
                          // One block short of the east or south edge of the 6 x 6 map, then on it.
                          Case{4, 1, 1, 1, {kLinkExitNorth, kLinkExitEast, kLinkExitSouth, kLinkExitWest}},
                          Case{5, 1, 1, 1, {kLinkExitNorth, kLinkNone, kLinkExitSouth, kLinkExitWest}},
                          Case{3, 1, 2, 1, {kLinkExitNorth, kLinkExitEast, kLinkExitSouth, kLinkExitWest}},
                          Case{1, 4, 1, 1, {kLinkExitNorth, kLinkExitEast, kLinkExitSouth, kLinkExitWest}},
                          Case{1, 5, 1, 1, {kLinkExitNorth, kLinkExitEast, kLinkNone, kLinkExitWest}}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Loading afresh empties the table, so the block's only node is index 0 in each case.
        LoadEntries({{"edge", {r}}});
        gRouteTable->LoadBlock(c.x, c.y, c.w, c.l, "edge", 1);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Link(0, k), c.want[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(Link(0, 4), kLinkNone);
    }
}

// Link targets count records in the file, while node indices count only the records kept. Dropping
// records 1 and 2 makes record 3 node 1, and links have to follow that shift.
TEST_F(RouteNodes, BadRecordsAreDroppedAndLinksToThemCleared) {
    std::vector<RouteRecord> records = {
        Record(1, 1, 0),
        Record(200, 1, 0),   // past the map's east edge
        Record(2, 2, 5),     // above the block's levels
        Record(3, 3, 0),
    };
    // Of the three links of record 0, the first points to a dropped record and is cleared, the
    // second moves from 3 to 1, and the third has no record to point to and is cleared.
    records[0].links[0].target = 1;
    records[0].links[1].target = 3;
    records[0].links[2].target = 30;   // past the file
    records[3].links[0].target = 0;
    datakit::Bytes bytes = datakit::BuildRmp(records);
    bytes.resize(bytes.size() + 10, 0xEE);   // and a torn record
    LoadEntries({}, [&bytes](datakit::DemoSet& set) {
        set.main.Add("bad.rmp", bytes);
        set.main.Add("none.rmp", datakit::Bytes{});
        // A file of 23 bytes is shorter than one record, so it must give no node at all.
        set.main.Add("torn.rmp", datakit::Bytes(23, 1));
    });
    gRouteTable->LoadBlock(5, 5, 1, 1, "bad", 1);
    ASSERT_EQ(gRouteTable->nodeCount, 2);
    EXPECT_EQ(gRouteTable->Node(0)->x, 51);
    // x = 5 * 10 + 3 = 53, which shows that this is record 3 and not one of the dropped ones.
    EXPECT_EQ(gRouteTable->Node(1)->x, 53);   // the next good record takes the next index
    EXPECT_EQ(Link(0, 0), kLinkNone);
    EXPECT_EQ(Link(0, 1), 1);
    EXPECT_EQ(Link(0, 2), kLinkNone);
    EXPECT_EQ(Link(1, 0), 0);
    // An index equal to nodeCount is already outside the table and gives null.
    EXPECT_EQ(gRouteTable->Node(2), nullptr);

    // No nodes, no record of the block.
    for (const char* name : {"none", "torn", "absent"}) gRouteTable->LoadBlock(0, 0, 1, 1, name, 1);
    EXPECT_EQ(gRouteTable->blockCount, 1);
}

// Each record links to the next one and the last links back to the first, so links at both ends of
// a block can be checked once the table is full.
TEST_F(RouteNodes, TheTablesLimitsHold) {
    std::vector<RouteRecord> many;
    for (int i = 0; i < 250; ++i) {
        RouteRecord r = Record(i % 10, (i / 10) % 10, 0);
        r.links[0].target = static_cast<uint8_t>((i + 1) % 250);
        many.push_back(r);
    }
    LoadEntries({{"many", many}, {"one", {Record(0, 0, 0)}}});
    // Seven blocks offer 7 * 250 = 1750 nodes. The seventh is placed in the second row, as b = 6
    // gives column 0, row 1.
    for (int b = 0; b < 7; ++b) gRouteTable->LoadBlock(b % 6, b / 6, 1, 1, "many", 1);
    EXPECT_EQ(gRouteTable->nodeCount, kMaxRouteNodes);
    EXPECT_EQ(gRouteTable->blockCount, 7);
    // The last node kept is record 249 of its block. Its target (249 + 1) % 250 = 0 is the block's
    // first record, 249 places back.
    EXPECT_EQ(Link(kMaxRouteNodes - 1, 0), kMaxRouteNodes - 250);   // wraps within its own block
    // With the node table full these loads add no nodes, yet blocks are still counted until their
    // own limit stops them. The row wraps at 6 to stay on the map, so places repeat.
    for (int b = 0; b < 70; ++b) gRouteTable->LoadBlock(b % 6, b / 6 % 6, 1, 1, "one", 1);
    EXPECT_EQ(gRouteTable->blockCount, kMaxRouteBlocks);
    EXPECT_EQ(gRouteTable->nodeCount, kMaxRouteNodes);
}

// The name is read up to a terminator or the end of its field, whichever comes first. The full
// field matches no entry, so the block is not recorded.
TEST_F(RouteNodes, BlockNamesAreReadWithinTheirField) {
    LoadEntries({{"tiny", {Record(0, 0, 0)}}});
    std::array<char, kRouteBlockNameBytes> field;
    field.fill('t');   // a saved name that fills its field, no terminator
    gRouteTable->LoadBlock(0, 0, 1, 1, field.data(), 1);
    EXPECT_EQ(gRouteTable->blockCount, 0);
    field.fill('\0');
    std::memcpy(field.data(), "tiny", 4);
    gRouteTable->LoadBlock(1, 0, 1, 1, field.data(), 1);
    ASSERT_EQ(gRouteTable->blockCount, 1);
    EXPECT_EQ(BlockName(*gRouteTable, 0), "tiny");
}

// Tries FitsRank and FitsSize directly on bare units and nodes, with no map or table, so each
// answer depends only on the fields set here.
TEST_F(RouteNodes, RankAndSizeRules) {
    struct RankCase {
        uint8_t type, rank;
        bool crashVictim;
        std::array<bool, 9> takes;   // node ranks 0..8
    };
    for (const RankCase& c : {
             // The first three types take nodes of rank 1 only, whatever their own rank. A Vorlan
             // of rank 2 also takes rank 0 nodes unless it is a crash victim, and one of rank 8
             // takes rank 4 nodes.
             RankCase{kUnitArmour0, 0, false, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
             RankCase{kUnitTankGun, 3, false, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
             RankCase{kUnitFlyingTankSeeker, 2, false, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
             RankCase{kUnitVorlan, 2, false, {1, 0, 1, 0, 0, 0, 0, 0, 0}},
             RankCase{kUnitVorlan, 2, true, {0, 0, 1, 0, 0, 0, 0, 0, 0}},
             RankCase{kUnitVorlan, 3, false, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
             RankCase{kUnitVorlan, 8, false, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
             RankCase{kUnitCivilianMale, 2, false, {1, 0, 1, 0, 0, 0, 0, 0, 0}},
             RankCase{kUnitOrbix, 7, false, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
         }) {
        Unit u;
        u.unitType = c.type;
        u.rank = c.rank;
        u.crashVictim = c.crashVictim;
        for (uint8_t r = 0; r < 9; ++r) {
            RouteNode n;
            n.rank = r;
            EXPECT_EQ(n.FitsRank(u), c.takes[r]) << "type " << int(c.type) << " rank " << int(c.rank) << " node " << int(r);
        }
    }
    // A small flier fits large fliers' nodes but not large walkers' ones. The unlisted class 9
    // takes every unit tried here, as luAny does.
    struct SizeCase {
        uint8_t type;
        std::array<bool, 6> takes;   // luAny, luFlying, luSmall, luFlyingLarge, luLarge, 9
    };
    for (const SizeCase& c : {
             SizeCase{kUnitOrbix, {1, 0, 0, 1, 0, 1}},        // flies, large
             SizeCase{kUnitTankGun, {1, 0, 0, 0, 1, 1}},      // walks, large
             SizeCase{kUnitHovrel, {1, 1, 1, 1, 0, 1}},       // flies, small
             SizeCase{kUnitVorlan, {1, 0, 1, 0, 1, 1}},       // walks, small
         }) {
        Unit u;
        u.unitType = c.type;
        // The order must match the columns of `takes`, which are read by the same index.
        const uint8_t classes[6] = {luAny, luFlying, luSmall, luFlyingLarge, luLarge, 9};
        for (size_t i = 0; i < 6; ++i) {
            RouteNode n;
            n.sizeClass = classes[i];
            EXPECT_EQ(n.FitsSize(u), c.takes[i]) << "type " << int(c.type) << " class " << int(classes[i]);
        }
    }
}

// PlaceUnit draws a node, begins its search at the one after it and wraps round. The nodes stand
// at x = 0 to 5 in index order, so a unit's x tells which node it got.
TEST_F(RouteNodes, TheDrawnNodeIsTriedLast) {
    std::vector<RouteRecord> six;
    for (int i = 0; i < 6; ++i) six.push_back(Record(i, 0, 0, 2));
    LoadEntries({{"six", six}});
    FloorEverywhere();
    gRouteTable->LoadBlock(0, 0, 1, 1, "six", 1);
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
        SCOPED_TRACE(seed);
        DeleteUnits();
        MakeEmptyMap(6, 6);
        FloorEverywhere();
        SeedRandom(seed);
        // This replays the draw PlaceUnit will make, so both must start from the same seed.
        // Seeding again after MakeUnit keeps any draws made there from shifting the result.
        const int start = Random(6);
        Unit* first = MakeUnit(kUnitVorlan, 2);
        SeedRandom(seed);
        ASSERT_TRUE(gRouteTable->PlaceUnit(first));
        // For example, a draw of 5 gives node (5 + 1) % 6 = 0.
        EXPECT_EQ(first->tile->x, (start + 1) % 6);
        // With every other node taken, the drawn one is the one left.
        for (int i = 0; i < 6; ++i) {
            // Leaves out the drawn node and the one already taken, so the other four are filled
            // and the drawn one alone is free.
            if (i == start || i == (start + 1) % 6) continue;
            Unit* u = MakeUnit(kUnitVorlan, 2);
            u->PlaceOnTiles(i, 0, 0);
        }
        Unit* last = MakeUnit(kUnitVorlan, 2);
        SeedRandom(seed);
        ASSERT_TRUE(gRouteTable->PlaceUnit(last));
        EXPECT_EQ(last->tile->x, start);
        EXPECT_EQ(last->tile->y, 0);
    }
}

// The walker can use only the luLarge node at (5, 5) and the flier only the luFlyingLarge one at
// (1, 5). The luAny node would suit both but for the blocker.
TEST_F(RouteNodes, ALargeUnitTakesOnlyANodeThatFitsIt) {
    // Rank 2 nodes: too small, for fliers only, one whose footprint another
    // unit stands in, and the one that fits.
    LoadEntries({{"nodes",
                  {Record(1, 1, 0, 2, luSmall), Record(4, 1, 0, 2, luFlying), Record(7, 1, 0, 2, luAny),
                   Record(1, 5, 0, 2, luFlyingLarge), Record(5, 5, 0, 2, luLarge)}}});
    FloorEverywhere();
    gRouteTable->LoadBlock(0, 0, 1, 1, "nodes", 1);
    Unit* blocker = MakeUnit(kUnitVorlan, 2);
    // The footprint of node (7, 1) covers x 7 to 8 and y 1 to 2. The blocker stands in the corner
    // farthest from the node, so checking the node's own tile would not find it.
    blocker->PlaceOnTiles(8, 2, 0);   // inside the luAny node's footprint
    // Different seeds start the search at different nodes, and the outcome must not depend on
    // that.
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SeedRandom(seed);
        Unit* walker = MakeUnit(kUnitXTrod, 2);
        ASSERT_TRUE(gRouteTable->PlaceUnit(walker));
        EXPECT_EQ(walker->tile->x, 5) << seed;
        EXPECT_EQ(walker->tile->y, 5) << seed;
        for (auto [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            EXPECT_EQ(gGame.TileAt(5 + dx, 5 + dy, 0)->occupant, walker);
        walker->PlaceOnTiles(30, 30, 0);   // out of the way for the next draw
        walker->side = kSideOutOfPlay;
        Unit* flier = MakeUnit(kUnitOrbix, 2);
        ASSERT_TRUE(gRouteTable->PlaceUnit(flier));
        EXPECT_EQ(flier->tile->x, 1) << seed;
        EXPECT_EQ(flier->tile->y, 5) << seed;
        flier->PlaceOnTiles(40, 40, 0);
        flier->side = kSideOutOfPlay;
    }
}

// Goes down the fallbacks in turn: a node of the right rank, a free node of any rank, a free tile,
// and then failure.
TEST_F(RouteNodes, WithoutAFittingNodeTheNearestFreePlaceIsTaken) {
    // Two rank 3 nodes, both taken; one rank 0 node near them, one far.
    LoadEntries({{"ranks", {Record(2, 2, 0, 3), Record(3, 2, 0, 3), Record(9, 9, 0, 0), Record(4, 3, 0, 0)}}});
    FloorEverywhere();
    gRouteTable->LoadBlock(0, 0, 1, 1, "ranks", 1);
    MakeUnit(kUnitVorlan, 3)->PlaceOnTiles(2, 2, 0);
    MakeUnit(kUnitVorlan, 3)->PlaceOnTiles(3, 2, 0);
    Unit* leader = MakeUnit(kUnitVorlan, 3);
    SeedRandom(9);
    ASSERT_TRUE(gRouteTable->PlaceUnit(leader));
    ASSERT_NE(leader->tile, nullptr);
    // From either rank 3 node, (4, 3) is nearer than (9, 9). The far node comes first in the file,
    // so taking the first free node would give the wrong one.
    EXPECT_EQ(leader->tile->x, 4);   // the nearest free node of its size, whatever its rank
    EXPECT_EQ(leader->tile->y, 3);

    // No nodes at all: the nearest tile it can stand on, whole footprint free.
    NewRouteTable();
    MakeEmptyMap(2, 2);
    FloorEverywhere();
    // The content is impassable, so the corner cannot be stood on although it has a floor.
    gGame.TileAt(0, 0, 0)->parts[kSlotContent] = &rock_;
    Unit* small = MakeUnit(kUnitVorlan, 2);
    ASSERT_TRUE(gRouteTable->PlaceUnit(small));
    EXPECT_EQ(small->tile, gGame.TileAt(1, 0, 0));
    Unit* large = MakeUnit(kUnitXTrod, 2);
    ASSERT_TRUE(gRouteTable->PlaceUnit(large));
    // The footprint covers (0, 1) to (1, 2). A plain scan by rows would have met the free place at
    // (2, 0) first, so distance decides and not scan order.
    EXPECT_EQ(large->tile, gGame.TileAt(0, 1, 0));   // (0, 0) is solid, (1, 0) taken

    // Nothing free anywhere: the unit stays off the map.
    MakeEmptyMap(1, 1);
    Unit* lost = MakeUnit(kUnitVorlan, 2);
    // The new map has no floors and the table is still empty, so both the nodes and the tile
    // search fail. The unit keeps its null tile.
    EXPECT_FALSE(gRouteTable->PlaceUnit(lost));
    EXPECT_EQ(lost->tile, nullptr);
}

}  // namespace
