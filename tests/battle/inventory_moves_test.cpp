// Moving items in a soldier's inventory on a demo battle: which cells take
// what, what each move costs, loading and unloading, the ground strip.
#include "battle/inventory_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_item.h"
#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/inventory_cell.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/inventory.h"
#include "host/headless/headless.h"
#include "platform/sound.h"
#include "tests/support/battle_fixture.h"

namespace {

using namespace battletest;

// Demo item types.
constexpr int kSidearm = 1;          // one-handed, 1 x 2, magazine 36
constexpr int kCarbine = 4;          // two-handed, 1 x 3, magazine 38
constexpr int kFragGrenade = 17;
constexpr int kMedkit = 21;          // 2 x 1
constexpr int kSidearmMagazine = 36;
constexpr int kCarbineMagazine = 38;

// Cells by their place in the table.
constexpr int kUpperLeft0 = 0;
// The second cell of the same upper pocket. A medkit is two cells wide, so it fits when its left
// cell lands on the first cell and is refused when it lands here.
constexpr int kUpperLeft1 = 1;
constexpr int kLowerLeft0 = 4;
constexpr int kHandACell = 8;
constexpr int kHandBCell = 9;
// Cell numbers run on through the table while the unit's arrays start at zero: 10 is beltItems[0],
// 16 is backpackItems[0] and 20 is backpackItems[4]. The tests use both forms for the same place.
constexpr int kBelt0 = 10;
constexpr int kBackpack0 = 16;
constexpr int kBackpack4 = 20;
constexpr int kGround = -1;

// Builds a landed squad and moves items for its selected soldier. Put writes items straight into
// place as the starting position, then Lift and DropOn or DropAt send them through the game's own
// pick, lift and drop calls, so the rules and costs under test apply to that second half alone.
// At, OnTile and Played read the outcome back.
class InventoryMoves : public BattleFixture {
protected:
    // The order matters: the squad needs the base and craft, and the battle needs the mission. The
    // soldier's tile is checked last because Put, OnTile and the ground moves all go through it.
    void SetUp() override {
        BattleFixture::SetUp();
        AddBase(0);
        AddCraft(0);
        RecruitSquad(1, 0);
        ZavSiteMission(1, 0, 0, kPlane, 0);
        StartBattle(0);
        ASSERT_NE(gGame.selectedUnit, nullptr);
        CloseInventory();   // deployed: the moves cost time from now on
        u_ = gGame.selectedUnit;
        ASSERT_NE(u_->tile, nullptr);
    }

    // Nothing carried; the belt's two missing cells keep their filler.
    void Empty() {
        // This clears the cells alone. The items stay in the game's item list, so battleItemCount
        // does not drop here.
        u_->handA = nullptr;
        u_->handB = nullptr;
        for (UnitPocket& p : u_->pockets) p.items = {};
        u_->beltItems = {};
        u_->beltItems[kMissingBeltCell1] = &gCellFillerItem;
        u_->beltItems[kMissingBeltCell2] = &gCellFillerItem;
        u_->backpackItems = {};
    }

    // The rounds are stored in one byte, so callers stay within 0 to 255; the grenades and medkits
    // here are given 255. A failed creation marks the test as failed and still returns nullptr.
    BattleItem* Make(int type, int rounds) {
        BattleItem* item = NewBattleItem(gGame, type);
        EXPECT_NE(item, nullptr);
        if (item) item->rounds = static_cast<uint8_t>(rounds);
        return item;
    }

    void Put(BattleItem* item, int cell) {
        // The ground is -1 and no index into the cell table, so it has to be handled before the
        // cast to size_t below.
        if (cell == kGround) {
            u_->tile->AddItem(item);
            return;
        }
        const InventoryCell& c = gInventoryCells[static_cast<size_t>(cell)];
        WriteIntoCells(*u_, c.section, c.column, c.row, item);
    }

    // Picks up whatever shows at the cell (or the first ground column) and
    // lifts it, as a pen touch in drag mode does.
    void Lift(int cell) {
        // Put changes the tile without going through the strip, so the ground list has to be
        // rebuilt before a pick can find what was just laid down.
        gGame.BuildGroundList();
        if (cell == kGround) {
            ASSERT_TRUE(PickInventoryItemAt(kGroundStripX0 + 5, kGroundStripY0 + 5));
        } else {
            const InventoryCell& c = gInventoryCells[static_cast<size_t>(cell)];
            // A failed assertion leaves this helper at once, so nothing is lifted after a pick
            // that found nothing, but the calling test carries on.
            ASSERT_TRUE(PickInventoryItemAt(c.x0 + 2, c.y0 + 2));
        }
        LiftInventoryItem();
    }

