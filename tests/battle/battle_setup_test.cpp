// Battles set up from the mission parameters on the demo data and closed
// again: the squad on its seats or nodes, the aliens by mission, the
// equipment from the stores, the timers, and what the close leaves of the
// campaign.
#include "battle/battle_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "bases/bases.h"
#include "bases/craft.h"
#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/loft_data.h"
#include "battle/route_table.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/inventory.h"
#include "battleui/screen_state.h"
#include "game/startup.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/random.h"
#include "platform/timers.h"
#include "tests/support/battle_fixture.h"
#include "tools/datakit/archive_file.h"
#include "tools/datakit/demo_battle.h"
#include "tools/datakit/demo_items.h"
#include "world/alien_activity.h"
#include "world/game_clock.h"

namespace {

using namespace battletest;

using Position = std::tuple<int, int, int>;   // x, y, level

// A unit off the map gives -1 for all three, which equals no real tile, so a comparison fails with
// readable numbers instead of following a null pointer. For a tank this is the corner with the
// lowest x and y of its four tiles.
Position At(const Unit* u) {
    if (!u->tile) return {-1, -1, -1};
    return {u->tile->x, u->tile->y, u->tile->level};
}

// A position within the landed craft's block.
Position InCraft(int x, int y, int level = 1) {
    // Blocks are 10 tiles wide. With the craft at block (2, 3), seat (4, 13) is tile (24, 43) on
    // level 1. A y above 9 is valid, because the craft reaches over more than one block.
    return {10 * gGame.craftBlockX + x, 10 * gGame.craftBlockY + y, level};
}

// Where the equipment lies before the squad deploys: tile (0, 0, 0) without a landed craft,
// otherwise the first seat of that craft, as listed in the seat order test. Call it after
// StartBattle, when the craft has its block.
Tile* EquipmentTile() {
    if (gGame.landedCraftType == 0) return gGame.TileAt(0, 0, 0);
    auto [x, y, level] = InCraft(gGame.landedCraftType == kVeldrake ? 6 : 4, gGame.landedCraftType == kVeldrake ? 4 : 9);
    return gGame.TileAt(x, y, level);
}

// Follows the chain of items on a tile from the first one. A null tile gives an empty list. Tests
// that do not care about the order of the pile put the result into a multiset.
std::vector<BattleItem*> ItemsOn(const Tile* t) {
    std::vector<BattleItem*> items;
    for (BattleItem* i = t ? t->firstItem : nullptr; i; i = i->next) items.push_back(i);
    return items;
}

// Finds the number of an item's type by comparing pointers with the type table. Both a null item
// and a type outside the table give -1, so an empty hand shows up as a failed comparison and not
// as a crash.
int TypeOf(const BattleItem* item) {
    if (!item) return -1;
    for (int n = 0; n < gGame.itemTypeCount; ++n)
        if (gGame.itemTypes[static_cast<size_t>(n)] == item->itemType) return n;
    return -1;
}

std::vector<Unit*> Aliens() { return {gGame.alienUnits.begin(), gGame.alienUnits.begin() + gGame.alienCount}; }
// The aliens of the battle in the order they were made, those the crash
// took out of play among them.
std::vector<Unit*> AliensMade() {
    // Walks the list of all units, which keeps the order of creation, and takes those that are in
    // play as aliens or on the down list. Dead soldiers are on the down list as well, so call this
    // before any soldier dies. Aliens waiting in the reserve are not included.
    std::vector<Unit*> out;
    for (int i = 0; i < gGame.unitCount; ++i) {
        Unit* u = gGame.allUnits[static_cast<size_t>(i)];
        const bool listed = std::find(gGame.alienUnits.begin(), gGame.alienUnits.begin() + gGame.alienCount, u) !=
                            gGame.alienUnits.begin() + gGame.alienCount;
        const bool down = std::find(gGame.downUnits.begin(), gGame.downUnits.begin() + gGame.downCount, u) !=
                          gGame.downUnits.begin() + gGame.downCount;
        if (listed || down) out.push_back(u);
    }
    return out;
}
std::vector<Unit*> Reserve() { return {gGame.reserveAliens.begin(), gGame.reserveAliens.begin() + gGame.reserveCount}; }

// Gives the first route node on the unit's exact tile and level, or null when there is none or the
// unit is off the map. Slots of the table may be empty and are skipped. Needs a running battle,
// since the route table goes away with the close.
const RouteNode* NodeUnder(const Unit* u) {
    for (int i = 0; u->tile && i < gRouteTable->nodeCount; ++i) {
        const RouteNode* n = gRouteTable->Node(i);
        if (n && n->x == u->tile->x && n->y == u->tile->y && n->level == u->tile->level) return n;
    }
    return nullptr;
}

// What the end of battle does to a unit that dies: out of play, on the
// down list.
void DiesInBattle(Unit* u) {
    GameObject& g = gGame;
    // std::remove moves the later units forward and keeps their order; the slot left over at the
    // end is cleared. Of seven units, taking out the second moves the last five forward one place
    // and empties slot 6. The unit must be in the list, or the write goes one past its last entry.
    auto end = std::remove(g.playerUnits.begin(), g.playerUnits.begin() + g.playerUnitCount, u);
    *end = nullptr;
    g.playerUnitCount--;
    // The unit stays in the list of all units. Whether it leaves the roster is decided by
    // CloseBattle, which is what the tests look at.
    g.downUnits[static_cast<size_t>(g.downCount++)] = u;
    u->side = kSideOutOfPlay;
    u->health = 0;
}

// Counts what lies on the tiles of all four levels. Items carried by units are not seen, so tests
// that need a total add those themselves.
int CountOnMap(int type) {
    int n = 0;
    for (int level = 0; level < 4; ++level)
        for (int y = 0; y < gGame.MapRows(); ++y)
            for (int x = 0; x < gGame.MapColumns(); ++x)
                for (const BattleItem* item : ItemsOn(gGame.TileAt(x, y, level))) n += TypeOf(item) == type;
    return n;
}

// Looks for an id and not for a pointer, because CloseBattle may have freed the unit the test once
// knew.
bool InRoster(int32_t id) {
    for (int i = 0; i < gGame.unitCount; ++i)
        if (gGame.allUnits[static_cast<size_t>(i)]->id == id) return true;
    return false;
}

// A base whose access lift is in the middle, with a stores facility east
// of it and a quarters facility below.
std::array<uint8_t, 36> SmallBase() {
    // Six rows of six blocks, indexed by row times 6 plus column. Entry 2 * 6 + 3 is block (3, 2),
    // whose tiles start at (30, 20); the test of the stores looks for its items there.
    std::array<uint8_t, 36> layout{};
    layout.fill(kDefenceBlockEmpty);
    layout[2 * 6 + 2] = 0;
    layout[2 * 6 + 3] = 7;
    layout[3 * 6 + 2] = 1;
    return layout;
}

using BattleSetup = BattleFixture;

// -------------------------------------------------------------- seats --

TEST_F(BattleSetup, PlaneTakesTwoTanksAndSixSoldiersOnTheRemainingSeats) {
    AddBase(0);
    Craft* craft = AddCraft(0);
    craft->tankAmmo[0] = 60;
    const std::vector<Unit*> squad = RecruitSquad(6, 0);
    SetCraftStock(31, 0, 2);
    ZavSiteMission(2, 0, 0, kPlane, 0);
    StartBattle(0);
    // StartBattle lists the soldiers alone and opens the equipment phase. The tanks join in
    // DeployMissionUnits, which brings the count from six to eight, so anything about seats has to
    // be checked after that call.
    ASSERT_EQ(gGame.playerUnitCount, 6);
    EXPECT_EQ(gGame.equipmentPhase, 1);
    DeployMissionUnits();

    ASSERT_EQ(gGame.playerUnitCount, 8);
    // The plane has fourteen seats, two in each row from y 9 to 15. Two tanks of 2 x 2 tiles cover
    // the rows 9 to 12, the first eight seats, and the soldiers get the six that remain from (4,
    // 13) on.
    const std::vector<Position> seats = {InCraft(4, 13), InCraft(5, 13), InCraft(4, 14),
                                         InCraft(5, 14), InCraft(4, 15), InCraft(5, 15)};
    for (size_t i = 0; i < squad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gGame.playerUnits[i], squad[i]);
        EXPECT_EQ(At(squad[i]), seats[i]);
        EXPECT_EQ(squad[i]->facing, 0);
    }
    const std::vector<Position> tanks = {InCraft(4, 9), InCraft(4, 11)};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Unit* tank = gGame.playerUnits[6 + i];
        EXPECT_EQ(tank->unitType, kUnitTankGun);
        EXPECT_EQ(At(tank), tanks[i]);
        auto [x, y, level] = tanks[i];
        // A tank covers the seats of its 2 x 2 tiles.
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            EXPECT_EQ(gGame.TileAt(x + dx, y + dy, level)->occupant, tank);
        ASSERT_NE(tank->handA, nullptr);
        // Both hands hold the same item, so it must be freed and counted once.
        EXPECT_EQ(tank->handA, tank->handB);
        EXPECT_EQ(TypeOf(tank->handA), 31);
        EXPECT_EQ(tank->handA->loadedClip, 31);
        // The craft's 60 rounds are shared between the two tanks, 30 each.
        EXPECT_EQ(tank->handA->rounds, 30);
        EXPECT_EQ(tank->maxTimeUnits, 70);
        EXPECT_EQ(tank->timeUnits, 70);
        EXPECT_EQ(tank->health, 90);
        EXPECT_EQ(tank->armour, 40);
        EXPECT_STREQ(tank->name.data(), gGame.itemTypes[31]->name.data());
    }
    EXPECT_EQ(gGame.seatsUsed, 2);
    EXPECT_EQ(gGame.selectedUnit, squad[0]);
}

