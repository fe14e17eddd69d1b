// The end of a battle on small battles built here: when it is over, who
// comes home, what is recovered and where it goes, growth, promotions and
// the score rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bases/base_record.h"
#include "bases/bases.h"
#include "bases/craft.h"
#include "bases/shipment.h"
#include "battle/battle_item.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battle/unit_tables.h"
#include "battleui/briefing.h"
#include "battleui/screen_state.h"
#include "platform/game_data.h"
#include "platform/item_type.h"
#include "platform/list_box.h"
#include "platform/random.h"
#include "platform/tile_part.h"
#include "world/alien_activity.h"
#include "world/funding.h"

namespace {

// Builds small battles in global state, runs GameObject::EndBattle on them and checks the flags,
// shipments, score, debriefing rows and soldier records it leaves. SetUp fills gGame, the item
// types, two bases and one craft; a test then adds units and items with the helpers, sets the
// mission fields and calls EndBattle. Rows turns the resulting list boxes into strings for
// comparison. As the state is global, tests that run several battles call TearDown and SetUp
// between them.
constexpr int kTypes = 150;
constexpr int kRifle = 3;
constexpr int kRifleClip = 4;
constexpr int kMedkit = 21;
constexpr int kCorpse = 60;
// The recovery test expects a stunned unit of type 12 and rank 3 to be shipped as this item type.
constexpr int kCaptive84 = 84;
constexpr int kTankGunItem = 31;
// The ids differ from the bases' indices 0 and 1, so a shipment addressed by index instead of id
// would fail the destination check.
constexpr int kBaseId = 7;
constexpr int kOtherBaseId = 9;

class EndBattle : public testing::Test {
public:
    void SetUp() override {
        // Overwrites the raw pointers in gGame without freeing what they point to, so TearDown has
        // to delete those objects before SetUp runs again.
        gGame = GameObject{};
        types_.assign(kTypes, ItemType{});
        for (int n = 0; n < kTypes; ++n) {
            types_[static_cast<size_t>(n)].itemNumber = static_cast<uint16_t>(n);
            types_[static_cast<size_t>(n)].roundsPerClip = 20;
            // gItemTypes points into the vector's storage, so types_ must not be resized after
            // this loop.
            gItemTypes[static_cast<size_t>(n)] = &types_[static_cast<size_t>(n)];
        }
        gItemTypeCount = kTypes;
        types_[kRifle].acceptedClips = {kRifleClip, 0, 0};
        types_[kRifleClip].itemKind = kItemKindClip;
        types_[kMedkit].roundsPerClip = kNoAmmunition;
        // Gives text slot n the string "tn", so a title or row label shows which text id was
        // chosen: "t161" is text 161.
        for (int id = 160; id <= 198; ++id) std::snprintf(gTexts[static_cast<size_t>(id)].data(), kTextSlotSize, "t%d", id);
        std::snprintf(gSoldierRankNames[1].data(), 20, "Corporal");

        // Four blocks a side over 40 tiles makes a block 10 tiles wide; block (2, 1) thus starts
        // at column 20, row 10.
        gGame.mapWidth = 4;
        gGame.mapLength = 4;
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    auto* t = new Tile();
                    t->Init(x, y, level);
                    gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
                }
        // Ties the craft to bases_[0], the base with id 7, where its recovered goods are expected
        // to go.
        craft_.homeSlot = 0;
        craft_.listIndex = 0;
        gGame.craft[0] = &craft_;
        gGame.craftCount = 1;
        bases_[0].baseId = kBaseId;
        bases_[1].baseId = kOtherBaseId;
        bases_[1].slot = 1;
        gGame.baseRecords[0] = &bases_[0];
        gGame.baseRecords[1] = &bases_[1];
        gBases.baseCount = 2;
        gBases.currentBase = 0;
        gGame.missionKind = 3;
        gGame.terrain = kTerrainUrban;
        gShipments = {};
        gShipmentCount = 0;
        gMonthScore = 0;
        gRespawnRequest = 0;
        // The debriefing lists are reached through pointers in gGame, so they have to be created
        // after the reset at the top.
        CreateBattleListBoxes();
        // A fixed seed makes whatever is drawn at random repeat from run to run.
        SeedRandom(3);
    }

