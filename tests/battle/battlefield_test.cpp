// Battlefield generation for every kind of mission, from the demo map data:
// the blocks laid and recorded, the joins of a base, the alien base's fixed
// blocks, towns' roads, the landing craft and the ZAV, the crash trail, the
// craft's tile-part fix-ups, and a property run over many seeds in which
// every map is whole and every placed unit stands alone on ground it can
// stand on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bases/bases.h"
#include "battle/battle_setup_tables.h"
#include "battle/map_block.h"
#include "battlefield_fixture.h"
#include "platform/random.h"
#include "platform/tile_part.h"
#include "tools/datakit/mc1_writer.h"

namespace {

using namespace battlefield_test;
using datakit::kDemoPartCount;

// Start copies these settings into gGame. Missions are written as positional initialisers that may
// stop early, so the order of the fields matters and each default has to mean nothing special:
// {"base", terrain} gives no craft, no ZAV, no damage and not the final mission.
struct Mission {
    const char* label;
    uint8_t terrain = kTerrainJungle;
    uint8_t craft = 0;
    uint8_t zavClass = 0;
    int32_t zavVariant = 0;
    uint8_t damage = 0;
    uint8_t finalMission = 0;
};

// The map blocks of the base a new campaign starts with, as the base's
// defence layout gives them: each facility's block, 16..19 for the four
// quarters of a hangar, 20 where nothing is built.
std::array<uint8_t, kBaseGridCells> NewCampaignDefenceLayout() {
    // Indexed by facility type. Type 6, for example, becomes block 7, the block whose upper floor
    // is checked for the squad's gear. The entry for type 11 is not read below, because a hangar
    // is written as its four quarters instead.
    constexpr uint8_t kBlockOfType[17] = {0, 1, 2, 3, 4, 5, 7, 8, 14, 13, 15, 16, 12, 6, 9, 10, 11};
    struct Facility {
        int type, x, y;
    };
    // Type and north-west cell of each facility. Three hangars of 2 by 2 cells and seven single
    // cells fill 19 of the 36 cells. The join counts in the base defence test depend on this
    // arrangement, so moving a facility changes them.
    constexpr Facility kFacilities[] = {{11, 2, 0}, {0, 2, 2}, {1, 3, 2}, {4, 1, 3}, {6, 2, 3},
                                        {3, 3, 3},  {2, 4, 3}, {6, 5, 3}, {11, 0, 4}, {11, 4, 4}};
    std::array<uint8_t, kBaseGridCells> layout;
    layout.fill(kDefenceBlockEmpty);
    // Cells are numbered row by row, six to a row. The hangar at (2, 0) writes 16 and 17 to cells
    // 2 and 3, and 18 and 19 to cells 8 and 9 in the row below.
    for (const Facility& f : kFacilities) {
        if (f.type == 11) {
            layout[static_cast<size_t>(f.y * 6 + f.x)] = 16;
            layout[static_cast<size_t>(f.y * 6 + f.x + 1)] = 17;
            layout[static_cast<size_t>((f.y + 1) * 6 + f.x)] = 18;
            layout[static_cast<size_t>((f.y + 1) * 6 + f.x + 1)] = 19;
        } else {
            layout[static_cast<size_t>(f.y * 6 + f.x)] = kBlockOfType[f.type];
        }
    }
    return layout;
}

// Numbers run through all loaded tile sets, not within one set. Tiles hold pointers to the bank's
// own parts, so the join checks can compare a slot with Global(n) by address.
TilePart* Global(int n) { return gSpriteBank.GetTilePart(n); }
Tile* At(int x, int y, int level = 0) { return gGame.TileAt(x, y, level); }

// The corridor the base joins cut between block (x, y) and its east or
// south neighbour, recognised by every part it lays.
bool BaseJoinedEast(int x, int y) {
    // A tile owns only its west and north walls, so the corridor's south side is the north wall of
    // row 6 and the opening is the missing west walls of the neighbour's rows 3 to 5. For block
    // (2, 3) that means tiles (29, 33) and (29, 36), and (30, 33) to (30, 35). The neighbour must
    // be on the map, so callers keep x below 5.
    const Tile* top = At(10 * x + 9, 10 * y + 3);
    const Tile* last = At(10 * x + 9, 10 * y + 6);
    bool open = true;
    for (int r = 0; r < 3; ++r) open = open && At(10 * x + 10, 10 * y + 3 + r)->WestWall() == nullptr;
    return open && top->Floor() == Global(9) && top->NorthWall() == Global(14) && !top->WestWall() && !top->Content() &&
           last->WestWall() == Global(15) && last->NorthWall() == Global(14) && last->Content() == Global(3);
}

// The east check turned by a quarter: columns 3 to 6 of the block's last row, with the opening in
// the north walls of the neighbour's first row. It also wants part 20 as content on the
// neighbour's first opening tile, which the east join does not have. Callers keep y below 5.
bool BaseJoinedSouth(int x, int y) {
    const Tile* first = At(10 * x + 3, 10 * y + 9);
    const Tile* last = At(10 * x + 6, 10 * y + 9);
    bool open = true;
    for (int c = 0; c < 3; ++c) open = open && At(10 * x + 3 + c, 10 * y + 10)->NorthWall() == nullptr;
    return open && first->Floor() == Global(9) && first->WestWall() == Global(15) && !first->NorthWall() &&
           !first->Content() && last->NorthWall() == Global(14) && last->Content() == Global(3) &&
           At(10 * x + 3, 10 * y + 10)->Content() == Global(20);
}

// Unlike the base's join, this one puts wall 88 on the first of the neighbour's three rows, so
// just rows 4 and 5 must be open.
bool AlienJoinedEast(int x, int y) {
    const Tile* top = At(10 * x + 9, 10 * y + 3);
    const Tile* last = At(10 * x + 9, 10 * y + 6);
    return top->Floor() == Global(65) && top->NorthWall() == Global(86) && last->WestWall() == Global(87) &&
           last->Content() == Global(62) && At(10 * x + 10, 10 * y + 3)->WestWall() == Global(88) &&
           At(10 * x + 10, 10 * y + 4)->WestWall() == nullptr && At(10 * x + 10, 10 * y + 5)->WestWall() == nullptr;
}

// Part 88 is looked for in the content slot here, not in a wall slot as in the east join, because
// it closes the first column of a north edge.
bool AlienJoinedSouth(int x, int y) {
    const Tile* first = At(10 * x + 3, 10 * y + 9);
    const Tile* last = At(10 * x + 6, 10 * y + 9);
    return first->Floor() == Global(65) && first->WestWall() == Global(87) && last->NorthWall() == Global(86) &&
           last->Content() == Global(62) && At(10 * x + 3, 10 * y + 10)->Content() == Global(88) &&
           At(10 * x + 4, 10 * y + 10)->NorthWall() == nullptr;
}

// Position and size are in blocks, not tiles. The defaulted comparison lets a whole list be
// checked at once, order included.
struct Recorded {
    std::string name;
    int x, y, w, l;
    bool operator==(const Recorded&) const = default;
};

// Keeps the order of the route table's record, which the tests use to tell fixed blocks from those
// filled in later. The landing craft is not in this record, so tests that need full coverage add
// it by hand.
std::vector<Recorded> RecordedBlocks() {
    std::vector<Recorded> out;
    for (int i = 0; i < gRouteTable->blockCount; ++i)
        out.push_back({BlockName(*gRouteTable, i), gRouteTable->blockX[static_cast<size_t>(i)],
                       gRouteTable->blockY[static_cast<size_t>(i)], gRouteTable->blockWidth[static_cast<size_t>(i)],
                       gRouteTable->blockLength[static_cast<size_t>(i)]});
    return out;
}

// How many times each map block cell is covered by the recorded blocks.
// Tiles of the map with fire or smoke, on any level.
int FireTiles() {
    // Any stage other than zero counts, whether flames or smoke, so a result of 0 means that
    // generation left no trace of a blast on any level.
    int n = 0;
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < gGame.MapRows(); ++y)
            for (int x = 0; x < gGame.MapColumns(); ++x)
                if (const Tile* t = gGame.TileAt(x, y, level); t && t->FireStage() != 0) ++n;
    return n;
}