    // Drops so that the top-left cell of the carried item lands at (x, y).
    void DropAt(int x, int y) { DropCarriedItemAt(x - gGame.dragOffsetX - 10, y - gGame.dragOffsetY - 10); }
    // Aims two units inside the cell's top-left corner, clear of its border. DropAt then takes off
    // the drag offset and a further 10, so callers can think in terms of where the item's first
    // cell lands.
    void DropOn(int cell) {
        const InventoryCell& c = gInventoryCells[static_cast<size_t>(cell)];
        DropAt(c.x0 + 2, c.y0 + 2);
    }

    // What the cell shows, with a covered cell leading to its anchor.
    BattleItem* At(int cell) {
        const InventoryCell& c = gInventoryCells[static_cast<size_t>(cell)];
        // Column and row are copied because AnchoredItem takes their addresses; the shared cell
        // table must stay as it is.
        int32_t column = c.column;
        int32_t row = c.row;
        return AnchoredItem(*u_, c.section, &column, &row);
    }

    // Returns a copy of the tile's linked list in list order. Callers can therefore remove items
    // while looping over the result without following a next pointer that the removal has changed.
    std::vector<BattleItem*> OnTile() {
        std::vector<BattleItem*> items;
        for (BattleItem* i = u_->tile->firstItem; i; i = i->next) items.push_back(i);
        return items;
    }

    // How often effect n was played so far.
    int Played(int n) {
        // The headless log keeps adding up, so tests take this count before and after a move and
        // compare the difference.
        int count = 0;
        for (int handle : host::headless::Sound().played) count += handle == gSamples[static_cast<size_t>(n)];
        return count;
    }

