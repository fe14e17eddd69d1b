// A small battlefield built in the test itself for the explosion and unit
// rules: 10 x 10 tiles on four levels, a handful of tile parts in one set
// of the sprite bank, item types made to measure, the action queue and the
// turn controller, and units placed by hand.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/explosions.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/unit_states.h"
#include "battle/vision.h"
#include "platform/game_data.h"
#include "platform/item_type.h"
#include "platform/random.h"
#include "platform/sprite_bank.h"
#include "platform/tile_part.h"

namespace blasttest {

enum TestPart : int {
    kGround = 0,          // armour 20, scorched when destroyed
    kScorched,            // armour 80, no destroyed form
    kWestWall,            // armour 20, absorbs 10, breaks into kBrokenWestWall
    kBrokenWestWall,
    kWestDoor,            // sliding, absorbs 30
    kDrum,                // explodes with power 60, armour 15
    kRubble,
    kWeakFloor,           // armour 10, no destroyed form
    kSolidFloor,          // armour 255
    kNorthWall,           // armour 20, absorbs 10
    kBush,                // burns from power 10
    kCrate,               // armour 50, nothing left when it goes
    kPartCount,
};

// Item types by number; the rules read their item number, class, kind and
// power.
enum TestItem : int {
    kCellFiller = 0,
    kFlareItem = 14,
    kSmokeItem = 15,
    kMineItem = 16,
    kFragItem = 17,
    kHe60 = 60,
    kFire60 = 61,
    kDirect50 = 62,
    kFireHeat = 42,
    kStunBombItem = 50,
    kSoldierBody = 70,
    kTypeTableSize = 150,
};

inline TilePart MakePart(int index, uint8_t armour, uint8_t destroyed) {
    TilePart p;
    p.armour = armour;
    p.destroyedForm = destroyed;
    p.ignitionThreshold = 255;
    p.setNumber = 0;
    p.globalNumber = static_cast<uint16_t>(index);
    return p;
}

class BlastFixture : public testing::Test {
protected:
    void SetUp() override {
        BuildRayTables();
        auto* parts = new TilePart[kPartCount];
        parts[kGround] = MakePart(kGround, 20, kScorched);
        parts[kScorched] = MakePart(kScorched, 80, 0);
        parts[kWestWall] = MakePart(kWestWall, 20, kBrokenWestWall);
        parts[kWestWall].blastAbsorption = 10;
        parts[kWestWall].blocksSight = 1;
        parts[kBrokenWestWall] = MakePart(kBrokenWestWall, 30, 0);
        parts[kWestDoor] = MakePart(kWestDoor, 150, 0);
        parts[kWestDoor].slidingDoor = 1;
        parts[kWestDoor].blastAbsorption = 30;
        parts[kWestDoor].blocksSight = 1;
        parts[kDrum] = MakePart(kDrum, 15, kRubble);
        parts[kDrum].explosivePower = 60;
        parts[kDrum].ignitionThreshold = 5;
        parts[kDrum].blastAbsorption = 2;
        parts[kRubble] = MakePart(kRubble, 50, 0);
        parts[kWeakFloor] = MakePart(kWeakFloor, 10, 0);
        parts[kSolidFloor] = MakePart(kSolidFloor, 255, 0);
        parts[kNorthWall] = MakePart(kNorthWall, 20, 0);
        parts[kNorthWall].blastAbsorption = 10;
        parts[kNorthWall].blocksSight = 1;
        parts[kBush] = MakePart(kBush, 10, 0);
        parts[kBush].ignitionThreshold = 10;
        parts[kCrate] = MakePart(kCrate, 50, 0);
        gSpriteBank.Reset();
        gSpriteBank.setCount = 1;
        gSpriteBank.firstTilePart[0] = 0;
        gSpriteBank.tilePartCount[0] = kPartCount;
        gSpriteBank.tilePartData[0] = parts;
        gSpriteBank.tilePartTotal = kPartCount;
        gSpriteBank.BuildIndex();

        types_.resize(kTypeTableSize);
        for (int n = 0; n < kTypeTableSize; ++n) {
            types_[static_cast<size_t>(n)].itemNumber = static_cast<uint16_t>(n);
            gItemTypes[static_cast<size_t>(n)] = &types_[static_cast<size_t>(n)];
        }
        gItemTypeCount = kTypeTableSize;
        for (int n : {kFlareItem, kSmokeItem, kMineItem, kFragItem}) Type(n).category = kCategoryGrenade;
        SetType(kSmokeItem, kDamageIncendiary, 60);
        SetType(kMineItem, kDamageHighExplosive, 70);
        SetType(kFragItem, kDamageHighExplosive, 50);
        SetType(kHe60, kDamageHighExplosive, 60);
        SetType(kFire60, kDamageIncendiary, 60);
        SetType(kDirect50, kDamageDirect, 50);
        SetType(kFireHeat, kDamageIncendiary, 20);
        SetType(kStunBombItem, kDamageHighExplosive, 90);

        gGame.mapWidth = 1;
        gGame.mapLength = 1;
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < kBlockTiles; ++y)
                for (int x = 0; x < kBlockTiles; ++x) {
                    auto* t = new Tile();
                    t->Init(x, y, level);
                    gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
                }
        gActionQueue = new ActionQueue();
        gTurnController = new TurnController();
        gGame.equipmentPhase = 0;
        gGame.battleReady = 0;
        gGame.battleOver = 0;
        // One side or none: taken as settled, so a kill never ends it.
        gGame.battleOver2 = 1;
        gGame.selectedUnit = nullptr;
        gGame.playerUnitCount = 0;
        gGame.alienCount = 0;
        gGame.downCount = 0;
        gGame.battleItemCount = 0;
        SeedRandom(7);
    }