// The result is indexed row first: a block at (4, 1) that is two wide and one long raises c[1][4]
// and c[1][5]. A count of 0 is a gap and 2 is an overlap, so a whole map has 1 in each cell. Cells
// beyond the sixth column or row are skipped to stay inside the array.
std::array<std::array<int, 6>, 6> Coverage(const std::vector<Recorded>& blocks) {
    std::array<std::array<int, 6>, 6> c{};
    for (const Recorded& b : blocks)
        for (int j = 0; j < b.l; ++j)
            for (int i = 0; i < b.w; ++i)
                if (b.x + i < 6 && b.y + j < 6) c[static_cast<size_t>(b.y + j)][static_cast<size_t>(b.x + i)]++;
    return c;
}

// "mars3" with prefix "mars" gives 3, and a name with another prefix gives -1, which fails the
// callers' lower bounds. Something numeric must follow the prefix, because std::stoi throws when
// it finds no digits.
int BlockNumber(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0) return -1;
    return std::stoi(name.substr(prefix.size()));
}

class Battlefield : public BattlefieldFixture {
protected:
    // The base class goes first, since it creates the temporary folder that the demo archives are
    // written into.
    void SetUp() override {
        BattlefieldFixture::SetUp();
        LoadDemoMaps();
    }

    // Builds one battlefield and may be called repeatedly within a test: the old tiles go and the
    // route table is replaced, so block and node records start empty. Base defence also reads
    // gBases.defenceLayout, which the test must fill in before calling.
    static void Start(const Mission& m, uint32_t seed) {
        FreeMapTiles();
        NewRouteTable();
        gGame.terrain = m.terrain;
        gGame.landedCraftType = m.craft;
        gGame.zavClass = m.zavClass;
        gGame.zavVariant = m.zavVariant;
        // Cleared so that a test can tell that generation itself copied the variant.
        gGame.zavVariantCopy = 0;
        gGame.zavDamage = m.damage;
        gGame.finalMission = m.finalMission;
        gGame.mapWidth = 6;
        gGame.mapLength = 6;
        // Seeded directly before generation, with no draw in between. Tests rely on this: they
        // seed with the same number, repeat the first draws themselves and so know what the
        // generator will choose.
        SeedRandom(seed);
        gGame.GenerateBattlefield();
    }
};

// The parts the joins and fills name by global number are, in the tile
// sets loaded for each base, parts of the slot they go into.
TEST_F(Battlefield, JoinAndFillPartsAreOfTheirSlot) {
    // Works out a part's slot from its shape. A strip along the west or north edge in layer 1 is a
    // wall, a full layer 0 with nothing in layer 1 is a floor, and other shapes are content. A
    // missing part gives -1, which equals no slot.
    auto kind = [](int n) {
        const TilePart* p = Global(n);
        if (!p) return -1;
        if (p->loftLayers[1] == datakit::kLoftWestStrip) return int{kSlotWestWall};
        if (p->loftLayers[1] == datakit::kLoftNorthStrip) return int{kSlotNorthWall};
        if (p->loftLayers[0] == datakit::kLoftFull && p->loftLayers[1] == 0) return int{kSlotFloor};
        return int{kSlotContent};
    };
    gBases.defenceLayout = NewCampaignDefenceLayout();
    for (uint8_t terrain : {kTerrainBase, kTerrainAlienBase}) {
        SCOPED_TRACE(int(terrain));
        Start({"base", terrain}, 1);
        // The join table holds eight rows for the player's base followed by eight for the alien
        // base, and each half is only meaningful while its own tile sets are loaded.
        const size_t firstRow = terrain == kTerrainBase ? 0 : 8;
        for (size_t row = firstRow; row < firstRow + 8; ++row)
            for (size_t slot = 0; slot < 4; ++slot) {
                // Entries are stored one higher than the global part number so that 0 can mean no
                // part in that slot: a value of 10 names part 9.
                const int v = gBaseJoinTiles[row][slot];
                if (v != 0) {
                    EXPECT_EQ(kind(v - 1), static_cast<int>(slot)) << "join part " << v - 1;
                }
            }
        if (terrain == kTerrainBase) {
            EXPECT_EQ(kind(kBaseFillFloor), kSlotFloor);
            EXPECT_EQ(kind(kBaseFillContent), kSlotContent);
            EXPECT_EQ(kind(kBaseJoinPost), kSlotContent);
        } else {
            EXPECT_EQ(kind(kAlienFillFloor), kSlotFloor);
            EXPECT_EQ(kind(kAlienFillContent), kSlotContent);
            EXPECT_EQ(kind(kAlienJoinWall), kSlotWestWall);
        }
        // Solid fillers and posts; walkable corridor floors.
        EXPECT_EQ(Global(terrain == kTerrainBase ? kBaseFillContent : kAlienFillContent)->walking, kImpassable);
        EXPECT_NE(Global(gBaseJoinTiles[firstRow][0] - 1)->walking, kImpassable);
    }
}

