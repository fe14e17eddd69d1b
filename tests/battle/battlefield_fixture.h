// Shared set-up of the battlefield tests: archives written into a temporary
// folder and loaded as the game loads its data, a fresh map grid, and the
// clean-up of everything a generated battle leaves behind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "battle/battlefield.h"
#include "battle/explosions.h"
#include "battle/game_object.h"
#include "battle/route_table.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "platform/game_data.h"
#include "platform/sprite_bank.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/demo_items.h"
#include "tools/datakit/demo_maps.h"

namespace battlefield_test {

class BattlefieldFixture : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_battlefield_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override {
        FreeMapTiles();
        delete gRouteTable;
        gRouteTable = nullptr;
        gSpriteBank.Free();
        gSpriteBank.Reset();
        DeleteUnits();
        UnloadGameData();
        std::filesystem::remove_all(dir_);
    }

    // Writes the archives and loads them as the game data.
    void Load(const datakit::DemoSet& set) {
        const std::string paths[2] = {dir_ + "/lang.dat", dir_ + "/main.dat"};
        ASSERT_TRUE(set.lang.WriteFile(paths[0]));
        ASSERT_TRUE(set.main.WriteFile(paths[1]));
        for (size_t k = 0; k < 2; ++k) {
            ASSERT_LT(paths[k].size(), gArchivePaths[k].size());
            gArchivePaths[k].fill(0);
            std::memcpy(gArchivePaths[k].data(), paths[k].c_str(), paths[k].size());
        }
        LoadGameData();
    }

    // The demo items, tile parts and every demo map block; `edit` may
    // change or add entries before the archive is written.
    void LoadDemoMaps(const std::function<void(datakit::DemoSet&)>& edit = {}) {
        datakit::DemoSet set;
        datakit::AddDemoItems(set);
        datakit::AddDemoMapBlocks(set.main);
        if (edit) edit(set);
        Load(set);
    }

    // A map of the given size in blocks with a tile everywhere and no parts.
    static void MakeEmptyMap(int width, int length) {
        FreeMapTiles();
        gGame.mapWidth = static_cast<uint8_t>(width);
        gGame.mapLength = static_cast<uint8_t>(length);
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < gGame.MapRows(); ++y)
                for (int x = 0; x < gGame.MapColumns(); ++x) {
                    auto* t = new Tile();
                    t->Init(x, y, level);
                    gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
                }
    }

    static void NewRouteTable() {
        delete gRouteTable;
        gRouteTable = new RouteTable();
    }

    static void DeleteUnits() {
        for (uint16_t i = 0; i < gGame.unitCount; ++i) {
            delete gGame.allUnits[i];
            gGame.allUnits[i] = nullptr;
        }
        gGame.unitCount = 0;
    }

    // A unit of the alien side (or the player's, for types up to 8) in the
    // all-units table, off the map.
    static Unit* MakeUnit(uint8_t type, uint8_t rank, bool crashVictim = false) {
        Unit* u = gGame.CreateUnit(0);
        if (!u) return nullptr;
        u->unitType = type;
        u->rank = rank;
        u->side = type <= kLastTankType ? kSidePlayer : kSideAlien;
        u->crashVictim = crashVictim ? 1 : 0;
        u->tile = nullptr;
        return u;
    }

    std::string dir_;
};

inline std::string BlockName(const RouteTable& t, int i) {
    const auto& n = t.blockNames[static_cast<size_t>(i)];
    return std::string(n.data(), strnlen(n.data(), n.size()));
}

}  // namespace battlefield_test
