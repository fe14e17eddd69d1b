// The inventory screen on a demo battle: the equipment phase it opens on,
// what its first close stores and deploys, and the next battle's layout.
#include "battleui/inventory.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "battle/battle_item.h"
#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/inventory_cell.h"
#include "battle/inventory_moves.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/screen_state.h"
#include "tests/support/battle_fixture.h"

namespace {

using namespace battletest;

constexpr int kCarbine = 4;
constexpr int kFragGrenade = 17;
constexpr int kMedkit = 21;
constexpr int kCarbineMagazine = 38;
constexpr int kTank = 31;

class Inventory : public BattleFixture {
protected:
    void Start() {
        AddBase(0);
        AddCraft(0);
        soldier_ = RecruitSquad(1, 0)[0];
        soldier_->strength = 200;
        for (auto [type, count] : {std::pair{kCarbine, 1}, std::pair{kCarbineMagazine, 2}, std::pair{kFragGrenade, 2},
                                   std::pair{kMedkit, 1}, std::pair{kTank, 1}})
            SetCraftStock(type, 0, count);
        ZavSiteMission(1, 0, 0, kPlane, 0);
        StartBattle(0);
    }

    // Moves the ground group of that item type into the cell, as a drag does.
    void MoveFromGround(int type, int cell) {
        gGame.BuildGroundList();
        for (int k = 0; k < gGame.groundGroupCount; ++k) {
            if (gGame.groundGroups[static_cast<size_t>(k)].item->Type().itemNumber != type) continue;
            gGame.groundScroll = k;
            ASSERT_TRUE(PickInventoryItemAt(kGroundStripX0 + 1, kGroundStripY0 + 1));
            LiftInventoryItem();
            const InventoryCell& c = gInventoryCells[static_cast<size_t>(cell)];
            DropCarriedItemAt(c.x0 + 1 - gGame.dragOffsetX - 10, c.y0 + 1 - gGame.dragOffsetY - 10);
            gGame.groundScroll = 0;
            return;
        }
        FAIL() << "no item of type " << type << " on the ground";
    }

    std::array<int, kInventoryCellCount> CellTypes() const {
        std::array<int, kInventoryCellCount> types{};
        for (size_t k = 0; k < types.size(); ++k) {
            const InventoryCell& c = gInventoryCells[k];
            const BattleItem* item = SlotItem(*soldier_, c.section, c.column, c.row);
            types[k] = item ? (item == &gCellFillerItem ? -2 : item->Type().itemNumber) : -1;
        }
        return types;
    }

    Unit* soldier_ = nullptr;
};

TEST_F(Inventory, TheBattleOpensOnTheEquipmentScreen) {
    Start();
    EXPECT_EQ(gGame.screenState, kInventory);
    EXPECT_EQ(gGame.equipmentPhase, 1);
    EXPECT_EQ(gGame.groundFilter, kGroundFilterAll);
    // Armed already, and nobody but the squad is deployed yet.
    EXPECT_TRUE(IsItemOfType(soldier_->handA, kCarbine));
    EXPECT_EQ(gGame.playerUnitCount, 1);
}

TEST_F(Inventory, TheFirstCloseStoresTheLayoutAndDeploysOnce) {
    Start();
    MoveFromGround(kFragGrenade, 24);   // the last backpack cell
    MoveFromGround(kMedkit, 12);        // belt columns 2 and 3
    ASSERT_TRUE(IsItemOfType(soldier_->backpackItems[8], kFragGrenade));
    const Tile* equipmentTile = soldier_->tile;

    CloseInventory();
    EXPECT_EQ(gGame.screenState, kMapView);
    EXPECT_EQ(gGame.equipmentPhase, 0);
    EXPECT_EQ(soldier_->loadoutStored, 1);
    EXPECT_EQ(soldier_->loadoutItemTypes[24], kFragGrenade);
    EXPECT_EQ(soldier_->loadoutItemTypes[8], kCarbine);
    EXPECT_EQ(soldier_->loadoutClipTypes[8], kCarbineMagazine);
    EXPECT_EQ(soldier_->loadoutItemTypes[12], kMedkit);
    EXPECT_EQ(soldier_->loadoutItemTypes[13], 0);   // covered: the filler's number
    EXPECT_EQ(soldier_->loadoutClipTypes[24], 0);
    // The tank came, and the soldier left the equipment tile for a seat.
    ASSERT_EQ(gGame.playerUnitCount, 2);
    EXPECT_NE(soldier_->tile, equipmentTile);
    const Tile* seat = soldier_->tile;

    OpenInventory();
    EXPECT_EQ(gGame.screenState, kInventory);
    CloseInventory();
    EXPECT_EQ(gGame.playerUnitCount, 2);
    EXPECT_EQ(soldier_->tile, seat);
}

TEST_F(Inventory, TheNextBattleRestoresTheSameCells) {
    Start();
    MoveFromGround(kFragGrenade, 24);
    MoveFromGround(kMedkit, 12);
    CloseInventory();
    const std::array<int, kInventoryCellCount> first = CellTypes();
    const int rounds = soldier_->handA->rounds;

    soldier_->returnsHome = 1;   // as the end of a battle does for survivors
    CloseBattle(0);
    ZavSiteMission(1, 0, 0, kPlane, 0);
    StartBattle(0);
    ASSERT_EQ(gGame.selectedUnit, soldier_);

    EXPECT_EQ(CellTypes(), first);
    EXPECT_EQ(soldier_->handA->loadedClip, kCarbineMagazine);
    EXPECT_EQ(soldier_->handA->rounds, rounds);
}

TEST_F(Inventory, HandPairingLoadsATwoHandedWeaponFromTheOtherHand) {
    Start();
    CloseInventory();
    BattleItem* weapon = soldier_->handA;
    ASSERT_TRUE(IsItemOfType(weapon, kCarbine));
    weapon->rounds = 3;
    BattleItem* clip = NewBattleItem(gGame, kCarbineMagazine);
    clip->rounds = 20;
    soldier_->handB = clip;
    const int count = gGame.battleItemCount;
    OpenInventory();
    CloseInventory();
    // The clip's rounds replace what was left.
    EXPECT_EQ(weapon->rounds, 20);
    EXPECT_EQ(soldier_->handB, nullptr);
    EXPECT_EQ(gGame.battleItemCount, count - 1);
}

TEST_F(Inventory, NothingOpensWithoutASoldierSelected) {
    Start();
    CloseInventory();
    for (Unit* selected : {static_cast<Unit*>(nullptr), gGame.playerUnits[1]}) {   // none, then the tank
        gGame.selectedUnit = selected;
        OpenInventory();
        EXPECT_EQ(gGame.screenState, kMapView);
    }
}

}  // namespace