TEST_F(Battlefield, BaseDefenceLaysTheLayoutWithItsJoins) {
    gBases.defenceLayout = NewCampaignDefenceLayout();
    Start({"base", kTerrainBase}, 7);
    const auto& layout = gBases.defenceLayout;
    auto at = [&layout](int x, int y) { return static_cast<int>(layout[static_cast<size_t>(y * 6 + x)]); };

    // Every facility block in row order, at its cell, 20 never.
    std::vector<Recorded> expected;
    // Built in the order the generator must lay the blocks, row by row from the north-west,
    // because the comparison below covers order as well as content. A hangar appears as four
    // blocks of one cell each.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            if (at(x, y) != kDefenceBlockEmpty) expected.push_back({"kbase_" + std::to_string(at(x, y)), x, y, 1, 1});
    EXPECT_EQ(RecordedBlocks(), expected);

    int east = 0;
    int south = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            if (x < 5) {
                // Both cells must be built on. Blocks 16 and 18 are the west quarters of a hangar,
                // whose east neighbours are 17 and 19 of the same hangar, so no corridor is cut
                // there.
                const bool want = at(x, y) != 20 && at(x + 1, y) != 20 && at(x, y) != 16 && at(x, y) != 18;
                EXPECT_EQ(BaseJoinedEast(x, y), want) << x << "," << y;
                east += want;
            }
            if (y < 5) {
                // Southward it is the north quarters, 16 and 17, that must stay unjoined from 18
                // and 19 below them.
                const bool want = at(x, y) != 20 && at(x, y + 1) != 20 && at(x, y) != 16 && at(x, y) != 17;
                EXPECT_EQ(BaseJoinedSouth(x, y), want) << x << "," << y;
                south += want;
            }
        }
    }
    // Guards against a rule that agrees with the map only because both find no joins. The five are
    // (2, 2) to (3, 2) and the four between the five facilities of row 3.
    EXPECT_EQ(east, 5);
    // Two lead from the hangar at (2, 0) to row 2, two from row 2 to row 3, and three from row 3
    // into the two southern hangars.
    EXPECT_EQ(south, 7);

    // The squad's gear is laid out on the stores' upper floor.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Block 7 occurs twice in this layout, at (2, 3) and (5, 3). Sixteen tiles of level 1
            // are checked in each.
            if (at(x, y) != 7) continue;
            for (int dy : {1, 2, 5, 6})
                for (int dx : {1, 2, 5, 6}) EXPECT_NE(At(10 * x + dx, 10 * y + dy, 1)->Floor(), nullptr);
        }

    // Levels the blocks lack are solid: facilities have two, empty ground one.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            // A cell with nothing built is expected to be filled from level 1 up, a facility from
            // level 2 up. The levels below belong to the blocks and are not compared here.
            const bool empty = at(x / 10, y / 10) == kDefenceBlockEmpty;
            for (int level = empty ? 1 : 2; level < 4; ++level) {
                ASSERT_EQ(At(x, y, level)->Floor(), Global(kBaseFillFloor));
                ASSERT_EQ(At(x, y, level)->Content(), Global(kBaseFillContent));
            }
        }
}

TEST_F(Battlefield, AlienBaseEntranceControlAndFill) {
    for (uint8_t finalMission : {0, 1}) {
        for (uint32_t seed : {1u, 2u, 3u, 40u, 77u}) {
            SCOPED_TRACE(testing::Message() << "final " << int(finalMission) << " seed " << seed);
            // Repeats the generator's first two draws to learn where the control block goes:
            // column first, then row. The block is 2 by 2, so the column can be at most 4 and the
            // row at most 3, which also keeps it off row 5, where the entrance lies. Start seeds
            // again, so these draws do not shift the generator's own.
            SeedRandom(seed);
            const int controlX = Random(5);
            const int controlY = Random(4);
            Start({"alien base", kTerrainAlienBase, 0, 0, 0, 0, finalMission}, seed);
            EXPECT_EQ(gGame.controlBlockX, controlX);
            EXPECT_EQ(gGame.controlBlockY, controlY);

            const std::vector<Recorded> blocks = RecordedBlocks();
            // An assertion rather than an expectation, because the next lines index the first four
            // entries.
            ASSERT_GE(blocks.size(), 4u);
            // The entrance is three copies of one block along the south edge, laid from east to
            // west. Only the control block that follows differs between an ordinary alien base and
            // the final mission.
            EXPECT_EQ(blocks[0], (Recorded{"zbase_4", 5, 5, 1, 1}));
            EXPECT_EQ(blocks[1], (Recorded{"zbase_4", 4, 5, 1, 1}));
            EXPECT_EQ(blocks[2], (Recorded{"zbase_4", 3, 5, 1, 1}));
            EXPECT_EQ(blocks[3], (Recorded{finalMission ? "zbase_15" : "zbase_0", controlX, controlY, 2, 2}));
            // The rest fills every other cell once, row by row, never with
            // the fixed blocks, and the hub only away from the edge.
            const auto cover = Coverage(blocks);
            for (const auto& row : cover)
                for (int c : row) EXPECT_EQ(c, 1);
            // The four fixed blocks are skipped, since the bans on block numbers and the row order
            // apply to the random fill alone.
            for (size_t i = 4; i < blocks.size(); ++i) {
                const int n = BlockNumber(blocks[i].name, "zbase_");
                EXPECT_TRUE(n != 0 && n != 4 && n != 15) << blocks[i].name;
                if (n == 12) {
                    EXPECT_TRUE(blocks[i].x > 0 && blocks[i].y > 0 && blocks[i].x < 5 && blocks[i].y < 5);
                }
                // The first random block has only the control block before it, and that may lie
                // further south. From the next one on, each block must come later in reading order
                // than the one before: (4, 0) precedes (0, 1).
                if (i > 4) {
                    const Recorded& p = blocks[i - 1];
                    EXPECT_TRUE(p.y < blocks[i].y || (p.y == blocks[i].y && p.x < blocks[i].x));
                }
            }
            // Joins everywhere but inside a large block: the cell east of
            // a join is in its block's west column, the cell south of one
            // in its block's north row.
            std::map<std::pair<int, int>, std::pair<int, int>> owner;
            // Maps each cell to the north-west cell of the block covering it. With the control
            // block at (2, 1), cells (2, 1), (3, 1), (2, 2) and (3, 2) all map to (2, 1). So a
            // join is expected from (1, 1) into (2, 1), whose owner starts at column 2, but not
            // from (2, 1) into (3, 1).
            for (const Recorded& b : blocks)
                for (int j = 0; j < b.l; ++j)
                    for (int i = 0; i < b.w; ++i) owner[{b.x + i, b.y + j}] = {b.x, b.y};
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x) {
                    if (x < 5) {
                        EXPECT_EQ(AlienJoinedEast(x, y), owner[std::pair(x + 1, y)].first == x + 1) << x << "," << y;
                    }
                    if (y < 5) {
                        EXPECT_EQ(AlienJoinedSouth(x, y), owner[std::pair(x, y + 1)].second == y + 1) << x << "," << y;
                    }
                }
            // The squad's gear is laid out in the entrance, upstairs.
            for (int x : {55, 45, 35}) EXPECT_NE(At(x, 55, 1)->Floor(), nullptr);
            // The four tiles straddle the line between the block's upper and lower halves. With
            // the control block at (1, 2) they are columns 12 and 13 of rows 29 and 30, on level
            // 1.
            if (finalMission) {
                // The control the end of battle watches stands where it looks.
                for (int dy = 9; dy <= 10; ++dy)
                    for (int dx = 2; dx <= 3; ++dx)
                        EXPECT_NE(At(10 * controlX + dx, 10 * controlY + dy, 1)->Content(), nullptr);
            }
        }
    }
}