    void TearDown() override {
        for (auto& level : gGame.tiles)
            for (auto& row : level)
                for (Tile*& t : row) {
                    delete t;
                    t = nullptr;
                }
        for (BattleItem*& item : gGame.battleItems) {
            delete item;
            item = nullptr;
        }
        gGame.battleItemCount = 0;
        for (Unit* u : units_) delete u;
        gGame.playerUnits.fill(nullptr);
        gGame.alienUnits.fill(nullptr);
        gGame.downUnits.fill(nullptr);
        gGame.playerUnitCount = 0;
        gGame.alienCount = 0;
        gGame.downCount = 0;
        gGame.selectedUnit = nullptr;
        delete gActionQueue;
        gActionQueue = nullptr;
        delete gTurnController;
        gTurnController = nullptr;
        gSpriteBank.Free();
        gSpriteBank.Reset();
        for (auto& t : gItemTypes) t = nullptr;
        gItemTypeCount = 0;
    }

    ItemType& Type(int n) { return types_[static_cast<size_t>(n)]; }
    void SetType(int n, uint8_t damageClass, int power, uint8_t damageKind = 0) {
        Type(n).damageClass = damageClass;
        Type(n).power = static_cast<uint16_t>(power);
        Type(n).damageKind = damageKind;
    }

    static TilePart* P(int part) { return gSpriteBank.GetTilePart(part); }
    static Tile* T(int x, int y, int level = 0) { return gGame.TileAt(x, y, level); }
    // Floors of a part on every tile of the given levels.
    static void LayFloors(int part, std::initializer_list<int> levels) {
        for (int level : levels)
            for (int y = 0; y < kBlockTiles; ++y)
                for (int x = 0; x < kBlockTiles; ++x) T(x, y, level)->parts[kSlotFloor] = P(part);
    }

    // A unit in play on (x, y, level): type 0 is the player's soldier, 9
    // and up the alien side's.
    Unit* AddUnit(int x, int y, int level = 0, uint8_t type = kUnitArmour0, uint16_t health = 50) {
        auto* u = new Unit();
        units_.push_back(u);
        u->unitType = type;
        u->maxHealth = health;
        u->health = health;
        u->bravery = 30;
        u->morale = 50;
        u->strength = 30;
        u->beltItems[kMissingBeltCell1] = &gCellFillerItem;
        u->beltItems[kMissingBeltCell2] = &gCellFillerItem;
        const bool own = type <= kLastTankType;
        u->side = own ? kSidePlayer : kSideAlien;
        if (own) gGame.playerUnits[gGame.playerUnitCount++] = u;
        else gGame.alienUnits[gGame.alienCount++] = u;
        u->PlaceOnTiles(x, y, level);
        return u;
    }

    static BattleItem* AddItem(int type, int x, int y, int level = 0) {
        BattleItem* item = NewBattleItem(gGame, type);
        if (item) T(x, y, level)->AddItem(item);
        return item;
    }
    static BattleItem* AddPrimed(int type, int fuse, int x, int y, int level = 0) {
        BattleItem* item = AddItem(type, x, y, level);
        item->primed = 1;
        item->fuse = static_cast<uint8_t>(fuse);
        return item;
    }
    static bool OnTile(const BattleItem* wanted, const Tile* t) {
        for (const BattleItem* i = t->firstItem; i; i = i->next)
            if (i == wanted) return true;
        return false;
    }

    // A blast of the type from its own tile.
    void Blast(int type, int x, int y, int level = 0, int hitKind = 0) {
        gGame.traceTileX = x;
        gGame.traceTileY = y;
        gGame.Impact(x, y, level, hitKind, &Type(type));
    }
    // Power in the blast field at (dx, dy) from its centre.
    static int FieldAt(int dx, int dy, int slot = kSlotContent) {
        return gGame.blastField[static_cast<size_t>(kBlastCentre + dy)][static_cast<size_t>(kBlastCentre + dx)]
                               [static_cast<size_t>(slot)].power;
    }

    // Seeds the generator so that the next draws of Random(n) for each n of
    // `draws`, in order, all come out 0.
    static void SeedForZeroDraws(std::initializer_list<int32_t> draws) {
        for (uint32_t seed = 1; seed < 2000000; ++seed) {
            SeedRandom(seed);
            bool all = true;
            for (int32_t n : draws) all = all && Random(n) == 0;
            if (!all) continue;
            SeedRandom(seed);
            return;
        }
        FAIL() << "no seed draws zeros";
    }

    // Seeds the generator with the first seed for which `draws` (run on the
    // fresh seed) says yes.
    static void SeedWhere(const std::function<bool()>& draws) {
        for (uint32_t seed = 1; seed < 2000000; ++seed) {
            SeedRandom(seed);
            if (!draws()) continue;
            SeedRandom(seed);
            return;
        }
        FAIL() << "no seed fits";
    }

    std::vector<ItemType> types_;
    std::vector<Unit*> units_;
};

}  // namespace blasttest