    Unit* u_ = nullptr;
};

struct Held {
    int type;
    int cell;
    int rounds;
};

// One row of the table test: the starting position, one move, and the full state expected
// afterwards. A refused move expects the source cell and the untouched time units.
struct DropCase {
    const char* name;
    std::vector<Held> before;   // already in the inventory
    Held carried;               // where it is lifted from
    int target;                 // cell
    int timeUnits;
    bool equipment;
    int landsIn;                // where the carried item ends (its source when refused)
    int timeUnitsAfter;
    int dialog;                 // text shown, 0 = none
};

TEST_F(InventoryMoves, DropsIntoCellsFollowTheSectionsAndCosts) {
    // The time values sit on the edges. With 4 units a grenade goes from belt to upper pocket and
    // leaves 0, while the lower pocket costs more and is refused with a text. A belt item to a
    // hand costs 6 (50 to 44), so a clip with 5 units left is refused. Refusals for shape or a
    // wrong clip expect no text.
    const std::vector<DropCase> cases = {
        {"two wide into a pocket's first cell", {}, {kMedkit, kGround, 255}, kUpperLeft0, 50, false, kUpperLeft0, 46, 0},
        {"two wide into a pocket's second cell", {}, {kMedkit, kGround, 255}, kUpperLeft1, 50, false, kGround, 50, 0},
        {"two wide beside a busy cell", {{kFragGrenade, kUpperLeft1, 255}}, {kMedkit, kGround, 255}, kUpperLeft0, 50,
         false, kGround, 50, 0},
        {"two high into a pocket", {}, {kSidearm, kGround, 0}, kLowerLeft0, 50, false, kGround, 50, 0},
        {"within the backpack", {}, {kFragGrenade, kBackpack4, 255}, kBackpack0, 50, false, kBackpack0, 50, 0},
        {"backpack to belt", {}, {kFragGrenade, kBackpack4, 255}, kBelt0, 50, false, kBelt0, 43, 0},
        {"four units to an upper pocket", {}, {kFragGrenade, kBelt0, 255}, kUpperLeft0, 4, false, kUpperLeft0, 0, 0},
        {"four units to a lower pocket", {}, {kFragGrenade, kBelt0, 255}, kLowerLeft0, 4, false, kBelt0, 4,
         kTextNotEnoughTime},
        {"the equipment phase is free", {}, {kFragGrenade, kBelt0, 255}, kLowerLeft0, 0, true, kLowerLeft0, 0, 0},
        {"a grenade beside a two-handed weapon", {{kCarbine, kHandACell, 20}}, {kFragGrenade, kBelt0, 255},
         kHandBCell, 50, false, kHandBCell, 44, 0},
        {"a pistol beside a two-handed weapon", {{kCarbine, kHandACell, 20}}, {kSidearm, kBackpack0, 12}, kHandBCell,
         50, false, kBackpack0, 50, 0},
        {"a clip on a loaded weapon", {{kCarbine, kHandACell, 20}}, {kCarbineMagazine, kBelt0, 20}, kHandACell, 50,
         false, kBelt0, 50, kTextStillLoaded},
        {"a clip on a two-handed weapon, other hand busy", {{kCarbine, kHandACell, 0}, {kFragGrenade, kHandBCell, 255}},
         {kCarbineMagazine, kBelt0, 20}, kHandACell, 50, false, kBelt0, 50, kTextOtherHandBusy},
        {"a clip the weapon does not take", {{kCarbine, kHandACell, 0}}, {kSidearmMagazine, kBelt0, 12}, kHandACell,
         50, false, kBelt0, 50, 0},
        {"a clip with five units left", {{kCarbine, kHandACell, 0}}, {kCarbineMagazine, kBelt0, 20}, kHandACell, 5,
         false, kBelt0, 5, kTextNotEnoughTime},
        {"an item on a held item", {{kSidearm, kHandACell, 12}}, {kFragGrenade, kBelt0, 255}, kHandACell, 50, false,
         kBelt0, 50, 0},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        Empty();
        // Cases share one soldier and one tile, so leftovers from the case before must go; the
        // ground check further down expects the carried item and nothing else.
        for (BattleItem* i : OnTile()) u_->tile->RemoveItem(i);
        gGame.messageDialog.open = 0;
        gGame.equipmentPhase = c.equipment ? 1 : 0;
        for (const Held& h : c.before) Put(Make(h.type, h.rounds), h.cell);
        BattleItem* carried = Make(c.carried.type, c.carried.rounds);
        Put(carried, c.carried.cell);
        // Set after the items are in place and right before the move, so the difference read later
        // is the cost of this move alone.
        u_->timeUnits = static_cast<uint16_t>(c.timeUnits);
        const int placedBefore = Played(kSoundItemPlaced);

        Lift(c.carried.cell);
        DropOn(c.target);

        if (c.landsIn == kGround) {
            EXPECT_EQ(OnTile(), std::vector<BattleItem*>{carried});
        } else {
            EXPECT_EQ(At(c.landsIn), carried);
        }
        EXPECT_EQ(u_->timeUnits, c.timeUnitsAfter);
        EXPECT_EQ(gGame.messageDialog.open, c.dialog != 0);
        // The text number is compared just for cases that open a dialog, since the reset above
        // clears the open flag and not the text of an earlier case.
        if (c.dialog != 0) {
            EXPECT_EQ(gGame.messageDialog.textId, c.dialog);
        }
        // The placing sound belongs to a successful drop. A medkit refused by the pocket's second
        // cell ends on the ground, which is not its target, so 0 new sounds are expected.
        EXPECT_EQ(Played(kSoundItemPlaced) - placedBefore, c.landsIn == c.target ? 1 : 0);
        // The clip that stayed out is whole: its type and rounds read as
        // before (the sanitizers see a freed one).
        EXPECT_EQ(carried->rounds, c.carried.rounds);
    }
    gGame.equipmentPhase = 0;
}

TEST_F(InventoryMoves, AClipDroppedOnAnEmptyWeaponLoadsIt) {
    BattleItem* weapon = Make(kCarbine, 0);
    Put(weapon, kHandACell);
    BattleItem* clip = Make(kCarbineMagazine, 17);
    Put(clip, kBelt0);
    // Deleting an item moves the list's last entry into the gap. With the grenade behind the clip,
    // that move can be seen; were the clip last, the list would simply get shorter.
    BattleItem* last = Make(kFragGrenade, 255);   // the list's last entry
    Put(last, kBackpack0);
    const int count = gGame.battleItemCount;
    // The index is looked up rather than assumed, and before the drop, because the clip no longer
    // exists as an item once it is loaded.
    int clipIndex = -1;
    for (int i = 0; i < count; ++i)
        if (gGame.battleItems[static_cast<size_t>(i)] == clip) clipIndex = i;
    ASSERT_GE(clipIndex, 0);
    u_->timeUnits = 30;
    const int loadedBefore = Played(kSoundClipLoaded);

    Lift(kBelt0);
    DropOn(kHandACell);

    EXPECT_EQ(weapon->rounds, 17);
    // The weapon remembers the clip by its type number, 38, and not by a pointer, which is why the
    // clip item itself can be deleted.
    EXPECT_EQ(weapon->loadedClip, kCarbineMagazine);
    // Loading costs the same 6 units as moving a belt item to a hand: 30 - 6 = 24.
    EXPECT_EQ(u_->timeUnits, 24);
    EXPECT_EQ(Played(kSoundClipLoaded) - loadedBefore, 1);
    EXPECT_EQ(gGame.battleItemCount, count - 1);
    EXPECT_EQ(gGame.battleItems[static_cast<size_t>(clipIndex)], last);
    EXPECT_EQ(gGame.carriedItem, nullptr);
    EXPECT_EQ(u_->beltItems[0], nullptr);
    EXPECT_EQ(u_->handA, weapon);
}

TEST_F(InventoryMoves, AnItemDroppedOverTwoHolesFallsToTheFirstFloor) {
    const int x = u_->tile->x;
    const int y = u_->tile->y;
    // Finds some tile with a floor whose part can be borrowed, so the test does not depend on what
    // the map has at the soldier's position.
    Tile* floored = nullptr;
    for (int level = 0; level < 4 && !floored; ++level)
        for (int ty = 0; ty < gGame.MapRows() && !floored; ++ty)
            for (int tx = 0; tx < gGame.MapColumns() && !floored; ++tx)
                if (Tile* t = gGame.TileAt(tx, ty, level); t && t->TestPart(kTestHasFloor)) floored = t;
    ASSERT_NE(floored, nullptr);
    // Opens levels 3 and 2 and closes level 1. An item let go at level 3 then falls through two
    // holes and must stop at 1, not go on to 0.
    for (int level : {3, 2}) gGame.TileAt(x, y, level)->parts[kSlotFloor] = nullptr;
    gGame.TileAt(x, y, 1)->parts[kSlotFloor] = floored->Floor();
    u_->PlaceOnTiles(x, y, 3);
    BattleItem* grenade = Make(kFragGrenade, 255);
    Put(grenade, kBelt0);
    u_->timeUnits = 10;

    Lift(kBelt0);
    DropAt(kGroundStripX0 + 40, kGroundStripY0 + 10);

    const Tile* landed = gGame.TileAt(x, y, 1);
    EXPECT_EQ(landed->firstItem, grenade);
    EXPECT_EQ(gGame.TileAt(x, y, 3)->firstItem, nullptr);
    EXPECT_EQ(u_->timeUnits, 10 - kGroundDropCost);
    EXPECT_EQ(u_->beltItems[0], nullptr);
}

TEST_F(InventoryMoves, TheGroundStripGroupsFiltersAndSorts) {
    ItemType* hidden = gGame.FindItemType(kMedkit);
    ASSERT_NE(hidden, nullptr);
    hidden->itemKind = kItemKindHidden;
    std::vector<BattleItem*> magazines;
    // The fullest magazine is the middle one, so picking the first or the last of the group would
    // fail the check below.
    for (int rounds : {5, 12, 7}) magazines.push_back(Make(kSidearmMagazine, rounds));
    for (BattleItem* m : magazines) Put(m, kGround);
    Put(Make(kFragGrenade, 255), kGround);
    Put(Make(kCarbine, 20), kGround);
    Put(Make(kMedkit, 255), kGround);

    struct Case {
        uint8_t filter;
        std::vector<std::pair<int, int>> groups;   // item number, count
    };
    // The expected order is by item number, 4, 17, 36, though the magazines were laid down first.
    // The hidden medkit is in none of the lists.
    for (const Case& c : {Case{kGroundFilterAll, {{kCarbine, 1}, {kFragGrenade, 1}, {kSidearmMagazine, 3}}},
                          Case{kCategoryAmmunition, {{kSidearmMagazine, 3}}}, Case{kCategoryGrenade, {{kFragGrenade, 1}}},
                          Case{kCategoryDevice, {}}}) {
        SCOPED_TRACE(static_cast<int>(c.filter));
        gGame.groundFilter = c.filter;
        gGame.BuildGroundList();
        std::vector<std::pair<int, int>> groups;
        for (int i = 0; i < gGame.groundGroupCount; ++i) {
            const GroundGroup& g = gGame.groundGroups[static_cast<size_t>(i)];
            groups.push_back({g.item->Type().itemNumber, g.count});
            // The magazine shown is the fullest one.
            if (g.item->Type().itemNumber == kSidearmMagazine) {
                EXPECT_EQ(g.item, magazines[1]);
            }
        }
        EXPECT_EQ(groups, c.groups);
    }
    // The strip shows groups from the scroll on: its first column is the
    // grenade once scrolled by one.
    gGame.groundFilter = kGroundFilterAll;
    gGame.BuildGroundList();
    gGame.groundScroll = 1;
    // The strip's bottom edge still counts as inside.
    ASSERT_TRUE(PickInventoryItemAt(kGroundStripX0 + 1, kGroundStripY1));
    EXPECT_EQ(gGame.carriedItem->Type().itemNumber, kFragGrenade);
    // Three groups scrolled by one leave two columns, grenade and magazines, so the third column
    // is empty and the pick must fail.
    EXPECT_FALSE(PickInventoryItemAt(kGroundStripX0 + 2 * kGroundColumnWidth, kGroundStripY0));
}

TEST_F(InventoryMoves, UnloadingTakesTheRoundsOutAsANewClip) {
    struct Case {
        int rounds;
        uint16_t clipType;
        bool fillTable;
        bool unloads;
    };
    // Rounds of 1 and 254 are the outer values that unload; 0 is empty and 255 stands for no
    // ammunition to take out. The last two cases refuse because the clip type 9999 does not exist
    // or because the item list has no room for a new clip.
    for (const Case& c : {Case{1, kCarbineMagazine, false, true}, Case{254, kCarbineMagazine, false, true},
                          Case{0, kCarbineMagazine, false, false}, Case{255, kCarbineMagazine, false, false},
                          Case{20, 9999, false, false}, Case{20, kCarbineMagazine, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.rounds << " rounds, clip " << c.clipType << (c.fillTable ? ", full" : ""));
        Empty();
        BattleItem* weapon = Make(kCarbine, c.rounds);
        weapon->loadedClip = c.clipType;
        Put(weapon, kBackpack0);
        while (c.fillTable && gGame.battleItemCount < kMaxBattleItems) Make(kFragGrenade, 255);
        // Read after the list may have been filled, as the new clip is expected at exactly this
        // index.
        const int count = gGame.battleItemCount;
        u_->timeUnits = 20;

        Lift(kBackpack0);
        DropAt(kUnloadX0, kUnloadY1);

        if (c.unloads) {
            EXPECT_EQ(u_->handB, weapon);
            ASSERT_NE(u_->handA, nullptr);
            EXPECT_TRUE(IsItemOfType(u_->handA, kCarbineMagazine));
            EXPECT_EQ(u_->handA->rounds, c.rounds);
            EXPECT_EQ(weapon->rounds, 0);
            EXPECT_EQ(gGame.battleItems[static_cast<size_t>(count)], u_->handA);
            EXPECT_EQ(gGame.battleItemCount, count + 1);
            // The unloading cost is the whole price; the weapon's way from the backpack to the
            // hand adds nothing.
            EXPECT_EQ(u_->timeUnits, 20 - kUnloadCost);
        } else {
            // A refusal must leave no half-done state: weapon back in its cell, both hands empty,
            // rounds, list and time as before.
            EXPECT_EQ(u_->backpackItems[0], weapon);
            EXPECT_EQ(u_->handA, nullptr);
            EXPECT_EQ(u_->handB, nullptr);
            EXPECT_EQ(weapon->rounds, c.rounds);
            EXPECT_EQ(gGame.battleItemCount, count);
            EXPECT_EQ(u_->timeUnits, 20);
        }
        while (gGame.battleItemCount > 0) DeleteBattleItem(gGame, gGame.battleItems[static_cast<size_t>(gGame.battleItemCount - 1)]);
    }
}

TEST_F(InventoryMoves, ADropBetweenCellsReturnsTheItem) {
    BattleItem* grenade = Make(kFragGrenade, 255);
    Put(grenade, kBackpack4);
    u_->timeUnits = 50;
    Lift(kBackpack4);
    // Lifting empties the cell at once, so finding the grenade there after the drop proves it was
    // put back.
    EXPECT_EQ(u_->backpackItems[4], nullptr);
    DropAt(100, 230);   // between the cells and above the ground strip
    EXPECT_EQ(u_->backpackItems[4], grenade);
    EXPECT_EQ(u_->timeUnits, 50);
}

TEST_F(InventoryMoves, ItemsOfSizeZeroCoverTheirOwnCell) {
    ItemType* type = gGame.FindItemType(kFragGrenade);
    // With no width or height, a check that walks the item's cells would visit none and take the
    // full cell for free. The item must still count as one cell.
    type->width = 0;
    type->height = 0;
    Put(Make(kFragGrenade, 255), kBackpack0);
    BattleItem* second = Make(kFragGrenade, 255);
    Put(second, kGround);
    // Moves are free in this phase, so the refusal can't come from a lack of time units.
    gGame.equipmentPhase = 1;
    Lift(kGround);
    DropOn(kBackpack0);
    EXPECT_NE(u_->backpackItems[0], second);
    EXPECT_EQ(OnTile(), std::vector<BattleItem*>{second});
    gGame.equipmentPhase = 0;
}

}  // namespace