TEST_F(Battlefield, ZavSiteLaysZavCraftGroundAndFill) {
    struct Case {
        uint8_t terrain, craft, zavClass;
        int32_t variant;
    };
    // Together the cases use each ZAV class from 1 to 5 and each landing craft at least once, with
    // class 3 in both variants.
    for (const Case& c : {Case{kTerrainForest, 1, 1, 0}, Case{kTerrainDesert, 2, 2, 1}, Case{kTerrainJungle, 3, 3, 0},
                          Case{kTerrainPolar, 1, 4, 1}, Case{kTerrainCulta, 2, 5, 0}, Case{kTerrainMount, 3, 3, 1}}) {
        for (uint32_t seed : {5u, 6u, 91u}) {
            SCOPED_TRACE(testing::Message() << "class " << int(c.zavClass) << " seed " << seed);
            Start({"zav", c.terrain, c.craft, c.zavClass, c.variant}, seed);
            // Start set the copy to 0, so for variant 1 this shows that generation wrote it.
            EXPECT_EQ(gGame.zavVariantCopy, c.variant);
            std::vector<Recorded> blocks = RecordedBlocks();
            // Classes count from 1 and the name table from 0. Class 0 means no ZAV and must not be
            // looked up here.
            const std::string zav = gZavBlockNames[static_cast<size_t>(c.zavClass - 1)][static_cast<size_t>(c.variant)];
            const auto zavAt = std::find_if(blocks.begin(), blocks.end(), [&](const Recorded& b) { return b.name == zav; });
            ASSERT_NE(zavAt, blocks.end());
            EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(), [&](const Recorded& b) { return b.name == zav; }), 1);
            for (const Recorded& b : blocks) {
                // Apart from the ZAV, each recorded block must be one of the terrain's numbered
                // blocks. A name from another terrain gives -1 and fails.
                if (b.name == zav) continue;
                EXPECT_GE(BlockNumber(b.name, gTerrainNames[c.terrain]), 0) << b.name;
            }
            // Craft, ZAV and the random blocks cover the map once.
            MapBlock craft;
            // Loaded again only for its size. The craft has no entry in the recorded blocks, so
            // without adding it below its cells would count as gaps.
            craft.Load(gCraftBlockNames[c.craft], kGroupCraft);
            blocks.push_back({"craft", gGame.craftBlockX, gGame.craftBlockY, craft.WidthInBlocks(), craft.LengthInBlocks()});
            for (const auto& row : Coverage(blocks))
                for (int n : row) EXPECT_EQ(n, 1);
            // The ground under the craft is the terrain's first block.
            for (int y = 0; y < 10 * craft.LengthInBlocks(); ++y)
                for (int x = 0; x < 10 * craft.WidthInBlocks(); ++x)
                    ASSERT_NE(At(10 * gGame.craftBlockX + x, 10 * gGame.craftBlockY + y)->Floor(), nullptr);
        }
    }
}

TEST_F(Battlefield, TerrorSiteRoadsAndTownBlocks) {
    int crossings = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        // Repeats the generator's road draws: a coin toss for a north-south road and then its
        // column, and the same for an east-west road and its row. The position is drawn only when
        // the toss gives a road, so a change in the order or number of draws puts the expectation
        // out of step.
        SeedRandom(seed);
        const int column = Random(2) == 0 ? Random(6) : -1;
        const int row = Random(2) == 0 ? Random(6) : -1;
        // Goes through craft 1 to 3, starting with 2 for seed 1 and 1 for seed 3.
        const auto craftType = static_cast<uint8_t>(1 + seed % 3);
        Start({"terror", kTerrainUrban, craftType}, seed);
        // Keyed by a block's north-west cell only. Cells under the craft, or under the rest of a
        // larger block, are therefore absent.
        std::map<std::pair<int, int>, std::string> byCell;
        for (const Recorded& b : RecordedBlocks()) byCell[{b.x, b.y}] = b.name;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                // A missing road is -1, which matches no cell. With column 2 and row 4, cell (2,
                // 4) must be "urban2", the rest of column 2 "urban1" and the rest of row 4
                // "urban0".
                const std::string want = x == column && y == row ? "urban2"
                                         : x == column             ? "urban1"
                                         : y == row                ? "urban0"
                                                                   : "";
                if (!want.empty()) {
                    EXPECT_EQ(byCell[std::pair(x, y)], want) << x << "," << y;
                } else if (byCell.count({x, y})) {
                    // Numbers 0 to 2 are the road blocks, so a cell off the roads must hold 3 or
                    // more. A road block there would lead nowhere.
                    EXPECT_GE(BlockNumber(byCell[{x, y}], "urban"), 3) << byCell[{x, y}];
                }
            }
        }
        // Counts the seeds with both roads, so that the check at the end proves the crossing case
        // was really reached.
        crossings += column >= 0 && row >= 0;
        // The craft never lands on a road.
        MapBlock craft;
        craft.Load(gCraftBlockNames[craftType], kGroupCraft);
        for (int j = 0; j < craft.LengthInBlocks(); ++j)
            for (int i = 0; i < craft.WidthInBlocks(); ++i) {
                EXPECT_NE(gGame.craftBlockX + i, column);
                EXPECT_NE(gGame.craftBlockY + j, row);
            }
    }
    EXPECT_GT(crossings, 0);
}