    void TearDown() override {
        // Comes before gGame is reset, which would lose the pointers to the lists.
        FreeBattleListBoxes();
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
        // A unit stands in allUnits and usually in a side or down list as well. units_ holds it
        // once, so deleting from here frees it exactly once.
        for (Unit* u : units_) delete u;
        units_.clear();
        for (auto& t : gItemTypes) t = nullptr;
        gItemTypeCount = 0;
        gGame = GameObject{};
    }

    // A unit in the all-units table, standing at (x, y) or off the map with
    // x < 0: the player's side for types up to 8, else the aliens'.
    Unit* AddUnit(uint8_t type, int x, int y, uint16_t health = 30) {
        auto* u = new Unit();
        units_.push_back(u);
        u->unitType = type;
        u->health = health;
        u->side = type <= kLastTankType ? kSidePlayer : kSideAlien;
        // A negative x skips placement; AddDown relies on this to register a unit that takes no
        // place on the map.
        if (x >= 0) u->PlaceOnTiles(x, y, 0);
        gGame.allUnits[gGame.unitCount++] = u;
        if (type <= kLastTankType) gGame.playerUnits[gGame.playerUnitCount++] = u;
        else gGame.alienUnits[gGame.alienCount++] = u;
        return u;
    }
    // A unit lying on the down list at (x, y), out of play.
    Unit* AddDown(uint8_t type, int x, int y, uint16_t health) {
        // In these tests health 0 stands for a dead unit and anything above it for an unconscious
        // one.
        Unit* u = AddUnit(type, -1, 0, health);
        // AddUnit has just put the unit at the end of its side's list, so stepping the count back
        // removes that very unit: a count of 1 becomes 0 and entry 0 is cleared. It stays in
        // allUnits.
        if (type <= kLastTankType) gGame.playerUnits[--gGame.playerUnitCount] = nullptr;
        else gGame.alienUnits[--gGame.alienCount] = nullptr;
        u->side = kSideOutOfPlay;
        // Sets the unit's own tile pointer directly, without PlaceOnTiles.
        u->tile = gGame.TileAt(x, y, 0);
        gGame.downUnits[static_cast<size_t>(gGame.downCount++)] = u;
        return u;
    }
    static BattleItem* Drop(int type, int x, int y, int rounds = 20, int clip = 0) {
        // The default of 20 rounds equals roundsPerClip from SetUp, a full clip; clip 0 means none
        // is loaded.
        BattleItem* item = NewBattleItem(gGame, type);
        item->rounds = static_cast<uint8_t>(rounds);
        item->loadedClip = static_cast<uint16_t>(clip);
        gGame.TileAt(x, y, 0)->AddItem(item);
        return item;
    }
    // Comparing the whole vector checks the number and order of rows along with their text.
    static std::vector<std::string> Rows(const ListBox* list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list->rowCount; ++i) {
            char text[64];
            list->FormatRow(i, text, sizeof text);
            rows.push_back(text);
        }
        return rows;
    }
    static std::vector<std::string> Labels() { return Rows(gGame.debriefingLabels); }
    static std::vector<std::string> Values() { return Rows(gGame.debriefingValues); }

    std::vector<ItemType> types_;
    std::vector<Unit*> units_;
    // SetUp assigns just a few fields of the craft and bases, so other changes to them last
    // through a TearDown and SetUp within one test.
    Craft craft_;
    // Its contents don't matter: the control cases just need a non-null part for the content slot.
    TilePart part_;
    std::array<BaseRecord, 2> bases_{};
};

