// Map blocks: how their bytes name the parts of a group of tile sets, how
// they are laid onto the map, what a missing, short or oversized entry does,
// and that generation ends on data in which blocks are missing or do not fit.
#include "battle/map_block.h"

#include <gtest/gtest.h>

#include <vector>

#include "battlefield_fixture.h"
#include "platform/random.h"
#include "tools/datakit/ma1_writer.h"
#include "tools/datakit/mc1_writer.h"

namespace {

using namespace battlefield_test;
using datakit::Bytes;
using datakit::MapBlockData;
using datakit::PartByte;

class MapBlocks : public BattlefieldFixture {
protected:
    // Two terrain sets ("first": 5 parts, "second": 3) and a craft set
    // ("craft": 4) right after them.
    void LoadSets(const std::function<void(datakit::DemoSet&)>& edit) {
        datakit::DemoSet set;
        std::vector<datakit::TilePartRecord> parts(5);
        for (size_t i = 0; i < parts.size(); ++i) parts[i].armour = static_cast<uint8_t>(10 + i);
        set.main.Add("first.mc1", datakit::BuildMc1(parts));
        parts.resize(3);
        for (size_t i = 0; i < parts.size(); ++i) parts[i].armour = static_cast<uint8_t>(20 + i);
        set.main.Add("second.mc1", datakit::BuildMc1(parts));
        parts.resize(4);
        for (size_t i = 0; i < parts.size(); ++i) parts[i].armour = static_cast<uint8_t>(30 + i);
        set.main.Add("craft.mc1", datakit::BuildMc1(parts));
        if (edit) edit(set);
        Load(set);
        gSpriteBank.Reset();
        gSpriteBank.LoadSet("first");
        gSpriteBank.LoadSet("second");
        gSpriteBank.LoadSet("craft");
        gSpriteBank.BuildIndex();
        gTilePartGroups = {};
        gTilePartGroups[kGroupTerrain] = {0, 8};
        gTilePartGroups[kGroupCraft] = {8, 4};
    }
};

// The armour the test sets tell parts apart by; -1 for none.
int Armour(const TilePart* p) { return p ? p->armour : -1; }

TEST_F(MapBlocks, PartBytesNameTheGroupsParts) {
    LoadSets({});
    struct Case {
        int group, byte, armour;
    };
    for (const Case& c : {Case{kGroupTerrain, 0, -1}, Case{kGroupTerrain, 1, -1}, Case{kGroupTerrain, 2, 10},
                          Case{kGroupTerrain, 6, 14}, Case{kGroupTerrain, 7, 20},   // the group runs on into its second set
                          Case{kGroupTerrain, 9, 22}, Case{kGroupTerrain, 10, -1},  // past the group: none, not the craft's
                          Case{kGroupCraft, 2, 30}, Case{kGroupCraft, 5, 33}, Case{kGroupCraft, 6, -1},
                          Case{kGroupZav, 2, -1}, Case{9, 2, -1}, Case{-1, 2, -1}}) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " byte " << c.byte);
        EXPECT_EQ(Armour(GroupTilePart(c.group, c.byte)), c.armour);
    }
}