TEST_F(Battlefield, FinalMissionFirstStageOnMars) {
    // No ZAV here, though the final mission flag is set: only the craft and Mars blocks may cover
    // the map.
    Start({"final 1", kTerrainMars, 3, 0, 0, 0, 1}, 12);
    std::vector<Recorded> blocks = RecordedBlocks();
    for (const Recorded& b : blocks) EXPECT_GE(BlockNumber(b.name, "mars"), 0) << b.name;
    MapBlock craft;
    craft.Load("tormask", kGroupCraft);
    blocks.push_back({"craft", gGame.craftBlockX, gGame.craftBlockY, craft.WidthInBlocks(), craft.LengthInBlocks()});
    for (const auto& row : Coverage(blocks))
        for (int n : row) EXPECT_EQ(n, 1);
    // With no damage there must be no crash trail.
    EXPECT_EQ(FireTiles(), 0);
}

// Level 0 of the map all soil, nothing on it, and nothing on the levels
// above.
void BareSoilMap() {
    // The soil part's number is relative to its set, so the global number of the first set's first
    // part is added.
    TilePart* soil = gSpriteBank.GetTilePart(gSpriteBank.firstTilePart[0] + datakit::kPartGround);
    ASSERT_NE(soil, nullptr);
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < gGame.MapRows(); ++y)
            for (int x = 0; x < gGame.MapColumns(); ++x) {
                Tile* t = gGame.TileAt(x, y, level);
                // Everything a blast could act on or that could already be burning is cleared, so
                // the fire and scorching found later come from the trail alone. Items and units
                // are only detached from the tile here.
                t->parts = {};
                t->partDamage = {};
                t->firstItem = nullptr;
                t->occupant = nullptr;
                t->SetFireStage(0);
                if (level == 0) t->parts[kSlotFloor] = soil;
            }
}

TEST_F(Battlefield, CrashTrailFollowsALineThenScattersDebris) {
    TilePart* scorched = nullptr;
    for (uint32_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE(seed);
        // Without a ZAV or damage, generation leaves no trail of its own. The trail under test is
        // laid by hand further down.
        Start({"quiet", kTerrainForest, 1, 0, 0, 0}, seed);
        BareSoilMap();
        // Looked up after each Start, because generation loads the tile sets for its mission and a
        // pointer from the previous round could be stale.
        scorched = gSpriteBank.GetTilePart(gSpriteBank.firstTilePart[0] + datakit::kPartScorched);
        // Set after generation and before the direct call, since a trail needs enough damage.
        gGame.zavDamage = 70;
        SeedRandom(seed);
        // Works out the line's direction from the same two draws LayCrashTrail makes. Each step is
        // -1, 0 or 1, and a sum of 0 forces dx to 1: (0, 0) becomes (1, 0) and (-1, 1) becomes (1,
        // 1), while (1, -1) stays as it is. The line therefore always moves.
        int dx = 1 - Random(3);
        const int dy = 1 - Random(3);
        if (dx + dy == 0) dx = 1;
        // Rewinds the generator, so that the trail makes the draws just predicted.
        SeedRandom(seed);
        LayCrashTrail(2, 2, 20, 20, kTrailItemClass2, 5);
        // Every blast of the line burns and scorches the soil under it.
        for (int k = 0; k < 5; ++k) {
            // Five blasts, two tiles apart, start at tile (30, 30), the centre of a 20 by 20 area
            // whose corner is block (2, 2). With direction (1, 0) they fall on columns 30, 32, 34,
            // 36 and 38.
            const Tile* t = gGame.TileAt(30 + 2 * k * dx, 30 + 2 * k * dy, 0);
            EXPECT_TRUE(t->IsBurning()) << k;
            EXPECT_EQ(t->Floor(), scorched) << k;
        }
        // Fire stays within a blast's reach (9 tiles) of the line and of the
        // debris round the ZAV's centre.
        int burning = 0;
        for (int y = 0; y < gGame.MapRows(); ++y)
            for (int x = 0; x < gGame.MapColumns(); ++x) {
                if (!gGame.TileAt(x, y, 0)->IsBurning()) continue;
                ++burning;
                // The last blast of the line is at most 8 tiles from the centre, and 9 more is the
                // reach of a blast, so nothing may burn beyond 17 tiles in either direction.
                EXPECT_LE(std::max(std::abs(x - 30), std::abs(y - 30)), 8 + 9) << x << "," << y;
            }
        // The line alone accounts for five burning tiles, so fire must also have spread or come
        // from the debris.
        EXPECT_GT(burning, 5);
    }
}

TEST_F(Battlefield, CrashTrailNeedsHalfDamage) {
    int trails = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // Classes 2 and 3 are the ones expected to leave trails. Damage of 49 lies just below the
        // threshold and 70 well above it.
        for (uint8_t zavClass : {2, 3}) {
            Start({"damaged", kTerrainForest, 1, zavClass, 0, 49}, seed);
            EXPECT_EQ(FireTiles(), 0) << seed;
            Start({"wrecked", kTerrainForest, 1, zavClass, 0, 70}, seed);
            // Counts maps, not tiles. Only the sum over the 24 damaged runs has to be positive, so
            // a single seed without fire does not fail the test.
            trails += FireTiles() > 0;
        }
    }
    EXPECT_GT(trails, 0);
    // Other classes leave none at any damage.
    Start({"small", kTerrainForest, 1, 1, 0, 70}, 4);
    EXPECT_EQ(FireTiles(), 0);
    Start({"large", kTerrainForest, 1, 5, 0, 70}, 4);
    EXPECT_EQ(FireTiles(), 0);
}