TEST_F(EndBattle, OverWhenASideIsGoneOrTheControlFalls) {
    struct Case {
        const char* what;
        // The lambdas reach the fixture through an EndBattle reference, which is why its members
        // are public: protected ones could not be used that way from the derived test class.
        std::function<void(EndBattle&)> build;
        int aborted;
        uint8_t over, settled, won;
        uint8_t pending;
    };
    const Case cases[] = {
        {"last alien killed, two in reserve",
         [](EndBattle& f) {
             f.AddUnit(kUnitArmour0, 5, 5);
             f.AddDown(kUnitVorlan, 6, 6, 0);
             // The reserve keeps the battle open although the alien list is empty.
             gGame.reserveCount = 2;
         },
         0, 0, 0, 0, kPendingNone},
        {"civilians alone left", [](EndBattle& f) {
             f.AddUnit(kUnitArmour0, 5, 5);
             f.AddUnit(kUnitCivilianFemale, 7, 7);
         },
         0, 1, 1, 1, kPendingNone},
        {"both lists empty", [](EndBattle&) {}, 0, 1, 1, 1, kPendingNone},
        {"final mission on the alien base, no aliens",
         [](EndBattle& f) {
             f.AddUnit(kUnitArmour0, 5, 5);
             // With the control parts standing, running out of aliens does not end this mission.
             gGame.finalMission = 1;
             gGame.terrain = kTerrainAlienBase;
             for (int dy = 0; dy < 2; ++dy)
                 for (int dx = 0; dx < 2; ++dx) gGame.TileAt(2 + dx, 9 + dy, 1)->parts[kSlotContent] = &f.part_;
         },
         0, 0, 0, 0, kPendingNone},
        {"squad gone, aliens left", [](EndBattle& f) { f.AddUnit(kUnitVorlan, 5, 5); }, 0, 1, 1, 0, kPendingNone},
        {"a control tile emptied, even on an abort",
         [](EndBattle& f) {
             f.AddUnit(kUnitArmour0, 5, 5);
             f.AddUnit(kUnitVorlan, 6, 5);
             gGame.finalMission = 1;
             gGame.terrain = kTerrainAlienBase;
             gGame.controlBlockX = 1;
             gGame.controlBlockY = 2;
             TilePart* part = &f.part_;
             // The control is a 2 x 2 square on level 1 at offset (2, 9) in its block: for block
             // (1, 2), 10 + 2 = 12 and 20 + 9 = 29.
             for (int dy = 0; dy < 2; ++dy)
                 for (int dx = 0; dx < 2; ++dx) gGame.TileAt(12 + dx, 29 + dy, 1)->parts[kSlotContent] = part;
             // Emptying one of the four tiles is enough. The expected result is a pending victory
             // with missionWon still 0.
             gGame.TileAt(13, 30, 1)->parts[kSlotContent] = nullptr;
         },
         1, 1, 1, 0, kPendingVictory},
        {"base defence lost with the last base",
         [](EndBattle& f) {
             f.AddUnit(kUnitVorlan, 5, 5);
             gGame.missionKind = 1;
             // With a second base left, this would not be the loss of the last one, which is what
             // makes defeat pending.
             gBases.baseCount = 1;
         },
         0, 1, 1, 0, kPendingDefeat},
        {"final mission on mars lost", [](EndBattle& f) {
             f.AddUnit(kUnitVorlan, 5, 5);
             gGame.finalMission = 1;
             gGame.terrain = kTerrainMars;
         },
         0, 1, 1, 0, kPendingDefeat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp, so the first pass frees that battle too; each case
        // then starts afresh.
        TearDown();
        SetUp();
        c.build(*this);
        gGame.EndBattle(c.aborted);
        EXPECT_EQ(gGame.battleOver, c.over);
        EXPECT_EQ(gGame.battleOver2, c.settled);
        EXPECT_EQ(gGame.missionWon, c.won);
        EXPECT_EQ(gGame.pendingBattleEnd, c.pending);
        // Settled by the close and the ending: no debriefing.
        EXPECT_EQ(gGame.screenState == kDebriefing, c.settled && c.pending == kPendingNone);
        // Once settled, nothing changes any more.
        const int32_t rows = gGame.debriefingRowCount;
        // A second call, as an abort, tells the two states apart: an open battle takes the new
        // value 1, a settled one keeps the value from the first call.
        gGame.EndBattle(1);
        EXPECT_EQ(gGame.aborted, c.settled ? c.aborted : 1);
        if (c.settled) {
            EXPECT_EQ(gGame.debriefingRowCount, rows);
        }
    }
}

// Aborted with the plane at block (2, 1): the area is columns 20..30, rows
// 10..30 for units, one less for items.
TEST_F(EndBattle, AnAbortBringsHomeWhoStandsByTheCraft) {
    gGame.landedCraftType = 1;
    gGame.craftBlockX = 2;
    gGame.craftBlockY = 1;
    // Column 30 is the last one inside for units, and the next soldier at 31 is just out. The kits
    // at 30 and 29 test the same edge for items, which ends one column earlier.
    Unit* inside = AddUnit(kUnitArmour0, 30, 12);
    inside->missions = 2;
    Drop(kMedkit, 30, 12, kNoAmmunition, kMedkit);
    Drop(kMedkit, 29, 12, kNoAmmunition, kMedkit);
    Unit* outside = AddUnit(kUnitArmour0, 31, 12);
    // Column 20 is inside but row 31 is one too far, so this one stays behind as well.
    AddDown(kUnitArmour0, 20, 31, 10);
    AddUnit(kUnitVorlan, 5, 5);
    gGame.EndBattle(1);
    EXPECT_EQ(gGame.battleOutcome, kOutcomeAborted);
    EXPECT_EQ(inside->returnsHome, 1);
    EXPECT_EQ(inside->missions, 3);
    EXPECT_EQ(outside->returnsHome, 0);
    EXPECT_EQ(outside->missions, 0);
    // Only the kit at column 29 is taken; it is not aboard, so it ships.
    EXPECT_EQ(gShipments[0].units[kMedkit], 1);
    EXPECT_EQ(gShipmentCount, 1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"t162"}));
    EXPECT_EQ(Values(), (std::vector<std::string>{"-60"}));
    EXPECT_EQ(std::string(gGame.scoreText.data()), "-60");
    EXPECT_EQ(std::string(gGame.debriefingTitle.data()), "t161");
    EXPECT_EQ(gMonthScore, -60);
    EXPECT_EQ(gRespawnRequest, 1);
    EXPECT_EQ(gGame.screenState, kDebriefing);
    EXPECT_EQ(gGame.fadeCounter, kEndOfBattleFade);
}

