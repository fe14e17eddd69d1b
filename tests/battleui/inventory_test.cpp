// The inventory screen on a demo battle: the equipment phase it opens on,
// what its first close stores and deploys, and the next battle's layout.
#include "battleui/inventory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>
#include <tuple>

#include "battle/battle_item.h"
#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/inventory_cell.h"
#include "battle/inventory_moves.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/screen_state.h"
#include "platform/screen_writer.h"
#include "platform/surface.h"
#include "tests/support/battle_fixture.h"

namespace {

using namespace battletest;

// Drives the inventory screen through a small demo battle, with the shared gGame holding the
// ground list, selection, carried item and screen state. Start prepares base, craft, squad and
// stock, then starts a battle that waits in the equipment phase. The first CloseInventory ends
// that phase, stores the soldier's layout and deploys, so tests about later behaviour close once
// before their real steps. Items are moved either by the pick, lift and drop calls or by pen
// events sent to gBattleControls.
constexpr int kCarbine = 4;
constexpr int kFragGrenade = 17;
constexpr int kMedkit = 21;
constexpr int kCarbineMagazine = 38;
constexpr int kTank = 31;

class Inventory : public BattleFixture {
protected:
    // The battle equips the soldier from the craft's stock, so the stock must be set before
    // StartBattle. Of the two grenades one ends up on the belt and the other stays on the ground,
    // where MoveFromGround can find it.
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
            // Scrolling by k brings the matching group to the first place of the strip, so the
            // fixed pick point just inside the strip's corner hits it whatever its position in the
            // list.
            gGame.groundScroll = k;
            ASSERT_TRUE(PickInventoryItemAt(kGroundStripX0 + 1, kGroundStripY0 + 1));
            LiftInventoryItem();
            const InventoryCell& c = gInventoryCells[static_cast<size_t>(cell)];
            // Aims one pixel inside the cell's top left corner. The drag offset and the 10 are
            // taken off beforehand, so the arguments are not the pen position itself.
            DropCarriedItemAt(c.x0 + 1 - gGame.dragOffsetX - 10, c.y0 + 1 - gGame.dragOffsetY - 10);
            gGame.groundScroll = 0;
            return;
        }
        // A fatal failure here leaves only this helper; the calling test carries on with its next
        // line.
        FAIL() << "no item of type " << type << " on the ground";
    }

    // Snapshot of the soldier's layout, one number per cell: the item number, -1 for an empty
    // cell, -2 for a cell covered by a wider item. A medkit dropped in cell 12 gives 21 there and
    // -2 in cell 13.
    std::array<int, kInventoryCellCount> CellTypes() const {
        std::array<int, kInventoryCellCount> types{};
        for (size_t k = 0; k < types.size(); ++k) {
            const InventoryCell& c = gInventoryCells[k];
            const BattleItem* item = SlotItem(*soldier_, c.section, c.column, c.row);
            types[k] = item ? (item == &gCellFillerItem ? -2 : item->Type().itemNumber) : -1;
        }
        return types;
    }

    // Null until Start has run. The unit outlives a battle, so the pointer is still used after the
    // next one starts.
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

// Opens and closes the screen twice: the first close must store and deploy, the second must change
// neither the unit count nor the soldier's tile.
TEST_F(Inventory, TheFirstCloseStoresTheLayoutAndDeploysOnce) {
    Start();
    MoveFromGround(kFragGrenade, 24);   // the last backpack cell
    MoveFromGround(kMedkit, 12);        // belt columns 2 and 3
    // Backpack slots start at cell 16, so cell 24 is slot 24 - 16 = 8.
    ASSERT_TRUE(IsItemOfType(soldier_->backpackItems[8], kFragGrenade));
    // Read before the close, because deployment moves the soldier.
    const Tile* equipmentTile = soldier_->tile;

    CloseInventory();
    EXPECT_EQ(gGame.screenState, kMapView);
    EXPECT_EQ(gGame.equipmentPhase, 0);
    EXPECT_EQ(soldier_->loadoutStored, 1);
    EXPECT_EQ(soldier_->loadoutItemTypes[24], kFragGrenade);
    // The stored arrays are indexed by cell number. Cell 8 has the carbine from hand A, and its
    // loaded magazine is kept apart in the clip array.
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

    // Must be set before CloseBattle, so that the soldier counts as a survivor.
    soldier_->returnsHome = 1;   // as the end of a battle does for survivors
    CloseBattle(0);
    ZavSiteMission(1, 0, 0, kPlane, 0);
    StartBattle(0);
    ASSERT_EQ(gGame.selectedUnit, soldier_);

    // Compares every cell, so empty and covered cells must match as well as the items.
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
    // Counted after the clip was made, so the expected drop of one is the clip being used up by
    // the loading.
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
    // Index 1 is the tank only because the close above has already deployed it; before that the
    // list holds one unit.
    for (Unit* selected : {static_cast<Unit*>(nullptr), gGame.playerUnits[1]}) {   // none, then the tank
        gGame.selectedUnit = selected;
        OpenInventory();
        EXPECT_EQ(gGame.screenState, kMapView);
    }
}