TEST_F(Battlefield, VeldrakePatchesItsPartsAndWallsOnce) {
    Start({"veldrake", kTerrainForest, 2, 0}, 9);
    const TilePartGroup group = gTilePartGroups[kGroupCraft];
    // The patch touches parts up to number 45, so a shorter set would make the lookups below read
    // parts of the next set.
    ASSERT_GE(group.count, 46);
    auto part = [&group](int i) { return gSpriteBank.GetTilePart(group.first + i); };
    for (int layer = 0; layer < kLoftLayers; ++layer) {
        EXPECT_EQ(part(13)->loftLayers[static_cast<size_t>(layer)], 6);
        EXPECT_EQ(part(3)->loftLayers[static_cast<size_t>(layer)], 6);
        // Part 21 is changed in its lowest five layers only. The comparison is made for each
        // layer, so it also fails if the patch reaches higher.
        EXPECT_EQ(part(21)->loftLayers[static_cast<size_t>(layer)] == 6, layer < 5) << layer;
    }
    for (int i = 42; i <= 45; ++i) EXPECT_EQ(part(i)->minimapSymbol, 0);
    struct Wall {
        int dx, dy, part;
    };
    // Offsets from the craft's north-west tile, on level 1. Each part forms one diagonal of three
    // west walls: part 42, for example, runs through (7, 2), (6, 3) and (5, 4).
    const Wall walls[] = {{7, 2, 42}, {6, 3, 42}, {5, 4, 42}, {11, 6, 43}, {10, 7, 43}, {9, 8, 43},
                          {5, 6, 44}, {6, 7, 44}, {7, 8, 44}, {9, 2, 45}, {10, 3, 45}, {11, 4, 45}};
    const int cx = 10 * gGame.craftBlockX;
    const int cy = 10 * gGame.craftBlockY;
    for (const Wall& w : walls) EXPECT_EQ(At(cx + w.dx, cy + w.dy, 1)->WestWall(), part(w.part));

    // A wall broken in the battle stays broken when the saved battle comes back.
    At(cx + 7, cy + 2, 1)->parts[kSlotWestWall] = nullptr;
    // The flag marks a battle being restored. The walls must not be laid a second time, or the one
    // just removed would return, while the untouched wall at (6, 3) must still be there.
    gGame.PatchCraftTileParts(true);
    EXPECT_EQ(At(cx + 7, cy + 2, 1)->WestWall(), nullptr);
    EXPECT_EQ(At(cx + 6, cy + 3, 1)->WestWall(), part(42));
}

TEST_F(Battlefield, PatchStaysInsideAShortCraftSet) {
    // A "veldrake" set of 20 parts, followed by the ZAV's sets.
    FreeMapTiles();
    // The map goes first because its tiles point to parts in the bank. SetUp has already loaded
    // the normal demo data, so that is unloaded before the changed archives are written to the
    // same paths and loaded.
    gSpriteBank.Free();
    UnloadGameData();
    LoadDemoMaps([](datakit::DemoSet& set) {
        std::vector<datakit::TilePartRecord> parts = datakit::DemoTileParts();
        // Leaves parts 0 to 19: 3 and 13 can still be patched, while 21 and 42 to 45 no longer
        // exist.
        parts.resize(20);
        set.main.Add("veldrake.mc1", datakit::BuildMc1(parts));
    });
    // A ZAV of class 3 is added so that its sets fill the numbers right behind the craft's. A
    // patch that ignores the set's length would then change parts the test can look at.
    Start({"short craft", kTerrainForest, 2, 3}, 9);
    ASSERT_EQ(gTilePartGroups[kGroupCraft].count, 20);
    const TilePartGroup zav = gTilePartGroups[kGroupZav];
    ASSERT_EQ(zav.first, gTilePartGroups[kGroupCraft].first + 20);
    // The untouched records serve as the reference: an unpatched ZAV part must still have the
    // symbol and lowest layer it was written with.
    const std::vector<datakit::TilePartRecord> demo = datakit::DemoTileParts();
    // Parts 21 and 42..45 of the craft would be ZAV parts 1 and 22..25.
    for (int i : {1, 22, 23, 24, 25}) {
        const TilePart* p = gSpriteBank.GetTilePart(zav.first + i);
        EXPECT_EQ(p->minimapSymbol, demo[static_cast<size_t>(i)].minimapSymbol) << i;
        EXPECT_EQ(p->loftLayers[0], demo[static_cast<size_t>(i)].loft[0]) << i;
    }
    // Parts 3 and 13 exist and are patched.
    EXPECT_EQ(gSpriteBank.GetTilePart(gTilePartGroups[kGroupCraft].first + 13)->loftLayers[11], 6);
    // The hull walls the patch would lay are not in the short set: those
    // tiles keep no wall.
    const int cx = 10 * gGame.craftBlockX;
    // The sampled tiles include at least one from each of the four diagonals.
    const int cy = 10 * gGame.craftBlockY;
    for (auto [dx, dy] : {std::pair{7, 2}, std::pair{11, 6}, std::pair{5, 6}, std::pair{9, 2}, std::pair{10, 3}})
        EXPECT_EQ(At(cx + dx, cy + dy, 1)->WestWall(), nullptr);
}

TEST_F(Battlefield, SpriteGroupsFollowTheLoadOrder) {
    Start({"zav", kTerrainCulta, 1, 3, 1}, 2);
    // Groups follow one another without gaps in the order terrain, craft, ZAV. Each set has the
    // same number of parts, so the craft starts after two terrain sets and the ZAV's four sets
    // start after three.
    const SpriteBank& bank = gSpriteBank;
    // No tile parts of their own for "blanks" and "cursor": the terrain's
    // first set starts at global part 0.
    EXPECT_EQ(bank.namedFirstFrames[kFirstTerrainParts], 0);
    EXPECT_EQ(gTilePartGroups[kGroupTerrain].first, 0);
    EXPECT_EQ(gTilePartGroups[kGroupTerrain].count, 2 * kDemoPartCount);   // "cultivat", "barn"
    EXPECT_EQ(gTilePartGroups[kGroupCraft].first, 2 * kDemoPartCount);
    EXPECT_EQ(gTilePartGroups[kGroupCraft].count, kDemoPartCount);
    EXPECT_EQ(gTilePartGroups[kGroupZav].first, 3 * kDemoPartCount);
    EXPECT_EQ(gTilePartGroups[kGroupZav].count, 4 * kDemoPartCount);        // class 3, variant 1
    EXPECT_EQ(bank.namedFirstFrames[kFirstCraftParts], 2 * kDemoPartCount);
    EXPECT_EQ(bank.namedFirstFrames[kFirstZavParts], 3 * kDemoPartCount);
    std::vector<std::string> names;
    for (int k = 0; k < bank.setCount; ++k) names.emplace_back(bank.setNames[static_cast<size_t>(k)].data());
    // The full order matters, since the first part of each group depends on what was loaded before
    // it. Sets after "z_bits" hold sprites needed in any battle and come behind the tile sets.
    const std::vector<std::string> expected = {"blanks", "cursor", "cultivat", "barn", "plane", "z_ext02", "z_wall02",
                                               "z_oper2", "z_bits", "font", "kvar_0", "kvar_1", "kvar_2", "kvar_3",
                                               "tanks", "floorob", "handob", "bigobs", "bullets", "scang", "smoke",
                                               "expl"};
    EXPECT_EQ(names, expected);
    // A town on the same bank, to show that the civilians' sets are loaded there. They are absent
    // from the exact list above.
    Start({"town", kTerrainUrban, 1, 0, 0}, 2);
    names.clear();
    for (int k = 0; k < bank.setCount; ++k) names.emplace_back(bank.setNames[static_cast<size_t>(k)].data());
    EXPECT_NE(std::find(names.begin(), names.end(), "civm"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "civf"), names.end());
}