TEST_F(EndBattle, RecoveryCountsWeaponsClipsBodiesCaptivesAndTanks) {
    AddUnit(kUnitArmour0, 5, 5);
    Drop(kRifle, 1, 1, 20, kRifleClip);          // full clip
    Drop(kRifle, 2, 1, 10, kRifleClip);          // half a clip
    Drop(kRifleClip, 3, 1, 19);                  // a loose clip short of full
    Drop(kMedkit, 4, 1, kNoAmmunition, kMedkit);
    Drop(kCorpse, 5, 1);
    Unit* dead = AddDown(kUnitVorlan, 6, 1, 0);
    // The owner link leads to the unit, whose health separates a dead one from a stunned one.
    // Three corpse items lie on the map, yet one body and one captive are expected.
    Drop(kCorpse, 6, 1)->owner = dead;
    Unit* stunned = AddDown(12, 7, 1, 15);
    stunned->rank = 3;
    Drop(kCorpse, 7, 1)->owner = stunned;
    Unit* tank = AddUnit(kUnitTankGun, 8, 8, 80);
    tank->handA = NewBattleItem(gGame, kTankGunItem);
    tank->handA->rounds = 12;
    // One tank gun is already aboard craft 0, so the surviving tank must neither ship nor raise
    // this count.
    types_[kTankGunItem].craftStock[0] = 1;
    craft_.tankAmmo = {5, 5, 5, 5};
    gGame.EndBattle(0);
    ASSERT_EQ(gGame.battleOutcome, kOutcomeWon);
    const Shipment& s = gShipments[0];
    EXPECT_EQ(s.units[kRifle], 2);
    // The rounds are not pooled: 20 + 10 + 19 = 49 would make two clips of 20.
    EXPECT_EQ(s.units[kRifleClip], 1);
    EXPECT_EQ(s.units[kMedkit], 1);
    EXPECT_EQ(s.units[kCorpse], 1);
    EXPECT_EQ(s.units[kCaptive84], 1);
    EXPECT_EQ(s.units[kTankGunItem], 0);
    EXPECT_EQ(types_[kTankGunItem].craftStock[0], 1);
    // The tank's 12 rounds replace the craft's old stock instead of adding to it, which would give
    // 17, and the other three entries drop to 0.
    EXPECT_EQ(craft_.tankAmmo, (std::array<int32_t, 4>{12, 0, 0, 0}));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"t166", "t167", "t172"}));
    EXPECT_EQ(Values(), (std::vector<std::string>{"20", "30", "2"}));
    EXPECT_EQ(std::string(gGame.scoreText.data()), "52");
    EXPECT_EQ(std::string(gGame.debriefingTitle.data()), "t160");
}