TEST_F(Inventory, ButtonsPageTheSoldiersAndFilterTheGround) {
    // Two more soldiers and the tank: paging skips the tank and wraps.
    RecruitSquad(2, 0);
    Start();
    ASSERT_EQ(gGame.playerUnitCount, 3);
    CloseInventory();   // the tank joins the list
    ASSERT_EQ(gGame.playerUnitCount, 4);
    Unit* first = gGame.playerUnits[0];
    Unit* second = gGame.playerUnits[1];
    Unit* third = gGame.playerUnits[2];
    gGame.selectedUnit = first;
    OpenInventory();
    gFrameRenderer.RenderFrame();
    // Presses one pixel inside the button's corner and releases, so the whole pen path runs rather
    // than a direct call.
    auto tap = [](int button) {
        const Button& b = gBattleControls.At(button);
        gBattleControls.OnStylusDown(static_cast<int16_t>(b.x + 1), static_cast<int16_t>(b.y + 1), 1);
        gBattleControls.OnStylusUp();
    };
    std::vector<Unit*> seen;
    for (int i = 0; i < 4; ++i) {
        tap(20);   // next
        seen.push_back(gGame.selectedUnit);
    }
    // Four steps from the first soldier: second, third, past the tank back to first, then second
    // again.
    EXPECT_EQ(seen, (std::vector<Unit*>{second, third, first, second}));
    // Each new soldier's name shows as the newest status line.
    ASSERT_GT(gGame.statusMessageCount, 0);
    EXPECT_STREQ(gGame.statusMessageTexts[static_cast<size_t>(gGame.statusMessageCount - 1)].data(),
                 second->FormatDisplayName());
    tap(19);   // previous
    EXPECT_EQ(gGame.selectedUnit, first);
    gBattleControls.OnKeyDown();   // previous soldier, as the button
    // Going back from the first soldier wraps to the end of the list and passes over the tank
    // there.
    EXPECT_EQ(gGame.selectedUnit, third);

    // The ground under the squad: the filters are exclusive and narrow the
    // strip; the strip scrolls while groups are left to show.
    gGame.selectedUnit = first;
    // Nine different types on the tile, hence at least nine groups below. A null from
    // NewBattleItem is skipped.
    for (int type : {1, 2, 4, 14, 17, 20, 21, 36, 38})
        if (BattleItem* item = NewBattleItem(gGame, type)) gGame.selectedUnit->tile->AddItem(item);
    tap(24);   // all
    const int all = gGame.groundGroupCount;
    EXPECT_GE(all, 9);
    struct Case {
        int button;
        uint8_t category;
    };
    for (const Case& c : {Case{25, kCategoryPistol}, Case{28, kCategoryRifle}, Case{26, kCategoryGrenade},
                          Case{27, kCategoryAmmunition}, Case{21, kCategoryDevice}}) {
        SCOPED_TRACE(c.button);
        tap(c.button);
        EXPECT_EQ(gGame.groundFilter, c.category);
        EXPECT_GT(gGame.groundGroupCount, 0);
        for (int i = 0; i < gGame.groundGroupCount; ++i)
            EXPECT_EQ(gGame.groundGroups[static_cast<size_t>(i)].item->Type().category, c.category);
        // Exactly the tapped filter button is lit; 29 is never tapped here and must stay off
        // throughout.
        for (int b : {21, 24, 25, 26, 27, 28, 29}) EXPECT_EQ(gBattleControls.At(b).state == kButtonOn, b == c.button) << b;
    }
    tap(24);
    // Two taps more than there are groups, to prove the scroll stops by itself. It ends with four
    // groups left to show: with 9 groups, at 5.
    for (int i = 0; i < all + 2; ++i) tap(22);   // right, as far as it goes
    EXPECT_EQ(gGame.groundScroll, all - 4);
    gBattleControls.OnKeyLeft();
    EXPECT_EQ(gGame.groundScroll, all - 5);
    for (int i = 0; i < all + 2; ++i) tap(23);
    EXPECT_EQ(gGame.groundScroll, 0);

    tap(31);   // the soldier's statistics, from the inventory
    EXPECT_EQ(gScreenState, kUnitStats);
    EXPECT_EQ(gGame.statsFromInventory, 1);
}

