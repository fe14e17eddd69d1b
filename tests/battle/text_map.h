// Small battlefields drawn as text, for the walking and queue tests. Every
// tile is two characters: its walls, then what stands on it.
//
//   walls: ' ' none   '|' west wall   '-' north wall   '+' both
//          'h' hinged west door  'H' hinged north door
//          'd' sliding west door 'D' sliding north door
//   cell:  '.' ground  ' ' open air (no floor)  '#' boulder (impassable)
//          'S' high stairs (-16)  's' low stairs (-8)  'L' lift floor
//          'm' metal floor
//
// Rows run north to south; each level is a list of rows, level 0 first.
// Tiles the text does not reach are open air. The demo's tile parts are
// loaded as the first tile set, so doors swing as in a battle.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/loft_data.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/vision.h"
#include "host/host.h"
#include "platform/game_data.h"
#include "platform/sound.h"
#include "platform/sprite_bank.h"
#include "tests/platform/draw_fixture.h"
#include "tests/support/headless_start.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/demo_items.h"

namespace textmap {

using Level = std::vector<std::string>;

inline TilePart* Part(int index) { return gSpriteBank.GetTilePart(index); }

inline void SetWalls(Tile& t, char walls) {
    using namespace datakit;
    switch (walls) {
        case '|': t.parts[kSlotWestWall] = Part(kPartBrickWestWall); break;
        case '-': t.parts[kSlotNorthWall] = Part(kPartBrickNorthWall); break;
        case '+':
            t.parts[kSlotWestWall] = Part(kPartBrickWestWall);
            t.parts[kSlotNorthWall] = Part(kPartBrickNorthWall);
            break;
        case 'h': t.parts[kSlotWestWall] = Part(kPartHingedWestDoor); break;
        case 'H': t.parts[kSlotNorthWall] = Part(kPartHingedNorthDoor); break;
        case 'd': t.parts[kSlotWestWall] = Part(kPartSlidingWestDoor); break;
        case 'D': t.parts[kSlotNorthWall] = Part(kPartSlidingNorthDoor); break;
        default: break;
    }
}

inline void SetCell(Tile& t, char cell) {
    using namespace datakit;
    switch (cell) {
        case '.': t.parts[kSlotFloor] = Part(kPartGround); break;
        case 'm': t.parts[kSlotFloor] = Part(kPartMetalFloor); break;
        case '#':
            t.parts[kSlotFloor] = Part(kPartGround);
            t.parts[kSlotContent] = Part(kPartBoulder);
            break;
        case 'S':
            t.parts[kSlotFloor] = Part(kPartGround);
            t.parts[kSlotContent] = Part(kPartStairsHigh);
            break;
        case 's':
            t.parts[kSlotFloor] = Part(kPartGround);
            t.parts[kSlotContent] = Part(kPartStairsLow);
            break;
        case 'L': t.parts[kSlotFloor] = Part(kPartLiftFloor); break;
        default: break;
    }
}

// Replaces the map with one of whole blocks that holds the drawing.
inline void Build(const std::vector<Level>& levels) {
    FreeMapTiles();
    size_t rows = 1, columns = 1;
    for (const Level& l : levels) {
        rows = std::max(rows, l.size());
        for (const std::string& r : l) columns = std::max(columns, (r.size() + 1) / 2);
    }
    gGame.mapWidth = static_cast<uint8_t>((columns + kBlockTiles - 1) / kBlockTiles);
    gGame.mapLength = static_cast<uint8_t>((rows + kBlockTiles - 1) / kBlockTiles);
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < gGame.MapRows(); ++y)
            for (int x = 0; x < gGame.MapColumns(); ++x) {
                auto* t = new Tile();
                t->Init(x, y, level);
                gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
                if (static_cast<size_t>(level) >= levels.size()) continue;
                const Level& l = levels[static_cast<size_t>(level)];
                if (static_cast<size_t>(y) >= l.size()) continue;
                const std::string& row = l[static_cast<size_t>(y)];
                const size_t at = static_cast<size_t>(2 * x);
                if (at < row.size()) SetWalls(*t, row[at]);
                if (at + 1 < row.size()) SetCell(*t, row[at + 1]);
            }
}

// The demo's parts and texts loaded, and a fresh queue and turn
// controller, as a battle holds them.
class Fixture : public testing::Test {
protected:
    // A test that listens to the sounds runs on the headless host with the
    // battle's sound set.
    virtual bool WithSound() const { return false; }

    void SetUp() override {
        gGame = GameObject{};
        // These battles lack a side more often than not: they are taken as
        // settled, so a kill never ends them.
        gGame.battleOver2 = 1;
        if (WithSound()) {
            ASSERT_TRUE(testsupport::StartHeadless());
        }
        datakit::DemoSet set;
        datakit::AddDemoItems(set);
        datakit::AddDemoTexts(set);
        if (WithSound()) datakit::AddDemoSound(set);
        drawtest::LoadArchives(set);
        if (WithSound()) LoadSoundSet("tact");
        gSpriteBank.Reset();
        ASSERT_TRUE(gSpriteBank.LoadSet("jungle"));
        gSpriteBank.BuildIndex();
        gActionQueue = new ActionQueue();
        gTurnController = new TurnController();
        gGame.battleActive = 1;
    }

    void TearDown() override {
        FreeMapTiles();
        for (uint16_t i = 0; i < gGame.unitCount; ++i) {
            delete gGame.allUnits[i];
            gGame.allUnits[i] = nullptr;
        }
        gGame.unitCount = 0;
        delete gActionQueue;
        gActionQueue = nullptr;
        delete gTurnController;
        gTurnController = nullptr;
        gSpriteBank.Free();
        if (WithSound()) FreeSound();
        UnloadGameData();
        if (WithSound()) host::Stop();
    }

    // A unit standing at (x, y, level), in its side's list, with plenty of
    // time and energy. Types up to 8 are the player's.
    static Unit* Place(int x, int y, int level, uint8_t type = kUnitArmour0, uint8_t facing = 0) {
        Unit* u = gGame.CreateUnit(0);
        u->unitType = type;
        u->side = type <= kLastTankType ? kSidePlayer : kSideAlien;
        u->facing = facing;
        u->maxTimeUnits = u->timeUnits = 80;
        u->maxEnergy = u->energy = 100;
        u->strength = 40;
        u->carriedWeight = 1;
        u->health = u->maxHealth = 50;
        u->tile = nullptr;
        u->PlaceOnTiles(x, y, level);
        if (u->IsPlayerSide()) gGame.playerUnits[gGame.playerUnitCount++] = u;
        else gGame.alienUnits[gGame.alienCount++] = u;
        return u;
    }

    static Unit* Walker(int x, int y, int level, uint8_t type = kUnitArmour0, uint8_t facing = 0) {
        Unit* u = Place(x, y, level, type, facing);
        gGame.selectedUnit = u;
        return u;
    }

    static Tile* At(int x, int y, int level) { return gGame.TileAt(x, y, level); }
    static int Cost(int x, int y, int level) {
        const Tile* t = At(x, y, level);
        return t ? t->pathCost : -1;
    }
};

// The same battles with the loft templates and the sight rays loaded, for
// tests that shoot or look.
class LoftFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        LoadLoftData();
        BuildRayTables();
    }
    void TearDown() override {
        FreeLoftData();
        Fixture::TearDown();
    }
};

}  // namespace textmap