TEST_F(BattleSetup, EveryCraftSeatsItsSquadInSeatOrderWithItsFacings) {
    struct Seat { int x, y, facing; };
    // The plane's list has 14 seats, the Veldrake's 12 and the Tormask's 26. The order matters as
    // much as the places: soldier number i is expected on seat number i.
    std::vector<Seat> plane;
    for (int y = 9; y <= 15; ++y)
        for (int x = 4; x <= 5; ++x) plane.push_back({x, y, 0});
    const std::vector<Seat> veldrake = {{6, 4, 2}, {6, 5, 2}, {6, 6, 2}, {7, 3, 4}, {8, 3, 4}, {9, 3, 4},
                                        {10, 4, 6}, {10, 5, 6}, {10, 6, 6}, {7, 7, 0}, {8, 7, 0}, {9, 7, 0}};
    std::vector<Seat> tormask = {{4, 9, 0}, {5, 9, 0}};
    for (int y = 10; y <= 14; ++y)
        for (int x = 3; x <= 6; ++x) tormask.push_back({x, y, 0});
    for (Seat s : {Seat{4, 15, 0}, Seat{5, 15, 0}, Seat{4, 16, 0}, Seat{5, 16, 0}}) tormask.push_back(s);

    for (auto [type, seats] : {std::pair{kPlane, plane}, std::pair{kVeldrake, veldrake}, std::pair{kTormask, tormask}}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The pattern for running several battles in one test: close for good, which frees units,
        // craft and base records, then set the count of bases to zero separately, and only then
        // add a base and a craft again. Without it the second round would start with the soldiers
        // and craft of the first.
        CloseBattle(1);
        gBases.baseCount = 0;
        AddBase(0);
        AddCraft(0);
        // One soldier more than there are seats.
        const std::vector<Unit*> squad = RecruitSquad(static_cast<int>(seats.size()) + 1, 0);
        ZavSiteMission(1, 0, 0, type, 0);
        StartBattle(0);
        DeployMissionUnits();
        for (size_t i = 0; i < seats.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(At(squad[i]), InCraft(seats[i].x, seats[i].y));
            EXPECT_EQ(squad[i]->facing, seats[i].facing);
            // Every seat is lit for good.
            auto [x, y, level] = InCraft(seats[i].x, seats[i].y);
            EXPECT_EQ(gGame.TileAt(x, y, level)->LightSourceTurns(), kLightSourceForever);
        }
        // The one soldier without a seat is not left out of the battle but stands at (1, 1) on the
        // ground level.
        EXPECT_EQ(At(squad.back()), (Position{1, 1, 0}));
    }
}

TEST_F(BattleSetup, TanksBeyondTheCraftsPositionsOrTheListStayBehind) {
    // Two limits are tried. The craft has places for a number of tanks: three in the plane, four
    // in the Tormask and none in the Veldrake. The side's list has thirty entries: with 29
    // soldiers there is room for one tank, although three are aboard and the plane could place
    // them.
    struct Case { uint8_t craftType; int soldiers; int tanksAboard; int tanksDeployed; };
    for (const Case& c : {Case{kPlane, 2, 4, 3}, Case{kTormask, 2, 5, 4}, Case{kVeldrake, 2, 2, 0},
                          Case{kPlane, 29, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << "craft " << int(c.craftType) << " soldiers " << c.soldiers);
        CloseBattle(1);
        gBases.baseCount = 0;
        AddBase(0);
        AddCraft(0);
        RecruitSquad(c.soldiers, 0);
        SetCraftStock(32, 0, c.tanksAboard);
        ZavSiteMission(1, 0, 0, c.craftType, 0);
        StartBattle(0);
        DeployMissionUnits();
        EXPECT_EQ(gGame.playerUnitCount, c.soldiers + c.tanksDeployed);
        EXPECT_LE(gGame.playerUnitCount, kMaxSideUnits);
        int tanks = 0;
        for (int i = 0; i < gGame.playerUnitCount; ++i) tanks += gGame.playerUnits[static_cast<size_t>(i)]->unitType == kUnitTankRockets;
        EXPECT_EQ(tanks, c.tanksDeployed);
    }
}

// The first thirty of the roster join in their order. The five beyond them stay on the roster but
// get no tile.
TEST_F(BattleSetup, ThirtySoldiersAtMostJoinTheSquad) {
    AddBase(0);
    AddCraft(0);
    const std::vector<Unit*> all = RecruitSquad(35, 0);
    ZavSiteMission(1, 0, 0, kTormask, 0);
    StartBattle(0);
    EXPECT_EQ(gGame.playerUnitCount, kMaxSideUnits);
    for (int i = 0; i < kMaxSideUnits; ++i) EXPECT_EQ(gGame.playerUnits[static_cast<size_t>(i)], all[static_cast<size_t>(i)]);
    for (size_t i = kMaxSideUnits; i < all.size(); ++i) EXPECT_EQ(all[i]->tile, nullptr);
}

TEST_F(BattleSetup, TankAmmunitionIsSharedWithTheRemainderToTheLast) {
    // Five tanks need a battle without a craft: a base defence, which takes
    // the ammunition of the mission craft.
    AddBase(0);
    Craft* craft = AddCraft(0);
    // The ammunition slot is not the item number minus 31, which would be 4 here. Slot 0 goes with
    // item 31, as the test of the plane shows, and slot 3 with item 35.
    craft->tankAmmo[3] = 12;   // item 35
    SetBaseStock(35, 0, 3);
    // Together with the three tanks in the base stock this makes five of item 35. Twelve rounds
    // shared by five are 2 each, and the remaining 2 go to the last one, which therefore has 4.
    SetCraftStock(35, 0, 2);
    SetBaseStock(33, 0, 1);
    BaseDefenceMission(0, SmallBase());
    StartBattle(0);
    ASSERT_EQ(gGame.playerUnitCount, 6);   // no soldiers: deployed at once
    EXPECT_EQ(gGame.equipmentPhase, 0);
    std::vector<int> rounds;
    for (int i = 0; i < gGame.playerUnitCount; ++i) {
        const Unit* u = gGame.playerUnits[static_cast<size_t>(i)];
        rounds.push_back(u->handA ? u->handA->rounds : -1);
    }
    // Item 33 first (the beam tank needs none), then the five of item 35.
    EXPECT_EQ(rounds, (std::vector<int>{0, 2, 2, 2, 2, 4}));
    EXPECT_EQ(gGame.playerUnits[1]->unitType, kUnitFlyingTankSeeker);
    EXPECT_EQ(gGame.playerUnits[1]->maxTimeUnits, 100);
    EXPECT_EQ(gGame.playerUnits[1]->armour, 55);
}

// -------------------------------------------------- without a craft --

TEST_F(BattleSetup, WithoutACraftTheSquadStartsOnRankOneNodesAndTheItemsAreSpread) {
    AddBase(0);
    AddCraft(0);
    const std::vector<Unit*> squad = RecruitSquad(8, 0);
    SetCraftStock(20, 0, 5);   // motion scanners
    AlienBaseMission(2);
    StartBattle(0);
    // With no craft on the map the equipment first gathers on tile (0, 0, 0). DeployMissionUnits
    // then deals it out over three tiles in turn: of five items the first two tiles get two and
    // the third gets one.
    EXPECT_EQ(ItemsOn(gGame.TileAt(0, 0, 0)).size(), 5u);
    DeployMissionUnits();
    std::set<Position> places;
    for (Unit* u : squad) {
        const RouteNode* node = NodeUnder(u);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->rank, 1);
        places.insert(At(u));
    }
    // A set drops duplicates, so equal sizes prove that no two soldiers share a start node.
    EXPECT_EQ(places.size(), squad.size());
    EXPECT_TRUE(ItemsOn(gGame.TileAt(0, 0, 0)).empty());
    EXPECT_EQ(ItemsOn(gGame.TileAt(55, 55, 1)).size(), 2u);
    EXPECT_EQ(ItemsOn(gGame.TileAt(45, 55, 1)).size(), 2u);
    EXPECT_EQ(ItemsOn(gGame.TileAt(35, 55, 1)).size(), 1u);
}