// Won with nothing to bring back: the fuel alone ships, to the craft's base
// or, in a base defence, to the attacked base.
TEST_F(EndBattle, AWonBattleAlwaysShipsFuel) {
    struct Case { uint8_t kind; int8_t currentBase; int8_t destination; };
    // Kind 3 goes by the craft's home slot 0, hence id 7; kind 1 goes by currentBase 1, hence id
    // 9.
    for (const Case& c : {Case{3, 0, kBaseId}, Case{1, 1, kOtherBaseId}}) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        gGame.missionKind = c.kind;
        gBases.currentBase = c.currentBase;
        // Starting from four shipments shows that the new one is appended at index 4 and leaves
        // the earlier ones in place.
        gShipmentCount = 4;
        AddUnit(kUnitArmour0, 5, 5);
        gGame.EndBattle(0);
        const Shipment& s = gShipments[4];
        EXPECT_EQ(s.units[kTypeFuel], 20);
        EXPECT_EQ(s.hoursLeft, 8);
        EXPECT_EQ(s.battleRecovery, 1);
        EXPECT_EQ(s.destination, c.destination);
        EXPECT_EQ(gShipmentCount, 5);
        EXPECT_EQ(Labels(), (std::vector<std::string>{"t172"}));
        EXPECT_EQ(Values(), (std::vector<std::string>{"2"}));
        EXPECT_EQ(gGame.debriefingLabels->rowColours[0].text.g, 255);
        EXPECT_EQ(gGame.debriefingLabels->rowColours[0].text.b, 255);
    }
    // With 199 in transit there is no room: nothing goes.
    TearDown();
    SetUp();
    gShipmentCount = 199;
    AddUnit(kUnitArmour0, 5, 5);
    gGame.EndBattle(0);
    EXPECT_EQ(gShipmentCount, 199);
    // Index 199 is where the next shipment would be written, so this catches one filled in but not
    // counted.
    EXPECT_EQ(gShipments[199].units[kTypeFuel], 0);
}

TEST_F(EndBattle, SoldiersGrowWithMissionsAndRiseWithKills) {
    struct Case { int kills; uint8_t rank; };
    // 4 kills is one short of the first promotion at 5. The soldier with 17 climbs three ranks in
    // a single battle.
    const Case promotions[] = {{4, 0}, {5, 1}, {9, 2}, {17, 3}};
    std::vector<Unit*> soldiers;
    for (const Case& c : promotions) {
        Unit* u = AddUnit(kUnitArmour0, 5 + static_cast<int>(soldiers.size()), 5);
        u->kills = static_cast<int16_t>(c.kills);
        std::snprintf(u->name.data(), u->name.size(), "S%d", c.kills);
        soldiers.push_back(u);
    }
    // Growth: category 2 health 1 x 5 missions; category 0 health 3 x 5;
    // category 1 reactions 3 x 20.
    soldiers[0]->category = 2;
    soldiers[0]->missions = 4;
    // Growth is measured from the value at hiring: maxHealth is never set here, yet 41 is expected
    // from 40. Index 1 is health, 3 reactions and 6 psi skill. The 4 missions become 5 with this
    // battle.
    soldiers[0]->hireStats[1] = 40;
    soldiers[1]->category = 0;
    soldiers[1]->missions = 4;
    soldiers[1]->hireStats[1] = 40;
    soldiers[2]->category = 1;
    soldiers[2]->missions = 19;
    soldiers[2]->hireStats[3] = 50;
    soldiers[2]->hireStats[6] = 70;
    // Already above the hiring value of 70; the check expects 71 to be kept.
    soldiers[2]->psiSkill = 71;
    Unit* knockedOut = AddDown(kUnitArmour0, 9, 9, 10);
    // 33 is unlike the hiring value of 20, so health worked out again from that value would show.
    knockedOut->maxHealth = 33;
    knockedOut->hireStats[1] = 20;
    gGame.EndBattle(0);
    for (size_t i = 0; i < soldiers.size(); ++i) EXPECT_EQ(soldiers[i]->rank, promotions[i].rank) << i;
    EXPECT_EQ(soldiers[0]->maxHealth, 41);
    EXPECT_EQ(soldiers[1]->maxHealth, 46);
    EXPECT_EQ(soldiers[2]->reactions, 70);
    EXPECT_EQ(soldiers[2]->psiSkill, 71);
    // Unconscious, it comes home without growing.
    EXPECT_EQ(knockedOut->returnsHome, 1);
    EXPECT_EQ(knockedOut->missions, 1);
    EXPECT_EQ(knockedOut->maxHealth, 33);
    EXPECT_EQ(gGame.secondDebriefingPage, 1);
    // The names carry the kill counts, so the list shows who rose: S4 is missing and the others
    // keep their order.
    EXPECT_EQ(Rows(gGame.promotionNames), (std::vector<std::string>{"S5", "S9", "S17"}));
    // SetUp names rank 1 alone, so the first row is the one compared.
    EXPECT_EQ(Rows(gGame.promotionRanks)[0], "Corporal");
}

}  // namespace