TEST_F(MapBlocks, PlacingAddsAndReplacesPerSlot) {
    MapBlockData data(10, 10, 2);
    data.At(0, 0, 0) = {PartByte(0), PartByte(1), 0, 1};
    data.At(9, 9, 1) = {0, 0, PartByte(5), PartByte(7)};
    data.At(4, 4, 0) = {PartByte(2), 0, 0, 0};
    LoadSets([&data](datakit::DemoSet& set) { set.main.Add("blk.ma1", datakit::BuildMa1(data)); });
    MakeEmptyMap(3, 3);
    // What the map already had stays where the block names nothing.
    Tile* corner = gGame.TileAt(10, 10, 0);
    corner->parts[kSlotContent] = gSpriteBank.GetTilePart(7);
    corner->parts[kSlotNorthWall] = gSpriteBank.GetTilePart(6);

    MapBlock block;
    block.Load("blk", kGroupTerrain);
    ASSERT_TRUE(block.IsUsable());
    EXPECT_EQ(block.Rows(), 10);
    EXPECT_EQ(block.Columns(), 10);
    EXPECT_EQ(block.Levels(), 2);
    EXPECT_EQ(block.PartAt(9, 9, 1, kSlotContent), PartByte(7));
    EXPECT_EQ(block.PartAt(10, 0, 0, 0), 0);   // outside the block
    EXPECT_EQ(block.PartAt(0, 0, 2, 0), 0);
    block.PlaceAt(1, 1);

    EXPECT_EQ(Armour(corner->Floor()), 10);
    EXPECT_EQ(Armour(corner->WestWall()), 11);
    EXPECT_EQ(Armour(corner->NorthWall()), 21);   // kept
    EXPECT_EQ(Armour(corner->Content()), 22);     // kept: a byte of 1 is no part
    const Tile* far = gGame.TileAt(19, 19, 1);
    EXPECT_EQ(Armour(far->NorthWall()), 20);
    EXPECT_EQ(Armour(far->Content()), 22);
    EXPECT_EQ(Armour(gGame.TileAt(14, 14, 0)->Floor()), 12);
    EXPECT_EQ(gGame.TileAt(14, 14, 1)->Floor(), nullptr);
    // Nothing outside the block's own area.
    EXPECT_EQ(gGame.TileAt(9, 9, 0)->Floor(), nullptr);
    EXPECT_EQ(gGame.TileAt(20, 20, 0)->Floor(), nullptr);

    // The craft's group reads the same bytes from its own parts; past it,
    // nothing.
    block.Load("blk", kGroupCraft);
    MakeEmptyMap(3, 3);
    block.PlaceAt(0, 0);
    EXPECT_EQ(Armour(gGame.TileAt(0, 0, 0)->Floor()), 30);
    EXPECT_EQ(gGame.TileAt(9, 9, 1)->Content(), nullptr);
}

TEST_F(MapBlocks, MissingShortAndOversizedEntries) {
    MapBlockData full(10, 10, 2);
    for (auto& t : full.tiles) t = {PartByte(0), 0, 0, 0};
    Bytes shortBlock = datakit::BuildMa1(full);
    shortBlock.resize(3 + 4 * 150 + 1);   // level 0, half of level 1 and one byte of the next tile
    MapBlockData tall(10, 10, 4);
    for (auto& t : tall.tiles) t = {PartByte(1), 0, 0, 0};
    Bytes manyLevels = datakit::BuildMa1(tall);
    manyLevels[2] = 9;                    // claims nine levels, holds four
    MapBlockData huge(20, 20, 1);
    for (auto& t : huge.tiles) t = {PartByte(2), 0, 0, 0};
    LoadSets([&](datakit::DemoSet& set) {
        set.main.Add("short.ma1", shortBlock);
        set.main.Add("header.ma1", Bytes{10, 10});
        set.main.Add("levels.ma1", manyLevels);
        set.main.Add("huge.ma1", datakit::BuildMa1(huge));
        set.main.Add("empty.ma1", Bytes{});
    });
    MakeEmptyMap(3, 3);

    MapBlock block;
    for (const char* name : {"absent", "empty", "header"}) {
        SCOPED_TRACE(name);
        block.Load(name, kGroupTerrain);
        EXPECT_FALSE(block.IsUsable());
        block.PlaceAt(0, 0);
        EXPECT_EQ(gGame.TileAt(0, 0, 0)->Floor(), nullptr);
    }
    EXPECT_EQ(block.Levels(), 0);

    block.Load("short", kGroupTerrain);
    block.PlaceAt(0, 0);
    EXPECT_EQ(Armour(gGame.TileAt(9, 9, 0)->Floor()), 10);
    EXPECT_EQ(Armour(gGame.TileAt(9, 4, 1)->Floor()), 10);   // the last whole tile
    EXPECT_EQ(Armour(gGame.TileAt(0, 5, 1)->Floor()), 10);   // the cut one keeps the byte it has
    EXPECT_EQ(gGame.TileAt(1, 5, 1)->Floor(), nullptr);
    EXPECT_EQ(gGame.TileAt(9, 9, 1)->Floor(), nullptr);

    block.Load("levels", kGroupTerrain);
    block.PlaceAt(1, 0);
    for (int level = 0; level < kMapLevels; ++level) EXPECT_EQ(Armour(gGame.TileAt(15, 5, level)->Floor()), 11);

    // A large block at the map's corner lays only what lies on the map.
    block.Load("huge", kGroupTerrain);
    block.PlaceAt(2, 2);
    EXPECT_EQ(Armour(gGame.TileAt(29, 29, 0)->Floor()), 12);
    EXPECT_EQ(Armour(gGame.TileAt(20, 20, 0)->Floor()), 12);
}