TEST_F(BattleSetup, BaseDefenceSpreadsTheStoresOverTheStoresFacilities) {
    AddBase(0);
    AddCraft(0);
    SetBaseStock(20, 0, 20);
    BaseDefenceMission(0, SmallBase());
    StartBattle(0);   // nobody to defend: deployed at once
    // The pile of a battle without a craft starts on this tile. It is empty by now because, with
    // no soldier to equip, StartBattle has already gone through the deployment.
    EXPECT_TRUE(ItemsOn(gGame.TileAt(0, 0, 0)).empty());
    // The stores block is at block (3, 2): sixteen spots on its gallery,
    // four items on the first four and one on each of the others.
    std::vector<size_t> counts;
    for (int oy : {1, 2, 5, 6})
        for (int ox : {1, 2, 5, 6}) counts.push_back(ItemsOn(gGame.TileAt(30 + ox, 20 + oy, 1)).size());
    EXPECT_EQ(counts, (std::vector<size_t>{2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// ------------------------------------------------------------- aliens --

TEST(MissionIndex, ByMissionKindAndTerrain) {
    struct Case { uint8_t kind, terrain, zavClass; int index; };
    // A zav class from 1 to 5 gives the index one below it, and the other kinds have fixed ones:
    // 7, 6 and 5 for kinds 1, 2 and 3. Terrain 9 overrides both: kind 2 gives 5 there instead of
    // 6. The classes 0 and 9 lie outside the range and fall back to 0.
    for (const Case& c : {Case{0, 0, 1, 0}, Case{0, 2, 3, 2}, Case{0, 6, 5, 4}, Case{1, 3, 0, 7}, Case{2, 4, 0, 6},
                          Case{3, 5, 0, 5}, Case{0, 9, 4, 5}, Case{2, 9, 0, 5}, Case{0, 0, 0, 0}, Case{0, 0, 9, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.terrain) << " " << int(c.zavClass));
        // The index depends on these three globals alone here, so no battle is started. They keep
        // their last values afterwards.
        gGame.missionKind = c.kind;
        gGame.terrain = c.terrain;
        gGame.zavClass = c.zavClass;
        EXPECT_EQ(MissionIndex(), c.index);
    }
}

TEST_F(BattleSetup, ZavCrewsAndTheirRanksByClass) {
    using TypeRank = std::pair<int, int>;
    struct Case {
        uint8_t zavClass, variant, race;
        std::vector<std::array<int, 3>> crew;   // type, rank, how many
    };
    // The totals of the rows are 1, 3, 5, 7, 16, 20 and 22 aliens. A unit type is the race number
    // plus 9 for the main race of each row, so race 2 is type 11.
    const std::vector<Case> cases = {
        {1, 0, 0, {{9, 2, 1}}},
        {2, 0, 0, {{9, 3, 1}, {9, 2, 2}}},
        {2, 1, 2, {{11, 3, 1}, {11, 2, 4}}},
        {3, 0, 0, {{9, 3, 2}, {9, 5, 2}, {9, 7, 1}, {9, 8, 1}, {9, 2, 1}}},
        // Class 4 brings an orbix beside the fifteen; a large alien is
        // always of rank 2.
        {4, 1, 0, {{9, 3, 2}, {9, 5, 2}, {9, 4, 1}, {9, 8, 1}, {9, 2, 9}, {18, 2, 1}}},
        // The Brakk have no ranks 4 and 8 and no second count; 80 percent
        // of the twenty are Brakk, the rest Glomer and Rokhul.
        {5, 0, 1, {{10, 3, 3}, {10, 5, 3}, {10, 2, 10}, {15, 2, 2}, {19, 2, 2}}},
        {5, 0, 4, {{13, 3, 3}, {13, 5, 3}, {13, 4, 1}, {13, 8, 1}, {13, 2, 12}, {21, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << int(c.zavClass) << " variant " << int(c.variant) << " race "
                                        << int(c.race));
        CloseBattle(1);
        gBases.baseCount = 0;
        AddBase(0);
        AddCraft(0);
        RecruitSquad(1, 0);
        // No damage is given, so no alien may be a victim of the crash and all of them must be in
        // play.
        ZavSiteMission(c.zavClass, c.variant, 0, kPlane, c.race);
        StartBattle(0);
        std::multiset<TypeRank> crew;
        for (const Unit* u : Aliens()) {
            crew.insert({u->unitType, u->rank});
            EXPECT_EQ(u->side, kSideAlien);
            EXPECT_EQ(u->crashVictim, 0);
        }
        std::multiset<TypeRank> want;
        // Turns each row into one pair for each alien, so {9, 2, 9} becomes nine times type 9 with
        // rank 2. Comparing multisets checks the numbers without asking for an order among the
        // ranks.
        for (const auto& g : c.crew)
            for (int i = 0; i < g[2]; ++i) want.insert({g[0], g[1]});
        EXPECT_EQ(crew, want);
        // The race order of the creation: first race, then the others.
        const std::vector<Unit*> aliens = Aliens();
        EXPECT_TRUE(std::is_partitioned(aliens.begin(), aliens.end(),
                                        [&](const Unit* u) { return u->unitType == gGame.races[0]; }));
    }
}

// Class 3 with variant 1 brings ten aliens, and at a damage of 70 half of them die, starting with
// the first ones made. As those are the higher ranks, the victims are the two of rank 3, the two
// of rank 5 and the one of rank 7.
TEST_F(BattleSetup, ADamagedZavsFirstAliensDieInTheCrash) {
    AddBase(0);
    AddCraft(0);
    RecruitSquad(2, 0);
    ZavSiteMission(3, 1, 70, kPlane, 0);
    StartBattle(0);
    const std::vector<Unit*> aliens = AliensMade();
    ASSERT_EQ(aliens.size(), 10u);
    EXPECT_EQ(gGame.alienCount, 5);
    EXPECT_EQ(gGame.downCount, 5);
    const std::vector<int> victimRanks = {3, 3, 5, 5, 7};
    for (size_t i = 0; i < aliens.size(); ++i) {
        SCOPED_TRACE(i);
        const bool victim = i < victimRanks.size();
        EXPECT_EQ(aliens[i]->crashVictim, victim ? 1 : 0);
        if (victim) {
            EXPECT_EQ(aliens[i]->rank, victimRanks[i]);
            EXPECT_EQ(aliens[i]->health, 0);
            EXPECT_TRUE(aliens[i]->HasFlag(kUnitDown));
            EXPECT_EQ(aliens[i]->side, kSideOutOfPlay);
            // They were placed where their rank starts, and their bodies,
            // nobody's, lie there.
            const RouteNode* node = NodeUnder(aliens[i]);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->rank, victimRanks[i]);
            ASSERT_NE(aliens[i]->tile, nullptr);
            // The dead unit keeps its pointer to the tile, while the tile no longer names it as
            // occupant. What remains there is a corpse item.
            EXPECT_NE(aliens[i]->tile->occupant, aliens[i]);
            const BattleItem* body = aliens[i]->tile->firstItem;
            // Searches the whole pile, since other items may lie on the same tile, for instance
            // what the alien carried.
            bool found = false;
            for (; body; body = body->next)
                found = found || (body->itemType == gGame.FindItemType(gCorpseItems[aliens[i]->unitType]) && !body->owner);
            EXPECT_TRUE(found);
        } else {
            EXPECT_GT(aliens[i]->health, 0);
            // Five deaths shook the crew: 500 / (3 x bravery) each.
            EXPECT_LT(aliens[i]->morale, 100);
        }
    }
}

// The expected numbers fit (damage - 20) percent of the main count, rounded down. Of thirteen
// Vorlan, 70 gives 6.5 and so 6 victims, 30 gives 1.3 and so 1, and 21 gives 0.13 and so none. The
// orbix is neither counted in nor killed.
TEST_F(BattleSetup, CrashVictimsAreAPercentOfTheMainCountBelowAll) {
    struct Case { uint8_t damage; int victims; };
    for (const Case& c : {Case{20, 0}, Case{21, 0}, Case{30, 1}, Case{70, 6}}) {
        SCOPED_TRACE(static_cast<int>(c.damage));
        CloseBattle(1);
        gBases.baseCount = 0;
        AddBase(0);
        AddCraft(0);
        ZavSiteMission(4, 0, c.damage, kPlane, 0);   // thirteen Vorlan and an orbix
        StartBattle(0);
        int victims = 0;
        for (const Unit* u : AliensMade()) {
            victims += u->crashVictim;
            if (u->IsLarge()) {
                EXPECT_EQ(u->crashVictim, 0);
            }
        }
        EXPECT_EQ(victims, c.victims);
    }
}

// Which of the counts of a terror site fits the race split seen.
bool TerrorSplitFits(const std::vector<int>& types, const std::array<uint8_t, 4>& races) {
    // The counts are random and not stored anywhere the test could read, so the possible main
    // counts are tried in turn. A main count of 13 splits into 13 * 80 / 100 = 10 of the first
    // race and a rest of 3, of which 1 goes to the second race and 2 to the third: an odd rest
    // favours the third.
    for (int main = 11; main <= 15; ++main)
        for (int second = 3; second <= 5; ++second)
            for (int civilians = 5; civilians <= 9; ++civilians) {
                std::vector<int> want;
                const int first = main * 80 / 100;
                const int rest = main - first;
                want.insert(want.end(), first, races[0]);
                want.insert(want.end(), rest / 2, races[1]);
                want.insert(want.end(), rest - rest / 2, races[2]);
                // Rejecting a wrong total first also guards the comparison below, which reads as
                // many entries of types as want has.
                if (types.size() != static_cast<size_t>(main + second + civilians)) continue;
                bool same = std::equal(want.begin(), want.end(), types.begin());
                for (size_t i = want.size(); i < types.size() && same; ++i) same = types[i] == 16 || types[i] == 17;
                if (same) return true;
            }
    return false;
}

TEST_F(BattleSetup, TerrorSitesSplitTheMainCountAndBringCivilians) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        CloseBattle(1);
        gBases.baseCount = 0;
        // Seeded before the battle is set up, so the counts drawn for a seed can be repeated when
        // it fails.
        SeedRandom(seed);
        AddBase(0);
        AddCraft(0);
        RecruitSquad(1, 0);
        TerrorMission(kPlane, 1);
        StartBattle(0);
        std::vector<int> types;
        for (const Unit* u : Aliens()) types.push_back(u->unitType);
        EXPECT_TRUE(TerrorSplitFits(types, gGame.races)) << testing::PrintToString(types);
    }
}

TEST_F(BattleSetup, ANegativeStatisticSpreadsToNoneRatherThanWrapping) {
    AddBase(0);
    AddCraft(0);
    RecruitSquad(1, 0);
    TerrorMission(kPlane, 0);
    // Must come after TerrorMission, which sets up the mission, and before StartBattle, which
    // creates the aliens from these races.
    gGame.races = {20, 23, 23, 23};  // walking machines: reactions -1 in the type table
    StartBattle(0);
    int machines = 0;
    for (const Unit* u : Aliens()) {
        if (u->unitType != 20) continue;
        ++machines;
        // The listed -1 plus the highest spread of 9 gives 8. A result below zero stored without a
        // sign would come out as a very large number and fail here.
        EXPECT_LE(u->reactions, 8);
    }
    // Keeps the test from passing without having looked at a single machine.
    EXPECT_GT(machines, 0);
}

TEST_F(BattleSetup, PsiPowersStayWithTheFirstThreeOrTheLeaders) {
    AddBase(0);
    AddCraft(0);
    TerrorMission(kPlane, 4);   // Lumarch: every one of them rolls psi
    StartBattle(0);
    std::vector<int> psi;
    for (int i = 0; i < gGame.alienCount; ++i) psi.push_back(gGame.alienUnits[static_cast<size_t>(i)]->psiCapable);
    ASSERT_GE(psi.size(), 4u);
    // Every Lumarch could have psi powers, but the list is cut to the first three in the order of
    // creation. The count below makes sure that nobody after the fourth has them either.
    EXPECT_EQ(std::vector<int>(psi.begin(), psi.begin() + 4), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(std::count(psi.begin(), psi.end(), 1), 3);

    CloseBattle(1);
    gBases.baseCount = 0;
    AddBase(0);
    AddCraft(0);
    ZavSiteMission(4, 1, 0, kPlane, 4);
    StartBattle(0);
    int leaders = 0;
    for (const Unit* u : Aliens()) {
        // In a zav's crew the rank decides, not the place in the list. Class 4 with variant 1 has
        // one alien of rank 4 and one of rank 8, hence two leaders. The second race does not get
        // the powers.
        const bool leader = u->rank == 4 || u->rank == 8;
        EXPECT_EQ(u->psiCapable, leader && u->unitType == kUnitLumarch ? 1 : 0);
        leaders += leader;
    }
    EXPECT_EQ(leaders, 2);
}

TEST_F(BattleSetup, BaseDefenceAliensWaitInTheReserveAndLeaveWithTheBattle) {
    AddBase(0);
    AddCraft(0);
    // These soldiers are recruited with 255 instead of a craft's number, so they are aboard no
    // craft; in a base defence they fight all the same.
    RecruitSquad(3, 255);
    BaseDefenceMission(0, SmallBase());
    StartBattle(0);
    EXPECT_EQ(gGame.alienCount, 0);
    // Second 1..3 orbix, main 11..15 Vorlan.
    EXPECT_GE(gGame.reserveCount, 12);
    // The bounds are the sums of the extremes: 11 + 1 = 12 and 15 + 3 = 18.
    EXPECT_LE(gGame.reserveCount, 18);
    for (const Unit* u : Reserve()) EXPECT_EQ(u->tile, nullptr);
    EXPECT_EQ(gGame.playerUnitCount, 3);
    DeployMissionUnits();
    for (int i = 0; i < 3; ++i) {
        const RouteNode* node = NodeUnder(gGame.playerUnits[static_cast<size_t>(i)]);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->rank, 1);
    }
    // CloseBattle keeps those soldiers who are marked to return. Without the mark the count below
    // would not show whether the reserve was cleared from the roster.
    for (int i = 0; i < 3; ++i) gGame.playerUnits[static_cast<size_t>(i)]->returnsHome = 1;
    gGame.missionWon = 1;
    CloseBattle(0);
    EXPECT_EQ(gGame.unitCount, 3);
}

TEST_F(BattleSetup, AliensArmThemselvesFromTheMissionsWeapons) {
    for (uint16_t days : {0, 50}) {
        SCOPED_TRACE(days);
        CloseBattle(1);
        gBases.baseCount = 0;
        // The day has to be set before StartBattle, because the number of weapons of each kind
        // grows with it.
        gCampaignDay = days;
        AddBase(0);
        AddCraft(0);
        TerrorMission(kPlane, 0);
        StartBattle(0);
        // Terror: (350 + days) / divisor of each slot.
        std::map<int, int> held;
        int armed = 0;
        // The probes have the divisor 100: 350 / 100 = 3 on day 0 and 400 / 100 = 4 on day 50. The
        // ion carbines have 50, which gives 7 and 8.
        int probesLeft = (350 + days) / 100;
        for (const Unit* u : Aliens()) {
            // Units that cannot use hand weapons are not armed from the mission's pool. The orbix
            // has its own weapon of type 11 with 254 rounds; the others here are civilians with
            // empty hands.
            if (!u->HasTypeFlag(kTypeFlagHandWeapons)) {
                if (u->unitType == kUnitOrbix) {
                    ASSERT_NE(u->handA, nullptr);
                    EXPECT_EQ(TypeOf(u->handA), 11);
                    EXPECT_EQ(u->handA->rounds, 254);
                    EXPECT_EQ(u->handA->loadedClip, gGame.itemTypes[11]->acceptedClips[0]);
                } else {
                    EXPECT_EQ(u->handA, nullptr);
                }
                continue;
            }
            ++armed;
            ASSERT_NE(u->handA, nullptr);
            const int type = TypeOf(u->handA);
            held[type]++;
            if (type == 3 || type == 6 || type == 11 || type == 12 || type == 13) {
                // An alien can take one of these weapons if four times its own 1 plus the weapon's
                // weight stays below its strength. The carbine weighs 8, so 4 x 9 = 36 has to be
                // exceeded, which is where the 36 further down comes from.
                EXPECT_LT(4 * (1 + gGame.itemTypes[static_cast<size_t>(type)]->weight), u->strength);
                EXPECT_EQ(u->handA->loadedClip, gGame.itemTypes[static_cast<size_t>(type)]->acceptedClips[0]);
                EXPECT_EQ(u->handA->rounds, gGame.ItemTypeFor(u->handA->loadedClip)->roundsPerClip);
            }
            // A probe taken as the weapon in hand comes from the same supply as the probes for the
            // backpack, so it has to be taken off before the second item is checked.
            if (type == 23) --probesLeft;
            // The strongest take the ion carbines while there are any.
            if (u->strength > 36 && held[6] <= (350 + days) / 50) {
                EXPECT_EQ(type, 6);
            }
            // The second item: the probes first, then the grenades.
            if (probesLeft > 0) {
                EXPECT_EQ(TypeOf(u->backpackItems[1]), 23);
                EXPECT_EQ(u->backpackItems[0], nullptr);
                --probesLeft;
            } else {
                EXPECT_EQ(TypeOf(u->backpackItems[0]), 18);
                EXPECT_EQ(u->backpackItems[1], nullptr);
            }
        }
        // With more armed aliens than probes at least one must have gone on to the grenades, so
        // both branches above were really tried.
        EXPECT_GT(armed, (350 + days) / 100);
        EXPECT_LE(held[6], (350 + days) / 50);
    }
}

// ---------------------------------------------------------- equipment --

TEST_F(BattleSetup, TheCraftsStockComesAlongWithTheWeaponsLoaded) {
    AddBase(0);
    AddCraft(0);
    AddCraft(0);
    struct Stock { int type, count; };
    // The five field guns are loaded from the clips in the gun's own order: two of type 40, one of
    // 41 and two of 42. Three of the five clips of type 42 remain and lie beside the guns as items
    // of their own. Two magazines for three sidearms leave one gun empty.
    for (Stock s : {Stock{7, 5}, Stock{40, 2}, Stock{41, 1}, Stock{42, 5}, Stock{1, 3}, Stock{36, 2}, Stock{2, 1},
                    Stock{21, 1}, Stock{31, 1}})
        SetCraftStock(s.type, 0, s.count);
    SetCraftStock(4, 1, 3);   // aboard another craft
    SetBaseStock(4, 0, 3);    // left at the base
    ZavSiteMission(1, 0, 0, kPlane, 0);
    StartBattle(0);   // nobody aboard: no one takes anything
    std::multiset<std::tuple<int, int, int>> seen;   // type, clip, rounds
    // Type, clip and rounds together tell a loaded weapon from an empty one. The multiset keeps
    // equal items apart in number but ignores their order on the tile.
    for (const BattleItem* item : ItemsOn(EquipmentTile())) seen.insert({TypeOf(item), item->loadedClip, item->rounds});
    const std::multiset<std::tuple<int, int, int>> want = {
        {1, 36, 12}, {1, 36, 12}, {1, 0, 0},                       // the third sidearm has no magazine
        {2, 2, 255},                                               // needs none
        {7, 40, 6}, {7, 40, 6}, {7, 41, 6}, {7, 42, 6}, {7, 42, 6}, // clip types in the weapon's order
        {21, 21, 255},
        {42, 0, 6}, {42, 0, 6}, {42, 0, 6},                        // the clips left over
    };
    EXPECT_EQ(seen, want);   // the tank is no item
    // The type remembers how many came along, tanks included, although a tank does not lie on the
    // floor. Stock at the base or aboard the other craft is not counted, as the 0 for type 4
    // shows.
    EXPECT_EQ(gGame.itemTypes[7]->carriedIntoBattle, 5);
    EXPECT_EQ(gGame.itemTypes[31]->carriedIntoBattle, 1);
    EXPECT_EQ(gGame.itemTypes[4]->carriedIntoBattle, 0);
}

TEST_F(BattleSetup, BaseDefenceTakesTheBaseAndItsCraft) {
    AddBase(0);
    AddBase(1);
    AddCraft(0);
    AddCraft(1);
    AddCraft(0);
    SetBaseStock(20, 0, 2);
    SetCraftStock(20, 0, 1);
    SetCraftStock(20, 1, 4);   // of the other base
    SetCraftStock(20, 2, 3);
    SetBaseStock(20, 1, 7);
    BaseDefenceMission(0, SmallBase());
    StartBattle(0);
    // The base's 2 and the 1 and 3 aboard its two craft make 6. The 4 on the second craft and the
    // 7 in the stores belong to base 1 and stay out.
    EXPECT_EQ(gGame.itemTypes[20]->carriedIntoBattle, 6);
    EXPECT_EQ(CountOnMap(20), 6);
}

TEST_F(BattleSetup, NoMoreThan255ItemsAreMade) {
    AddBase(0);
    AddCraft(0);
    SetBaseStock(20, 0, 400);
    BaseDefenceMission(1, SmallBase());
    StartBattle(0);
    // The stores alone hold 400, so the limit is certain to be reached, whatever the aliens took
    // before.
    EXPECT_EQ(gGame.battleItemCount, kMaxBattleItems);
    // The aliens' weapons were made first; the stores fill the rest.
    int carried = 0;
    // The aliens wait in the reserve without a tile, so their items are not found on the map. They
    // hold at most a weapon in hand A and one item in the first two backpack cells, as the test of
    // their weapons shows.
    for (const Unit* u : Reserve()) carried += (u->handA != nullptr) + (u->backpackItems[0] != nullptr) +
                                                (u->backpackItems[1] != nullptr);
    EXPECT_GT(CountOnMap(20), 0);
    // Every item is either on the floor or carried. A sum below the limit would mean that an item
    // was made and then lost.
    EXPECT_EQ(CountOnMap(20) + carried, kMaxBattleItems);
}

// ---------------------------------------------------------- arming up --

TEST_F(BattleSetup, SoldiersArmThemselvesInOrderWithinTheirStrength) {
    AddBase(0);
    AddCraft(0);
    struct Stock { int type, count; };
    // One gun of each kind and two grenades for three soldiers, so what one takes is gone for the
    // next. Arming goes in squad order, and for each soldier the weapon comes first, then a spare
    // clip, then a grenade.
    for (Stock s : {Stock{6, 1}, Stock{39, 2}, Stock{1, 1}, Stock{36, 2}, Stock{17, 2}}) SetCraftStock(s.type, 0, s.count);
    const std::vector<Unit*> squad = RecruitSquad(3, 0);
    // Ion carbine 8 with its cell 2; sidearm 5 with its magazine 1;
    // grenades 3. An unarmed soldier weighs 1.
    squad[0]->strength = 27;   // 4 x (1 + 5 + 3) = 36 is too much for either gun; 28 < 54 takes a grenade
    squad[1]->strength = 49;   // 4 x (1 + 8 + 3) = 48 takes the carbine; 4 x (11 + 2) = 52 leaves its cell
    squad[2]->strength = 49;   // the carbine is gone: the sidearm, and 4 x (7 + 1) = 32 its magazine
    ZavSiteMission(1, 0, 0, kPlane, 0);
    StartBattle(0);

    EXPECT_EQ(squad[0]->handA, nullptr);
    EXPECT_EQ(TypeOf(squad[0]->beltItems[0]), 17);

    ASSERT_NE(squad[1]->handA, nullptr);
    EXPECT_EQ(TypeOf(squad[1]->handA), 6);
    EXPECT_EQ(squad[1]->handA->loadedClip, 39);
    EXPECT_EQ(squad[1]->pockets[kLowerLeft].items[0], nullptr);
    EXPECT_EQ(squad[1]->backpackItems[0], nullptr);
    // Grenades are measured against twice the strength: the soldier carries 1 + 8 + 2 = 11, and 4
    // x (11 + 3 + 3) = 68 is below 98. So the carbine's spare cell was too heavy for him, but the
    // grenade is not.
    EXPECT_EQ(TypeOf(squad[1]->beltItems[0]), 17);

    EXPECT_EQ(TypeOf(squad[2]->handA), 1);
    EXPECT_EQ(TypeOf(squad[2]->pockets[kLowerLeft].items[0]), 36);
    EXPECT_EQ(squad[2]->beltItems[0], nullptr);   // both grenades are taken
    // The soldier's own 1, the sidearm's 5, the magazine in it and the spare one in the pocket. A
    // loaded clip counts towards the weight.
    EXPECT_EQ(squad[2]->carriedWeight, 1 + 5 + 1 + 1);

    // Also set for the soldier who found no weapon. It is the same mark that the test of the
    // remembered loadout sets by hand to have a loadout taken again.
    for (Unit* u : squad) EXPECT_EQ(u->loadoutStored, 1);
    std::multiset<int> left;
    for (const BattleItem* item : ItemsOn(EquipmentTile())) left.insert(TypeOf(item));
    // Of the two cells one is in the carbine and the other was refused for its weight. Everything
    // else found a taker.
    EXPECT_EQ(left, (std::multiset<int>{39}));
}

TEST_F(BattleSetup, AClipTooBigForAPocketGoesIntoTheBackpack) {
    AddBase(0);
    AddCraft(0);
    SetCraftStock(7, 0, 1);    // field gun 18
    SetCraftStock(40, 0, 2);   // slugs 6, one cell wide and two high
    Unit* soldier = RecruitSquad(1, 0)[0];
    // Far above what the gun and its slugs need, so that the size of the clip is all that decides
    // where it goes.
    soldier->strength = 200;
    ZavSiteMission(1, 0, 0, kPlane, 0);
    StartBattle(0);
    EXPECT_EQ(TypeOf(soldier->handA), 7);
    EXPECT_EQ(soldier->pockets[kLowerLeft].items[0], nullptr);
    EXPECT_EQ(TypeOf(soldier->backpackItems[0]), 40);
    // The backpack has three cells in a row, so index 3 is the cell right below index 0. An item
    // that covers several cells is stored in its first one; the others hold the filler and the row
    // and column where the item begins.
    EXPECT_EQ(soldier->backpackItems[3], &gCellFillerItem);   // the cell below it
    EXPECT_EQ(soldier->backpackOriginRows[3], 0);
}

// Shows that the limit itself is excluded. Strength 14 allows less than 28, and the grenade comes
// to exactly 28; strength 15 allows less than 30. The first soldier takes nothing, which leaves
// the frag grenade for the second.
TEST_F(BattleSetup, TooWeakSoldiersPickGrenadesAgainstTwiceTheirStrength) {
    AddBase(0);
    AddCraft(0);
    SetCraftStock(17, 0, 1);
    SetCraftStock(14, 0, 1);
    const std::vector<Unit*> squad = RecruitSquad(2, 0);
    squad[0]->strength = 14;   // 4 x (1 + 3 + 3) = 28 is not below 28
    squad[1]->strength = 15;
    ZavSiteMission(1, 0, 0, kPlane, 0);
    StartBattle(0);
    EXPECT_EQ(squad[0]->beltItems[0], nullptr);
    // The frag grenade comes before the flare in the order.
    EXPECT_EQ(TypeOf(squad[1]->beltItems[0]), 17);
}

TEST_F(BattleSetup, ARememberedLoadoutIsTakenAgainWithItsClips) {
    AddBase(0);
    AddCraft(0);
    struct Stock { int type, count; };
    for (Stock s : {Stock{7, 1}, Stock{40, 1}, Stock{42, 1}, Stock{17, 1}, Stock{21, 1}}) SetCraftStock(s.type, 0, s.count);
    Unit* soldier = RecruitSquad(1, 0)[0];
    // The loadout is one row of cells for the whole body: 8 is hand A, 10 the first belt cell and
    // 16 the first of the backpack. The clip of a weapon stands at the same index in a list of its
    // own.
    soldier->loadoutStored = 1;
    soldier->loadoutItemTypes[8] = 7;    // hand A: the field gun with fire shells
    soldier->loadoutClipTypes[8] = 42;
    soldier->loadoutItemTypes[10] = 17;  // belt, first cell
    soldier->loadoutItemTypes[16] = 21;  // backpack, first cell: the medkit
    soldier->strength = 1;               // no test of strength for a remembered loadout
    ZavSiteMission(1, 0, 0, kPlane, 0);
    StartBattle(0);

    ASSERT_NE(soldier->handA, nullptr);
    EXPECT_EQ(TypeOf(soldier->handA), 7);
    EXPECT_EQ(soldier->handA->loadedClip, 42);
    EXPECT_EQ(soldier->handA->rounds, 6);
    EXPECT_EQ(TypeOf(soldier->beltItems[0]), 17);
    EXPECT_EQ(TypeOf(soldier->backpackItems[0]), 21);
    // The medkit is two cells wide.
    EXPECT_EQ(soldier->backpackItems[1], &gCellFillerItem);
    EXPECT_EQ(soldier->backpackOriginColumns[1], 0);
    // The slugs the gun was loaded with went back to the floor as a clip.
    std::vector<std::pair<int, int>> left;
    for (const BattleItem* item : ItemsOn(EquipmentTile())) left.push_back({TypeOf(item), item->rounds});
    // All other items were taken. The gun had first been loaded with type 40, the first in its
    // clip order, and swapping it for the remembered 42 gives back a full clip of 6 rounds.
    EXPECT_EQ(left, (std::vector<std::pair<int, int>>{{40, 6}}));
}

// -------------------------------------------------------------- close --

class Close : public BattleFixture {
protected:
    // Starts a battle with six soldiers and one tank, leaves two soldiers at home and lets two of
    // the squad die, so four soldiers and the tank are still in play. Kind 3 is a terror site, any
    // other value a zav site. A failed ASSERT ends this helper but not the test that called it.
    void Fight(uint8_t kind) {
        AddBase(0);
        AddCraft(0);
        squad_ = RecruitSquad(6, 0);
        home_ = RecruitSquad(2, 255);
        SetCraftStock(31, 0, 1);
        if (kind == 3) TerrorMission(kPlane, 0);
        else ZavSiteMission(2, 0, 0, kPlane, 0);
        StartBattle(0);
        DeployMissionUnits();
        ASSERT_EQ(gGame.playerUnitCount, 7);
        DiesInBattle(squad_[1]);
        DiesInBattle(squad_[4]);
    }
    // The pointers of the dead, and of everyone not kept by the close, must not be followed after
    // CloseBattle. Copy their ids before.
    std::vector<Unit*> squad_;
    std::vector<Unit*> home_;
};

TEST_F(Close, AWonBattleRemovesTheDeadTanksAndAliens) {
    Fight(0);
    std::vector<int32_t> survivors;
    for (int i = 0; i < gGame.playerUnitCount; ++i) {
        gGame.playerUnits[static_cast<size_t>(i)]->returnsHome = 1;   // as the end of battle does
        if (gGame.playerUnits[static_cast<size_t>(i)]->unitType <= kLastSoldierType)
            survivors.push_back(gGame.playerUnits[static_cast<size_t>(i)]->id);
    }
    // Read now, because the close removes these units and their ids could not be read from them
    // later.
    const int32_t dead1 = squad_[1]->id;
    const int32_t dead4 = squad_[4]->id;
    gGame.missionWon = 1;
    // Cleared first, so that the 1 found after the close can only have been set by it.
    gRespawnRequest = 0;
    CloseBattle(0);
    // The four living soldiers and the two at home. The tank was marked to return like the others,
    // yet it does not stay on the roster.
    EXPECT_EQ(gGame.unitCount, 6);
    for (int32_t id : survivors) EXPECT_TRUE(InRoster(id)) << id;
    for (const Unit* u : home_) EXPECT_TRUE(InRoster(u->id));
    EXPECT_FALSE(InRoster(dead1));
    EXPECT_FALSE(InRoster(dead4));
    EXPECT_EQ(gRespawnRequest, 1);
    // Nothing of the battle is left to point at.
    EXPECT_EQ(gGame.battleActive, 0);
    EXPECT_EQ(gGame.playerUnitCount, 0);
    EXPECT_EQ(gGame.alienCount, 0);
    EXPECT_EQ(gGame.battleItemCount, 0);
    EXPECT_EQ(gGame.TileAt(0, 0, 0), nullptr);
    EXPECT_EQ(gActionQueue, nullptr);
    EXPECT_EQ(gTurnController, nullptr);
    EXPECT_EQ(gRouteTable, nullptr);
    for (int i = 0; i < gGame.unitCount; ++i) {
        EXPECT_EQ(gGame.allUnits[static_cast<size_t>(i)]->tile, nullptr);
        EXPECT_EQ(gGame.allUnits[static_cast<size_t>(i)]->handA, nullptr);
    }
}

// Nobody is marked to return and the mission is not won, so the four living soldiers are lost
// along with the two dead. Of the eight soldiers only the two at home remain.
TEST_F(Close, ALostBattleLosesTheWholeSquadButNotTheSoldiersAtHome) {
    Fight(3);
    gGame.missionWon = 0;
    CloseBattle(0);
    EXPECT_EQ(gGame.unitCount, 2);
    for (const Unit* u : home_) EXPECT_TRUE(InRoster(u->id));
}

TEST_F(Close, ForGoodTheWholeCampaignIsFreed) {
    Fight(0);
    // The argument 1 also ends the campaign: the home soldiers, the craft and the base records go
    // too, where 0 keeps them.
    CloseBattle(1);
    EXPECT_EQ(gGame.unitCount, 0);
    EXPECT_EQ(gGame.craftCount, 0);
    EXPECT_EQ(gGame.craft[0], nullptr);
    EXPECT_EQ(gGame.baseRecords[0], nullptr);
    EXPECT_EQ(gGame.battleActive, 0);
}

TEST_F(Close, AStartAfterACloseBuildsTheSameSquadAgain) {
    Fight(0);
    for (int i = 0; i < gGame.playerUnitCount; ++i) gGame.playerUnits[static_cast<size_t>(i)]->returnsHome = 1;
    gGame.missionWon = 1;
    CloseBattle(0);
    // No base, craft or soldier is added again: the second battle has to start from what the first
    // close left.
    ZavSiteMission(2, 0, 0, kPlane, 0);
    StartBattle(0);
    // The six of the squad less the two dead. The count is taken before the deployment, when a
    // tank would not yet be in the list, and the two at home stay out.
    EXPECT_EQ(gGame.playerUnitCount, 4);
    EXPECT_EQ(gGame.selectedUnit, squad_[0]);
}

TEST_F(Close, ShutdownClosesARunningBattleAsABattleLeftForTheWorldMap) {
    Fight(0);
    for (int i = 0; i < gGame.playerUnitCount; ++i) gGame.playerUnits[static_cast<size_t>(i)]->returnsHome = 1;
    // Called in the middle of a battle, it must go through the close that keeps the campaign. Had
    // it closed for good, the roster would be empty and not hold the four living soldiers and the
    // two at home.
    Shutdown();
    EXPECT_EQ(gGame.battleActive, 0);
    EXPECT_EQ(gGame.TileAt(0, 0, 0), nullptr);
    EXPECT_EQ(gActionQueue, nullptr);
    EXPECT_EQ(gGame.unitCount, 6);   // the two dead are gone, the rest stay on the roster
    for (const Unit* u : home_) EXPECT_TRUE(InRoster(u->id));
}

// ------------------------------------------- timers, sound and screens --

TEST_F(BattleSetup, TheBattleTimersRunAtTheSpeedsPeriodUntilTheClose) {
    // The battle tick and the drawing follow the chosen speed, with 10, 20 or 100 events a second.
    // The animation stays at 40 and the input at 20 for all three speeds.
    struct Case { int speed; int ticksPerSecond; };
    for (const Case& c : {Case{0, 10}, Case{1, 20}, Case{2, 100}}) {
        SCOPED_TRACE(c.speed);
        CloseBattle(1);
        gBases.baseCount = 0;
        AddBase(0);
        AddCraft(0);
        RecruitSquad(1, 0);
        // Has to be set before StartBattle, which starts the timers with the period of the speed.
        gGame.gamespeed = c.speed;
        ZavSiteMission(1, 0, 0, kPlane, 0);
        StartBattle(0);
        EXPECT_EQ(gGame.battleReady, 1);
        EXPECT_EQ(gGame.battleActive, 1);
        std::map<int, int> events;
        host::Message m;
        const uint64_t end = host::TickCount() + 1000;
        // Counts the timer events of one second of the host's clock. The limit is looked at before
        // each message, so the count may be off by one, which the comparisons allow for.
        while (host::TickCount() < end && host::GetMessage(&m))
            if (m.type == host::MessageType::kTimer) events[m.timerId]++;
        EXPECT_NEAR(events[kTimerBattleTick], c.ticksPerSecond, 1);
        EXPECT_NEAR(events[kTimerRender], c.ticksPerSecond, 1);
        EXPECT_NEAR(events[kTimerAnimation], 40, 1);
        EXPECT_NEAR(events[kTimerInput], 20, 1);
        EXPECT_GT(host::headless::Sound().samplesLoaded, 0);
        EXPECT_EQ(host::headless::Sound().songsLoaded, 1);
        CloseBattle(0);
        // A timer that outlived the close would send ticks to a battle whose objects are gone.
        for (int id : {kTimerBattleTick, kTimerRender, kTimerAnimation, kTimerInput}) EXPECT_FALSE(host::TimerIsSet(id)) << id;
        EXPECT_EQ(host::headless::Sound().samplesLoaded, 0);
        EXPECT_EQ(host::headless::Sound().songsLoaded, 0);
    }
}

TEST_F(BattleSetup, TheFinalMissionOpensOnItsBriefing) {
    for (uint8_t final : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(final));
        CloseBattle(1);
        gBases.baseCount = 0;
        AddBase(0);
        AddCraft(0);
        RecruitSquad(1, 0);
        ZavSiteMission(5, 0, 0, kPlane, 0, kTerrainMars);
        // Set between the mission's setup and StartBattle, which chooses the first screen by it.
        gGame.finalMission = final;
        StartBattle(0);
        // The squad is armed on the equipment screen first.
        EXPECT_EQ(gGame.screenState, final ? kBriefing : kInventory);
        if (final) {
            // The equipment screen is not skipped. It waits behind the briefing as the saved
            // screen.
            EXPECT_EQ(gGame.savedScreenState, kInventory);
        }
    }
}

// --------------------------------------------------------- battle data --

TEST_F(BattleSetup, TheVoxelAndLightDataComeAndGoWithTheBattle) {
    AddBase(0);
    AddCraft(0);
    RecruitSquad(1, 0);
    ZavSiteMission(1, 0, 0, kPlane, 0);
    StartBattle(0);
    EXPECT_EQ(gLoftTemplates.TemplateCount(), datakit::kDemoLoftCount);
    EXPECT_EQ(gUnitShapes.TemplateCount(), kUnitShapeCount * kUnitShapeLayers);
    // The table has 23 x 23 values for distances from -11 to 11 both ways, stored row by row. The
    // value for dy -6 and dx -8 is number 5 * 23 + 3 = 118. Steps of 5 and 3 take a sample; mixing
    // up rows and columns would show in it.
    const std::vector<uint8_t> falloff = datakit::DemoLightFalloff();
    for (int dy = -11; dy <= 11; dy += 5)
        for (int dx = -11; dx <= 11; dx += 3)
            EXPECT_EQ(gLightFalloff[static_cast<size_t>(dy + 11)][static_cast<size_t>(dx + 11)],
                      falloff[static_cast<size_t>((dy + 11) * 23 + dx + 11)]);
    EXPECT_EQ(gShowShipMask.rows, datakit::kDemoShowshipRows);
    EXPECT_EQ(gShowShipMask.columns, datakit::kDemoShowshipColumns);
    CloseBattle(0);
    EXPECT_EQ(gLoftTemplates.rowCount, 0);
    EXPECT_EQ(gUnitShapes.rowCount, 0);
    EXPECT_EQ(gShowShipMask.cells, nullptr);
}

// A "showship.dat" that promises 40 x 40 cells and holds five, and a
// "lightmap.dat" of 100 bytes.
class ShortBattleData : public BattleFixture {
protected:
    // The mask begins with its rows and columns as two 16-bit numbers and promises 1600 cells, but
    // five follow. The light table would need 23 x 23 = 529 bytes and gets 100.
    std::function<void(datakit::ArchiveWriter&)> Edit() const override {
        return [](datakit::ArchiveWriter& lang) {
            datakit::Bytes mask;
            datakit::PutU16(mask, 40);
            datakit::PutU16(mask, 40);
            mask.insert(mask.end(), 5, 0);
            lang.Add("showship.dat", mask);
            lang.Add("lightmap.dat", datakit::Bytes(100, 9));
        };
    }
};

TEST_F(ShortBattleData, RevealsOnlyTheCellsThereAreAndKeepsTheFalloff) {
    AddBase(0);
    AddCraft(0);
    RecruitSquad(1, 0);
    ZavSiteMission(1, 0, 0, kTormask, 0);
    // Filled with a value that differs from the 9 in the short file. If any part of that file were
    // copied, it would show as a 9 among the sevens.
    for (auto& row : gLightFalloff) row.fill(7);
    StartBattle(0);
    for (const auto& row : gLightFalloff)
        for (uint8_t v : row) EXPECT_EQ(v, 7);
    // The five revealed cells are known; beyond them the squad knows only
    // what it sees now.
    std::set<std::pair<int, int>> revealed;
    for (int c = 0; c < 5; ++c) {
        // The mask is centred with half of the claimed 40 cells and then moved by 5 and 10 tiles
        // to the craft. With the craft at block (2, 2) the five cells are the tiles x 5 to 9 in
        // row y 10.
        const int x = 10 * gGame.craftBlockX - 20 + c + 5;
        const int y = 10 * gGame.craftBlockY - 20 + 10;
        // With the craft near the edge some cells fall outside the 60 x 60 map. They reveal
        // nothing.
        if (x >= 0 && y >= 0 && x < 60 && y < 60) revealed.insert({x, y});
    }
    for (int level = 0; level < 4; ++level)
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const Tile* t = gGame.TileAt(x, y, level);
                const bool want = revealed.count({x, y}) > 0;
                // The squad's own sight also makes tiles known, so a tile outside the mask may be
                // known if it is visible now, and no other way.
                EXPECT_EQ(t->IsKnown(), want || t->IsVisibleNow()) << x << "," << y << "," << level;
            }
    EXPECT_EQ(gShowShipMask.cellCount, 5);
}

// A mask that claims the largest grid there is, over three bytes.
class HugeShowShip : public BattleFixture {
protected:
    // 65535 x 65535 is 4294836225, more than a signed 32-bit number can hold, so neither the
    // memory nor an index may be worked out from the header alone.
    std::function<void(datakit::ArchiveWriter&)> Edit() const override {
        return [](datakit::ArchiveWriter& lang) {
            datakit::Bytes mask;
            datakit::PutU16(mask, 65535);
            datakit::PutU16(mask, 65535);
            mask.insert(mask.end(), 3, 0);
            lang.Add("showship.dat", mask);
        };
    }
};

TEST_F(HugeShowShip, KeepsOnlyTheBytesThereAre) {
    AddBase(0);
    AddCraft(0);
    RecruitSquad(1, 0);
    ZavSiteMission(1, 0, 0, kPlane, 0);
    StartBattle(0);
    EXPECT_EQ(gGame.battleReady, 1);
    EXPECT_EQ(gShowShipMask.cellCount, 3);
    EXPECT_EQ(gShowShipMask.At(0, 2), 0);
    // Cell 2 is the last one with a byte behind it. From cell 3 on the mask answers hidden, and so
    // it does for the far corner, although both lie inside the claimed grid.
    EXPECT_EQ(gShowShipMask.At(0, 3), kShowShipHidden);
    EXPECT_EQ(gShowShipMask.At(65534, 65534), kShowShipHidden);
}

TEST_F(BattleSetup, ASavedBattleIsRebuiltWithoutTheNewBattlesSetUp) {
    AddBase(0);
    AddCraft(0);
    RecruitSquad(4, 0);
    ZavSiteMission(3, 0, 0, kPlane, 0);
    gGame.finalMission = 1;
    // The argument 1 stands for a saved battle. The map, the battle data and the timers are built
    // as usual, but the steps that fill a new battle with units and items are left out.
    StartBattle(1);
    EXPECT_EQ(gGame.battleActive, 1);
    EXPECT_EQ(gGame.battleReady, 1);
    EXPECT_NE(gGame.TileAt(59, 59, 3), nullptr);
    EXPECT_EQ(gLoftTemplates.TemplateCount(), datakit::kDemoLoftCount);
    // Nobody is chosen, created or armed: the save brings its own.
    EXPECT_EQ(gGame.playerUnitCount, 0);
    EXPECT_EQ(gGame.alienCount, 0);
    EXPECT_EQ(gGame.battleItemCount, 0);
    // The soldiers of the campaign are still on the roster; they just have not been put into the
    // squad.
    EXPECT_EQ(gGame.unitCount, 4);
    // The briefing belongs to the start of the final mission, not to its
    // restoring.
    EXPECT_EQ(gGame.screenState, kMapView);
    EXPECT_TRUE(host::TimerIsSet(kTimerBattleTick));
    CloseBattle(1);
    EXPECT_EQ(gGame.unitCount, 0);
}

// ------------------------------------------------------------ knowing --

TEST_F(BattleSetup, WhatTheSquadKnowsOfTheMapAtTheStart) {
    // Around a landed craft: the oval of "showship.dat".
    AddBase(0);
    AddCraft(0);
    RecruitSquad(1, 0);
    ZavSiteMission(1, 0, 0, kTormask, 0);
    StartBattle(0);
    const std::vector<uint8_t> cells = datakit::DemoShowshipCells();
    std::set<std::pair<int, int>> shown;
    // A cell of 255 reveals nothing, any other value reveals its tile. The mask is centred on the
    // craft by half its size and moved by 5 and 10 tiles, and it applies to all four levels alike.
    for (int r = 0; r < datakit::kDemoShowshipRows; ++r)
        for (int c = 0; c < datakit::kDemoShowshipColumns; ++c)
            if (cells[static_cast<size_t>(r * datakit::kDemoShowshipColumns + c)] != 255)
                shown.insert({10 * gGame.craftBlockX - datakit::kDemoShowshipColumns / 2 + c + 5,
                              10 * gGame.craftBlockY - datakit::kDemoShowshipRows / 2 + r + 10});
    int known = 0;
    for (int level = 0; level < 4; ++level)
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                // Revealed, or seen by the squad as it looks round.
                const bool want = shown.count({x, y}) > 0;
                const Tile* t = gGame.TileAt(x, y, level);
                EXPECT_EQ(t->IsKnown(), want || t->IsVisibleNow()) << x << "," << y << "," << level;
                known += want;
            }
    // Makes sure that the oval touches the map at all, or the comparison above would prove nothing
    // about it.
    EXPECT_GT(known, 0);

    // An alien base: its entrance, on the two lowest levels.
    CloseBattle(1);
    gBases.baseCount = 0;
    AddBase(0);
    AddCraft(0);
    RecruitSquad(1, 0);
    AlienBaseMission(0);
    StartBattle(0);
    // The entrance is the last ten rows from column 30 on. Looking at every third tile is enough
    // to find a border or level that is off by a block.
    for (int level = 0; level < 4; ++level)
        for (int y = 0; y < 60; y += 3)
            for (int x = 0; x < 60; x += 3)
                EXPECT_EQ(gGame.TileAt(x, y, level)->IsKnown(),
                          (level <= 1 && y >= 50 && x >= 30) || gGame.TileAt(x, y, level)->IsVisibleNow())
                    << x << "," << y << "," << level;

    // A base defence: the whole base.
    CloseBattle(1);
    gBases.baseCount = 0;
    AddBase(0);
    AddCraft(0);
    BaseDefenceMission(0, SmallBase());
    StartBattle(0);
    for (int level = 0; level < 4; ++level)
        for (int y = 0; y < 60; y += 7)
            for (int x = 0; x < 60; x += 7) EXPECT_TRUE(gGame.TileAt(x, y, level)->IsKnown());
}