// Every block a mission can name is in the demo data, and the nodes offer
// the ranks the alien set-up hands out and room for the squad.
TEST_F(Battlefield, DemoDataHasEveryBlockAndTheRanksPlacementNeeds) {
    // This test generates no map, so the size that Start would set is given by hand.
    gGame.mapWidth = 6;
    gGame.mapLength = 6;
    MapBlock block;
    // Loads one block at the map's corner into a new route table and counts its nodes by rank. The
    // new table is needed so that nodes of the block before are not counted again. Ranks above 8
    // are counted with 8 to stay inside the array.
    auto nodesByRank = [&block](const std::string& name) {
        NewRouteTable();
        block.Load(name.c_str(), kGroupTerrain);
        gRouteTable->LoadBlock(0, 0, block.WidthInBlocks(), block.LengthInBlocks(), name.c_str(), block.Levels());
        std::array<int, 9> ranks{};
        for (int i = 0; i < gRouteTable->nodeCount; ++i) ranks[std::min<size_t>(gRouteTable->Node(i)->rank, 8)]++;
        return ranks;
    };
    for (int t = 0; t < kTerrainCount; ++t)
        for (int n = 0; n < gTerrainBlockCounts[static_cast<size_t>(t)]; ++n) {
            const std::string name = gTerrainNames[static_cast<size_t>(t)] + std::to_string(n);
            block.Load(name.c_str(), kGroupTerrain);
            EXPECT_TRUE(block.IsUsable()) << name;
            // Blocks are placed in cells of 10 by 10 tiles, so other sizes could not tile the map.
            EXPECT_TRUE(block.Columns() % 10 == 0 && block.Rows() % 10 == 0) << name;
            const auto ranks = nodesByRank(name);
            // The block for ground where nothing is built needs no nodes. Others must offer at
            // least one of rank 0, 1 or 2.
            if (name != "kbase_20") {
                EXPECT_GT(ranks[0] + ranks[1] + ranks[2], 0) << name;
            }
        }
    for (const char* craft : {"plane", "veldrake", "tormask"}) {
        block.Load(craft, kGroupCraft);
        EXPECT_TRUE(block.IsUsable()) << craft;
        EXPECT_EQ(block.Levels(), 2) << craft;
    }
    // Rank quotas of ranks 3, 5, 7, 4 and 8 (which starts where 4 does) per
    // ZAV class.
    constexpr int kQuotas[5][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 2, 1, 0, 1}, {2, 2, 0, 1, 1}, {3, 3, 0, 1, 1}};
    for (int zavClass = 1; zavClass <= 5; ++zavClass)
        for (const char* name : gZavBlockNames[static_cast<size_t>(zavClass - 1)]) {
            // An empty name marks a variant that the class does not have.
            if (name[0] == '\0') continue;
            SCOPED_TRACE(name);
            const int* q = kQuotas[zavClass - 1];
            const auto ranks = nodesByRank(name);
            EXPECT_GE(ranks[3], q[0]);
            EXPECT_GE(ranks[5], q[1]);
            EXPECT_GE(ranks[7], q[2]);
            // Ranks 4 and 8 draw on the same nodes, so their quotas are added: class 4 asks for
            // one of each and needs two nodes of rank 4.
            EXPECT_GE(ranks[4], q[3] + q[4]);
            EXPECT_GE(ranks[0] + ranks[2], 3);
        }
    for (const char* control : {"zbase_0", "zbase_15"}) EXPECT_GE(nodesByRank(control)[4], 2) << control;
    // Thirty of the squad start in the alien base's entrance, and in the
    // rooms of a new campaign's base.
    EXPECT_GE(3 * nodesByRank("zbase_4")[1], 30);
    // The squad starts on nodes of rank 1. Each cell is counted as often as its block is laid, so
    // block 7 contributes twice.
    int baseSquad = 0;
    for (uint8_t n : NewCampaignDefenceLayout())
        if (n != kDefenceBlockEmpty) baseSquad += nodesByRank("kbase_" + std::to_string(n))[1];
    EXPECT_GE(baseSquad, 30);
}