TEST_F(Inventory, ThePenDragsOrTakesTwoTaps) {
    Start();
    auto cellCentre = [](int cell) {
        const InventoryCell& c = gInventoryCells[static_cast<size_t>(cell)];
        return std::pair{(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
    };
    // Belt slot 0 is cell 10 and backpack slot 0 is cell 16, the two cells used below.
    BattleItem* grenade = soldier_->beltItems[0];
    ASSERT_TRUE(IsItemOfType(grenade, kFragGrenade));

    // Drag: down on the item lifts it, up over the target drops it there.
    gGame.forcenodrag = 0;
    auto [bx, by] = cellCentre(10);
    auto [px, py] = cellCentre(16);
    gBattleControls.OnStylusDown(static_cast<int16_t>(bx), static_cast<int16_t>(by), 1);
    EXPECT_EQ(soldier_->beltItems[0], nullptr);   // out of the inventory while carried
    EXPECT_EQ(gGame.carrying, 1);
    // The last argument is 1 for a fresh press and 0 for a move with the pen still down.
    gBattleControls.OnStylusDown(static_cast<int16_t>(px), static_cast<int16_t>(py), 0);
    gBattleControls.OnStylusUp();
    EXPECT_EQ(soldier_->backpackItems[0], grenade);
    EXPECT_EQ(gGame.carrying, 0);

    // Two taps: the first marks it (it stays), the second moves it.
    gGame.forcenodrag = 1;
    gBattleControls.OnStylusDown(static_cast<int16_t>(px), static_cast<int16_t>(py), 1);
    gBattleControls.OnStylusUp();
    EXPECT_EQ(soldier_->backpackItems[0], grenade);
    // In this mode carrying is 1 while the item still lies in its slot, unlike in a drag, where
    // the slot is emptied at once.
    EXPECT_EQ(gGame.carrying, 1);
    // The source is outlined while it waits.
    std::memset(gBackBuffer->GetPixels(), 0, 240 * 320 * 2);
    gFrameRenderer.RenderFrame();
    const auto* pixels = reinterpret_cast<const uint16_t*>(gBackBuffer->GetPixels());
    // Row 24, column 172, which is pixel 24 * 240 + 172 = 5932.
    EXPECT_EQ(pixels[(23 + 1) * 240 + 171 + 1], Rgb565(0, 120, 120));
    gBattleControls.OnStylusDown(static_cast<int16_t>(bx), static_cast<int16_t>(by), 1);
    gBattleControls.OnStylusUp();
    EXPECT_EQ(soldier_->beltItems[0], grenade);
    EXPECT_EQ(soldier_->backpackItems[0], nullptr);
    EXPECT_EQ(gGame.carrying, 0);
    gGame.forcenodrag = 0;
}

// Paging must cancel a move under way, in both pen modes: the grenade is back on the first
// soldier's belt, and a later press on the second soldier's backpack moves nothing.
TEST_F(Inventory, PagingWhileAnItemIsOnItsWayLeavesItWithItsSoldier) {
    RecruitSquad(1, 0);
    Start();
    Unit* first = gGame.selectedUnit;
    Unit* second = gGame.playerUnits[1];
    BattleItem* grenade = first->beltItems[0];
    ASSERT_TRUE(IsItemOfType(grenade, kFragGrenade));
    const InventoryCell& belt = gInventoryCells[10];
    const InventoryCell& pack = gInventoryCells[16];
    for (uint8_t twoTaps : {0, 1}) {
        // Cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(twoTaps));
        gGame.forcenodrag = twoTaps;
        // The first pass ends on the second soldier, so the selection is put back.
        gGame.selectedUnit = first;
        gBattleControls.OnStylusDown(static_cast<int16_t>(belt.x0 + 2), static_cast<int16_t>(belt.y0 + 2), 1);
        // With two taps the pen is up when the soldier changes; in a drag it is still down.
        if (twoTaps) gBattleControls.OnStylusUp();
        gBattleControls.OnKeyUp();   // the next soldier
        ASSERT_EQ(gGame.selectedUnit, second);
        EXPECT_EQ(first->beltItems[0], grenade);
        gBattleControls.OnStylusDown(static_cast<int16_t>(pack.x0 + 2), static_cast<int16_t>(pack.y0 + 2), 1);
        gBattleControls.OnStylusUp();
        EXPECT_EQ(first->beltItems[0], grenade);
        EXPECT_NE(second->backpackItems[0], grenade);
    }
    gGame.forcenodrag = 0;
}

}  // namespace