TEST_F(BattleSetup, EveryMissionKindStartsAndClosesCleanly) {
    struct Case { const char* name; std::function<void()> mission; };
    // Goes through the zav classes, craft, races and terrains in different combinations, with
    // damaged and undamaged zavs, rather than testing one value at a time. The last case adds the
    // final mission's flag after the mission is set up, as the test of the briefing does.
    const std::vector<Case> cases = {
        {"zav 1", [] { ZavSiteMission(1, 0, 0, kPlane, 3, kTerrainDesert); }},
        {"zav 2", [] { ZavSiteMission(2, 1, 60, kVeldrake, 2, kTerrainForest); }},
        {"zav 3", [] { ZavSiteMission(3, 0, 70, kTormask, 1, kTerrainCulta); }},
        {"zav 4", [] { ZavSiteMission(4, 1, 40, kPlane, 4, kTerrainPolar); }},
        {"zav 5", [] { ZavSiteMission(5, 0, 0, kTormask, 0, kTerrainMount); }},
        {"terror", [] { TerrorMission(kTormask, 3); }},
        {"alien base", [] { AlienBaseMission(1); }},
        {"base defence", [] { BaseDefenceMission(2, SmallBase()); }},
        {"mars", [] {
             ZavSiteMission(5, 0, 0, kTormask, 4, kTerrainMars);
             gGame.finalMission = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseBattle(1);
        gBases.baseCount = 0;
        AddBase(0);
        AddCraft(0);
        RecruitSquad(8, 0);
        RecruitSquad(2, 255);
        // Carbines, cells and grenades for a part of the squad, so the arming runs in each
        // mission. No tanks are brought, which keeps the count of the roster at the end simple.
        SetCraftStock(6, 0, 4);
        SetCraftStock(39, 0, 8);
        SetCraftStock(17, 0, 6);
        c.mission();
        StartBattle(0);
        EXPECT_EQ(gGame.battleActive, 1);
        EXPECT_GT(gGame.alienCount + gGame.reserveCount, 0);
        EXPECT_NE(gGame.TileAt(59, 59, 3), nullptr);
        DeployMissionUnits();
        for (int i = 0; i < gGame.playerUnitCount; ++i) {
            const Unit* u = gGame.playerUnits[static_cast<size_t>(i)];
            EXPECT_NE(u->tile, nullptr) << i;
            if (u->tile) {
                // The link must hold both ways. If two units were put on the same tile, it would
                // name just one of them and the other would fail here.
                EXPECT_EQ(u->tile->occupant, u) << i;
            }
        }
        for (const Unit* u : Aliens())
            if (u->tile) {
                EXPECT_EQ(u->tile->occupant, u);
            }
        // What should be left after a won battle is everyone except the aliens. It is worked out
        // before the close, while the lists still exist, and takes off those in play, those killed
        // in the crash and those in the reserve.
        const int roster = gGame.unitCount - static_cast<int>(AliensMade().size()) - gGame.reserveCount;
        for (int i = 0; i < gGame.playerUnitCount; ++i) gGame.playerUnits[static_cast<size_t>(i)]->returnsHome = 1;
        gGame.missionWon = 1;
        CloseBattle(0);
        EXPECT_EQ(gGame.unitCount, roster);
    }
}

}  // namespace