// The landing craft seat the squad and park its tanks on their cabin
// floors.
TEST_F(Battlefield, CraftSeatsAndTankPositionsAreOnTheCabinFloor) {
    // The null check comes first, so a position off the map counts as a failure and is not
    // dereferenced.
    auto standable = [](const Tile* t) { return t && t->TestPart(kTestHasFloor) && !t->TestPart(kTestImpassable); };
    for (uint8_t craft = 1; craft <= 3; ++craft) {
        SCOPED_TRACE(gCraftBlockNames[craft]);
        Start({"craft", kTerrainDesert, craft}, 31);
        const int cx = 10 * gGame.craftBlockX;
        const int cy = 10 * gGame.craftBlockY;
        const CraftSeating& seating = gCraftSeats[craft];
        // Seats are offsets in tiles from the craft's north-west corner, and each has its own
        // level.
        for (int i = 0; i < seating.count; ++i) {
            const CraftSeat& seat = seating.seats[static_cast<size_t>(i)];
            EXPECT_TRUE(standable(At(cx + seat.x, cy + seat.y, seat.level))) << int(seat.x) << "," << int(seat.y);
        }
        const CraftTankPositions& tanks = gCraftTankPositions[craft];
        for (int i = 0; i < tanks.count; ++i) {
            const TankPosition& p = tanks.positions[static_cast<size_t>(i)];
            // Tank positions carry no level of their own. Tank i stands on the level of seat i, so
            // the two tables must agree in order and there must be at least as many seats as
            // tanks.
            const int level = seating.seats[static_cast<size_t>(i)].level;
            const int x = cx + p.x;
            const int y = cy + p.y;
            SCOPED_TRACE(testing::Message() << "tank at " << int(p.x) << "," << int(p.y));
            // A tank covers 2 by 2 tiles, and its position is the north-west one.
            for (auto [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
                EXPECT_TRUE(standable(At(x + dx, y + dy, level)));
            // The four edges inside the tank's square must be free. Since tiles own their west and
            // north walls, these are the west walls of the east column and the north walls of the
            // south row. Walls around the outside are no obstacle and are not tested.
            EXPECT_FALSE(At(x + 1, y, level)->TestPart(kTestWestWallImpassable));
            EXPECT_FALSE(At(x + 1, y + 1, level)->TestPart(kTestWestWallImpassable));
            EXPECT_FALSE(At(x, y + 1, level)->TestPart(kTestNorthWallImpassable));
            EXPECT_FALSE(At(x + 1, y + 1, level)->TestPart(kTestNorthWallImpassable));
        }
    }
}

// ------------------------------------------------------------- property --

bool Standable(const Tile* t) { return t && t->TestPart(kTestHasFloor) && !t->TestPart(kTestImpassable); }

// A number of equal units to place. Victims of the crash are a separate entry with the flag set,
// since they may share type and rank with living crew.
struct Crew {
    uint8_t type, rank;
    int count;
    bool crashVictim = false;
};

TEST_F(Battlefield, EveryMapIsWholeAndEveryUnitStandsAlone) {
    struct Kind {
        Mission mission;
        std::vector<Crew> crew;
    };
    // Armoured soldiers and tanks, added for missions without a landing craft. With a craft the
    // squad has seats instead and is not placed through route nodes.
    const std::vector<Crew> squad = {{kUnitArmour0, 0, 10}, {kUnitFlyingArmour, 0, 2}, {kUnitTankGun, 0, 2},
                                     {kUnitFlyingTankArc, 0, 1}};
    // One entry for each kind of mission, with the final mission's two stages apart. The crews mix
    // ranks and unit sizes, so that small and large units compete for the same nodes.
    std::vector<Kind> kinds = {
        {{"zav site", kTerrainForest, 1, 5, 0, 60},
         {{kUnitVorlan, 3, 3}, {kUnitVorlan, 5, 3}, {kUnitVorlan, 4, 1}, {kUnitVorlan, 8, 1}, {kUnitVorlan, 2, 9},
          {kUnitVorlan, 2, 3, true}, {kUnitOrbix, 2, 2}}},
        {{"terror", kTerrainUrban, 3}, {{kUnitBrakk, 2, 15}, {kUnitCivilianFemale, 2, 5}, {kUnitCivilianMale, 2, 4}}},
        {{"alien base", kTerrainAlienBase}, {{kUnitLumarch, 2, 12}, {kUnitLumarch, 4, 1}, {kUnitLumarch, 8, 1}, {kUnitXTrod, 2, 2}}},
        {{"final one", kTerrainMars, 2, 0, 0, 0, 1}, {{kUnitLumarch, 2, 16}, {kUnitXTrod, 2, 4}}},
        {{"final two", kTerrainAlienBase, 0, 0, 0, 0, 1}, {{kUnitLumarch, 2, 12}, {kUnitXTrod, 2, 2}, {kUnitXFang, 2, 1}}},
        {{"base defence", kTerrainBase}, {{kUnitHovrel, 2, 10}, {kUnitXFang, 2, 2}}},
    };
    // Only the base defence mission uses the layout, but it must be there before that mission's
    // Start.
    gBases.defenceLayout = NewCampaignDefenceLayout();
    for (const Kind& kind : kinds) {
        for (uint32_t seed = 100; seed < 108; ++seed) {
            SCOPED_TRACE(testing::Message() << kind.mission.label << " seed " << seed);
            Start(kind.mission, seed);
            // Each level must have a tile object everywhere, even where it is empty. Only level 0
            // must also have a floor or content, so that there are no holes in the ground.
            for (int level = 0; level < kMapLevels; ++level)
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 60; ++x) {
                        const Tile* t = At(x, y, level);
                        ASSERT_NE(t, nullptr);
                        if (level == 0) {
                            ASSERT_TRUE(t->Floor() || t->Content()) << x << "," << y;
                        }
                    }
            ASSERT_GT(gRouteTable->nodeCount, 0);
            std::vector<Crew> crew = kind.crew;
            // The squad is placed before the other side, as the order of the list is the order in
            // which nodes are taken.
            if (!kind.mission.craft) crew.insert(crew.begin(), squad.begin(), squad.end());
            std::vector<Unit*> placed;
            for (const Crew& c : crew)
                for (int i = 0; i < c.count; ++i) {
                    Unit* u = MakeUnit(c.type, c.rank, c.crashVictim);
                    ASSERT_NE(u, nullptr);
                    EXPECT_TRUE(gRouteTable->PlaceUnit(u));
                    placed.push_back(u);
                }
            std::set<const Tile*> taken;
            // All units are placed before any is checked, so a later one that displaced an earlier
            // one is found through the occupant of the earlier one's tiles.
            for (Unit* u : placed) {
                ASSERT_NE(u->tile, nullptr);
                std::vector<const Tile*> footprint = {u->tile};
                // The tile of a large unit is the north-west corner of its square. One at (12, 30)
                // also covers (13, 30), (12, 31) and (13, 31) on the same level.
                if (u->IsLarge())
                    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
                        footprint.push_back(At(u->tile->x + dx, u->tile->y + dy, u->tile->level));
                for (const Tile* t : footprint) {
                    ASSERT_TRUE(Standable(t)) << int(u->unitType) << " at " << int(u->tile->x) << "," << int(u->tile->y)
                                              << "," << int(u->tile->level);
                    EXPECT_EQ(t->occupant, u);
                    // Inserting fails if an earlier unit, or another tile of this one, has already
                    // claimed the tile.
                    EXPECT_TRUE(taken.insert(t).second) << "two units on one tile";
                }
            }
            // Empties the unit table for the next seed. The pointers in the list of placed units
            // are dead from here on.
            DeleteUnits();
        }
    }
}

}  // namespace