// Generation on archives that lack blocks ends, and lays nothing twice.
TEST_F(MapBlocks, GenerationEndsWhenBlocksAreMissingOrDoNotFit) {
    struct Case {
        const char* label;
        std::vector<std::string> dropped;   // entries taken out of the demo data
        uint8_t terrain, craft, zavClass;
        bool cellsLeftEmpty;
    };
    std::vector<std::string> allButLarge;
    for (int n = 0; n < 16; ++n)
        if (n != 4 && n != 0 && n != 6 && n != 12) allButLarge.push_back("zbase_" + std::to_string(n));
    std::vector<std::string> jungle;
    for (int n = 0; n < 12; ++n) jungle.push_back("jungle" + std::to_string(n));
    jungle.push_back("plane");
    jungle.push_back("zav_130");
    const std::vector<Case> cases = {
        {"alien base with only large fill blocks", allButLarge, kTerrainAlienBase, 0, 0, true},
        {"a landing with no blocks at all", jungle, kTerrainJungle, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        LoadDemoMaps([&c](datakit::DemoSet& set) {
            auto& entries = set.main.entries;
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [&c](const datakit::ArchiveWriter::Entry& e) {
                                             for (const std::string& d : c.dropped)
                                                 if (e.name == d + ".ma1" || e.name == d + ".rmp") return true;
                                             return false;
                                         }),
                          entries.end());
        });
        NewRouteTable();
        gGame.terrain = c.terrain;
        gGame.landedCraftType = c.craft;
        gGame.zavClass = c.zavClass;
        gGame.zavVariant = 0;
        gGame.finalMission = 0;
        gGame.mapWidth = 6;
        gGame.mapLength = 6;
        SeedRandom(3);
        // Returning at all is the point: the fill loops are bounded.
        gGame.GenerateBattlefield();
        std::array<std::array<int, 6>, 6> cover{};
        for (int i = 0; i < gRouteTable->blockCount; ++i)
            for (int j = 0; j < gRouteTable->blockLength[static_cast<size_t>(i)]; ++j)
                for (int k = 0; k < gRouteTable->blockWidth[static_cast<size_t>(i)]; ++k)
                    cover[static_cast<size_t>(gRouteTable->blockY[static_cast<size_t>(i)] + j)]
                         [static_cast<size_t>(gRouteTable->blockX[static_cast<size_t>(i)] + k)]++;
        int empty = 0;
        for (const auto& row : cover)
            for (int n : row) {
                EXPECT_LE(n, 1);
                empty += n == 0;
            }
        EXPECT_EQ(empty > 0, c.cellsLeftEmpty);
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x) ASSERT_NE(gGame.TileAt(x, y, level), nullptr);
    }
}

TEST_F(MapBlocks, MissionValuesPastTheTablesReadAsNone) {
    LoadDemoMaps();
    NewRouteTable();
    gGame.terrain = 200;            // read as the first terrain
    gGame.landedCraftType = 1;
    gGame.zavClass = 9;             // no such ZAV: none
    gGame.zavVariant = 7;
    gGame.mapWidth = 40;            // the grid holds six blocks a side
    gGame.mapLength = 0;
    SeedRandom(1);
    gGame.GenerateBattlefield();
    EXPECT_EQ(gGame.mapWidth, 6);
    EXPECT_EQ(gGame.mapLength, 1);
    EXPECT_EQ(gTilePartGroups[kGroupZav].count, 0);
    for (int i = 0; i < gRouteTable->blockCount; ++i) EXPECT_EQ(BlockName(*gRouteTable, i).rfind("jungle", 0), 0u);
}

}  // namespace
