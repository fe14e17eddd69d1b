// The end of a battle: whether it is over, and when it is, the outcome, the
// campaign's ending, who comes home, what is recovered and where it goes,
// the score rows, the soldiers' growth and promotions, and the final
// mission's second stage.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "bases/base_record.h"
#include "bases/bases.h"
#include "bases/craft.h"
#include "bases/shipment.h"
#include "battle/battle_item.h"
#include "battle/battle_setup.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/landing_zone.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/unit_tables.h"
#include "battleui/screen_state.h"
#include "platform/game_data.h"
#include "platform/list_box.h"
#include "platform/random.h"
#include "platform/tile_part.h"
#include "shell/ending.h"
#include "world/alien_activity.h"
#include "world/funding.h"

namespace {

// Settles a finished battle. EndBattle decides whether the battle is over and, while it goes on,
// returns with only the abort flag written. An ending that closes the campaign leaves a request in
// pendingBattleEnd for RunPendingBattleEnd; other endings go on to the debriefing. There the order
// matters, as each step reads what earlier ones left: who comes home, the losses, the items found,
// their split between craft, base and shipment, the soldiers' growth, and last the score rows. The
// recovered count on each item type is the shared state that the helpers fill and the later steps
// draw on. battleOver2 keeps a battle from being settled twice.
constexpr uint8_t kMissionBaseDefence = 1;
constexpr uint8_t kMissionAlienBase = 2;
constexpr int32_t kTextWon = 160;
constexpr int32_t kTextNotWon = 161;
// Item numbers from 59 to 69, both included, are bodies; CountItems counts them by whether they
// still have an owner.
constexpr int32_t kFirstBody = 59;
constexpr int32_t kLastBody = 69;
constexpr int32_t kFuelShipped = 20;

// Captive item by alien type 9..13 and rank 2, 3, 4, 5, 7, 8; 0 = a capture
// without an item.
constexpr std::array<int32_t, 9> kCaptiveRankColumn = {-1, -1, 0, 1, 2, 3, -1, 4, 5};
// Rows follow the unit type from kUnitVorlan on, columns come from kCaptiveRankColumn. The first
// type with rank 5 gives column 3 and so item 78; the second type with rank 4 gives column 2,
// which holds 0.
constexpr std::array<std::array<uint16_t, 6>, 5> kRankedCaptives = {{
    {77, 79, 80, 78, 148, 81},
    {92, 94, 0, 93, 145, 0},
    {87, 89, 90, 88, 146, 91},
    {82, 84, 85, 83, 144, 86},
    {95, 114, 97, 96, 147, 98},
}};
// Types 14..21 have no ranks; the civilians 16 and 17 give nothing.
constexpr std::array<uint16_t, 8> kUnrankedCaptives = {100, 103, 0, 0, 99, 102, 101, 104};

// Tank item and tank-ammunition store (0 none) by unit type 4..8.
struct TankHome {
    uint16_t item;
    // Counted from 1, so that 0 can mean no store: store 2 is tankAmmo[1].
    int32_t store;
};
constexpr std::array<TankHome, 5> kTankHomes = {{{31, 1}, {32, 2}, {33, 0}, {34, 3}, {35, 4}}};

// Growth per soldier category, in hiring order.
constexpr std::array<std::array<int32_t, kHireStats>, 6> kGrowth = {{
    {3, 3, 2, 2, 2, 3, 1, 3, 3},
    {2, 2, 1, 3, 3, 1, 1, 2, 2},
    {2, 1, 3, 2, 1, 1, 3, 1, 2},
    {3, 2, 2, 3, 2, 3, 1, 2, 3},
    {2, 2, 2, 3, 2, 1, 2, 2, 2},
    {3, 2, 2, 2, 2, 2, 2, 2, 3},
}};
// The factors by hiring order; psi skill (slot 6) does not grow.
constexpr int kPsiSkillSlot = 6;
constexpr std::array<double, kHireStats> kGrowthFactors = {
    0.8166666666666667, 0.39999999999999997, 0.3833333333333333, 0.35, 0.31666666666666665,
    0.2833333333333333, 0.0, 0.39999999999999997, 0.31666666666666665,
};

// The values index kColours in SetRow, so the order here and the rows there must stay the same.
enum RowColour { kLoss, kGain, kMaterial };

// Recovery-kind counters of the alien craft's parts.
struct Materials {
    // Indexed by a tile part's recoveryKind; kinds of 11 and above are not counted. The score rows
    // at the end of EndBattle turn single kinds into items and points.
    std::array<int32_t, 11> byKind{};
    // Does not come from the parts: CountMaterials draws it at random, and it stays 0 where the
    // battle does not qualify.
    int32_t extra = 0;
};

// Counted once per battle before any points are given; EndBattle multiplies the counts by the
// points of their rows.
struct Tallies {
    int32_t soldiersLost = 0;
    int32_t tanksLost = 0;
    int32_t civiliansLost = 0;
    int32_t civiliansSaved = 0;
    int32_t aliensKilled = 0;
    int32_t captured = 0;
};

// The area the squad leaves from and the items are taken from: units by
// their tile, both ends included; items from the lower bounds up to the
// upper ones.
struct RecoveryArea {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool HoldsUnit(const Unit& u) const {
        return u.tile && u.tile->x >= x0 && u.tile->x <= x1 && u.tile->y >= y0 && u.tile->y <= y1;
    }
};

// The squad that aborts saves only what is in its landing zone; otherwise the whole map counts.
// The upper bounds are then the map's size, one past the last tile, which suits the item loops
// that stop before them.
RecoveryArea AreaOf(const GameObject& g) {
    if (!g.aborted) return {0, 0, g.MapColumns(), g.MapRows()};
    const LandingZone z = LandingZoneOf(g);
    return {z.x0, z.y0, z.x1, z.y1};
}

// Visits the units of a list whose count may be out of range: the count is clamped to the array's
// size, and empty slots are skipped. The count is taken by value, so a change to it during the
// visits does not alter how many slots are read.
template <size_t N, typename Count>
void ForEachListed(const std::array<Unit*, N>& list, Count count, auto&& f) {
    const int32_t n = std::clamp<int32_t>(static_cast<int32_t>(count), 0, static_cast<int32_t>(N));
    for (int32_t i = 0; i < n; ++i)
        if (Unit* u = list[static_cast<size_t>(i)]) f(*u);
}

bool IsAlien(const Unit& u) { return u.unitType >= kUnitVorlan && !u.IsCivilian(); }

// Ranked types go through the rank column, the others straight through kUnrankedCaptives. A rank
// beyond the table, a rank without a column and a type in neither table all give 0.
int32_t CaptiveItem(const Unit& u) {
    if (u.unitType >= kUnitVorlan && u.unitType < kUnitVorlan + 5) {
        if (u.rank >= kCaptiveRankColumn.size()) return 0;
        const int32_t column = kCaptiveRankColumn[u.rank];
        return column < 0 ? 0 : kRankedCaptives[static_cast<size_t>(u.unitType - kUnitVorlan)][static_cast<size_t>(column)];
    }
    if (u.unitType >= kUnitKlix && u.unitType < kUnitKlix + kUnrankedCaptives.size())
        return kUnrankedCaptives[static_cast<size_t>(u.unitType - kUnitKlix)];
    return 0;
}

// Adds to what CountItems found, so it has to run after the counts are reset and the items
// counted. The sum is held within 0 to 65535 because recovered is 16 bits wide; a type that is not
// found is ignored.
void AddRecovered(GameObject& g, int32_t type, int32_t n) {
    if (ItemType* t = g.FindItemType(type)) t->recovered = static_cast<uint16_t>(std::clamp(t->recovered + n, 0, 65535));
}

const BaseRecord* BaseAtSlot(const GameObject& g, int32_t slot) {
    if (slot < 0 || slot >= kMaxBases) return nullptr;
    return g.baseRecords[static_cast<size_t>(slot)];
}

// The craft whose tank stores receive the tanks' ammunition: the mission
// craft; in a base defence only when it belongs to the attacked base.
Craft* TankStoreCraft(GameObject& g) {
    Craft* c = g.CraftAt(g.missionCraft);
    if (!c) return nullptr;
    if (g.missionKind == kMissionBaseDefence && c->homeSlot != gBases.currentBase) return nullptr;
    return c;
}

// Where a recovery shipment goes: the mission craft's base; the attacked
// base in a defence. -1 when neither is known.
int32_t ShipmentDestination(GameObject& g) {
    if (g.missionKind == kMissionBaseDefence) {
        const BaseRecord* b = BaseAtSlot(g, gBases.currentBase);
        return b ? b->baseId : -1;
    }
    const Craft* c = g.CraftAt(g.missionCraft);
    if (!c) return -1;
    const BaseRecord* b = BaseAtSlot(g, c->homeSlot);
    return b ? b->baseId : -1;
}

// Goes over the whole map on each level, not just the recovery area, and counts every part still
// in place. A part that was destroyed and removed in the battle therefore yields nothing.
void CountMaterials(const GameObject& g, Materials& m) {
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < g.MapRows(); ++y)
            for (int32_t x = 0; x < g.MapColumns(); ++x)
                if (const Tile* t = g.TileAt(x, y, level))
                    for (const TilePart* p : t->parts)
                        if (p && p->recoveryKind < m.byKind.size()) m.byKind[p->recoveryKind]++;
    if (g.zavClass > 3 || g.terrain == kTerrainAlienBase) m.extra = Random(20);
}

// Every item lying in the area counts into its type: an ordinary item 1, a
// full clip in a weapon 1 for the clip, a loose clip only when full, a body
// only when no unit lies under it.
void CountItems(GameObject& g, const RecoveryArea& a) {
    // The area is cut to the map here, so a landing zone that reaches over the edge is harmless.
    // The upper bounds are left out, unlike in HoldsUnit.
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = std::max(a.y0, 0); y < std::min(a.y1, g.MapRows()); ++y)
            for (int32_t x = std::max(a.x0, 0); x < std::min(a.x1, g.MapColumns()); ++x) {
                const Tile* t = g.TileAt(x, y, level);
                // Bounds the walk, so an item list that runs in a circle cannot hang the count.
                int32_t guard = 0;
                for (const BattleItem* item = t ? t->firstItem : nullptr; item && guard <= kMaxBattleItems;
                     item = item->next, ++guard) {
                    ItemType* type = item->itemType;
                    if (!type) continue;
                    if (type->itemNumber >= kFirstBody && type->itemNumber <= kLastBody) {
                        // A body that still has an owner belongs to a unit that is handled through
                        // the unit lists, as with the captives; counting it here too would bring
                        // it in twice.
                        if (!item->owner) type->recovered++;
                    } else if (type->IsClip()) {
                        if (item->rounds == type->roundsPerClip) type->recovered++;
                    } else {
                        type->recovered++;
                        // An item without ammunition names itself as its clip.
                        if (type->UsesAmmunition()) {
                            ItemType* clip = g.FindItemType(item->loadedClip);
                            if (clip && clip != type && item->rounds == clip->roundsPerClip) clip->recovered++;
                        }
                    }
                }
            }
}

// Both lists get the same colours and the same value in a row, so label and number stay side by
// side. Either list may be absent. The row is checked before rowValues is indexed.
void SetRow(GameObject& g, int32_t row, int32_t textId, int32_t value, RowColour colour) {
    static constexpr std::array<std::array<uint8_t, 6>, 3> kColours = {{
        {255, 0, 0, 90, 0, 0},
        {0, 255, 0, 0, 90, 0},
        {0, 255, 255, 0, 90, 90},
    }};
    const auto& c = kColours[colour];
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    for (ListBox* list : {g.debriefingLabels, g.debriefingValues}) {
        if (!list) continue;
        list->SetRowColours(row, c[0], c[1], c[2], c[3], c[4], c[5]);
        if (row >= 0 && row < kListMaxRows) list->rowValues[static_cast<size_t>(row)] = value;
    }
    if (g.debriefingLabels)
        g.debriefingLabels->SetRowText(row, TextLine(textId));
    if (g.debriefingValues) g.debriefingValues->SetRowText(row, number);
}

}  // namespace

// Looks at a two by two group of tiles on level 1, at a fixed offset inside the control block. One
// of them without content is enough; a tile that does not exist does not count as destroyed. It
// can be true only in the final mission's alien base stage.
bool GameObject::IsAlienBaseControlDestroyed() const {
    if (!finalMission || terrain != kTerrainAlienBase) return false;
    const int32_t x = kBlockTiles * controlBlockX + 2;
    const int32_t y = kBlockTiles * controlBlockY + 9;
    for (int32_t dy = 0; dy < 2; ++dy)
        for (int32_t dx = 0; dx < 2; ++dx) {
            const Tile* t = TileAt(x + dx, y + dy, 1);
            if (t && !t->Content()) return true;
        }
    return false;
}

void GameObject::EndBattle(int32_t abortedByPlayer) {
    // A settled battle stays settled: a second call would add the missions, the score and the
    // shipment again.
    if (battleOver2) return;
    aborted = abortedByPlayer ? 1 : 0;

    // Checked before the abort and the unit counts, so destroying the control wins the campaign
    // even if the player aborts in the same call or has no units left. It returns before the
    // debriefing, so there is no score and no recovery.
    if (IsAlienBaseControlDestroyed()) {
        battleOver = 1;
        battleOver2 = 1;
        pendingBattleEnd = kPendingVictory;
        return;
    }

    if (aborted) {
        battleOver = 1;
        battleOutcome = kOutcomeAborted;
        missionWon = 0;
    } else {
        // Aliens still in reserve keep the battle going even when none is on the map; a negative
        // reserve counts as none.
        int32_t aliensLeft = std::max(reserveCount, 0);
        ForEachListed(alienUnits, alienCount, [&](Unit& u) {
            if (!u.IsCivilian()) aliensLeft++;
        });
        if (playerUnitCount == 0) {
            missionWon = 0;
            battleOver = 1;
            battleOutcome = kOutcomeLost;
        }
        // Comes after the check for a lost squad and overrides it: if both sides are gone at once,
        // the battle is won. In the final mission's alien base, killing the aliens is not enough,
        // as only the destroyed control ends it in victory.
        if (aliensLeft == 0 && !(finalMission && terrain == kTerrainAlienBase)) {
            missionWon = 1;
            battleOver = 1;
            battleOutcome = kOutcomeWon;
        }
    }
    if (!battleOver) return;

    const bool won = missionWon != 0;
    const bool baseDefence = missionKind == kMissionBaseDefence;
    // An abort has set missionWon to 0, so leaving either stage of the final mission loses the
    // campaign, just as being beaten does. So does failing to hold the last base.
    if (!won && ((finalMission && (terrain == kTerrainAlienBase || terrain == kTerrainMars)) ||
                 (baseDefence && gBases.baseCount <= 1))) {
        battleOver = 1;
        battleOver2 = 1;
        pendingBattleEnd = kPendingDefeat;
        return;
    }

    const RecoveryArea area = AreaOf(*this);
    screenState = kDebriefing;
    battleOver2 = 1;
    fadeCounter = kEndOfBattleFade;
    if (gTurnController) gTurnController->alienTurn = 0;

    Materials materials;
    if (won && !aborted) CountMaterials(*this, materials);

    const bool squadLeaves = won || aborted;
    // Cleared for all units first, because both the loss count and the growth loop read the flag,
    // and a unit outside the area or in a lost battle must not keep an old one.
    for (int32_t i = 0; i < std::min<int32_t>(unitCount, kMaxUnits); ++i)
        if (Unit* u = allUnits[static_cast<size_t>(i)]) u->returnsHome = 0;
    if (squadLeaves) {
        auto home = [&](Unit& u) {
            if (u.IsSoldierOrTank() && area.HoldsUnit(u)) {
                u.returnsHome = 1;
                // Raised before the growth loop, which multiplies by it, so this battle already
                // counts towards the stats.
                u.missions++;
            }
        };
        ForEachListed(playerUnits, playerUnitCount, home);
        ForEachListed(downUnits, downCount, [&](Unit& u) {
            // The knocked-out come home as well if they lie in the area; the dead in this list do
            // not.
            if (u.health > 0) home(u);
        });
    }

    Tallies tally;
    auto count = [&](Unit& u) {
        if (u.IsSoldierOrTank()) {
            // After a win only the dead are lost. After an abort those left outside the landing
            // zone are lost too, and after a defeat the whole squad is.
            if (u.health == 0 || (!won && !aborted) || (aborted && !u.returnsHome))
                (u.IsTank() ? tally.tanksLost : tally.soldiersLost)++;
        } else if (u.IsCivilian()) {
            // A living civilian is saved only by a win; in an abort or a defeat all count as lost.
            if (u.health == 0 || !won || aborted) tally.civiliansLost++;
            else tally.civiliansSaved++;
        } else if (u.health == 0) {
            tally.aliensKilled++;
        }
    };
    ForEachListed(playerUnits, playerUnitCount, count);
    ForEachListed(alienUnits, alienCount, count);
    ForEachListed(downUnits, downCount, count);

    const int32_t typeCount = std::min<int32_t>(itemTypeCount, kMaxItemTypes);
    // Has to come before CountItems and AddRecovered, which both add to the count; otherwise the
    // last battle's finds would be counted again.
    for (int32_t t = 0; t < typeCount; ++t)
        if (ItemType* type = itemTypes[static_cast<size_t>(t)]) type->recovered = 0;
    // Tanks keep their mounted weapon: it comes home with the tank.
    auto drop = [](Unit& u) {
        // The weapon left in the tank's hand is also needed further down, where its rounds go back
        // into the craft's store.
        if (!u.IsTank()) u.DropAll();
    };
    // CountItems sees only what lies on tiles, so carried equipment has to be dropped before it
    // runs.
    ForEachListed(alienUnits, alienCount, drop);
    ForEachListed(playerUnits, playerUnitCount, drop);
    CountItems(*this, area);

    if (squadLeaves) {
        ForEachListed(downUnits, downCount, [&](Unit& u) {
            // A captive is an alien that is down but alive, inside the area. An abort brings
            // captives home too, but only a win scores them.
            if (!area.HoldsUnit(u) || u.health == 0 || !IsAlien(u)) return;
            tally.captured++;
            AddRecovered(*this, CaptiveItem(u), 1);
        });
    }

    Craft* storeCraft = TankStoreCraft(*this);
    // Emptied first and then filled with what the surviving tanks still hold, so ammunition of
    // tanks that were lost or left behind is gone from the store.
    if (storeCraft) storeCraft->tankAmmo.fill(0);
    if (squadLeaves) {
        ForEachListed(playerUnits, playerUnitCount, [&](Unit& u) {
            if (!u.IsTank() || !area.HoldsUnit(u)) return;
            // Indexed from the first tank type: type 5 gives item 32 and store 2, so its rounds go
            // into tankAmmo[1]. Type 6 has store 0 and brings back only the tank.
            const TankHome& h = kTankHomes[static_cast<size_t>(u.unitType - kUnitTankGun)];
            AddRecovered(*this, h.item, 1);
            if (h.store > 0 && storeCraft && u.handA) {
                int32_t& store = storeCraft->tankAmmo[static_cast<size_t>(h.store - 1)];
                store += u.handA->rounds;
            }
        });
    }

    Shipment* shipment = PendingShipment();
    bool shipped = false;
    if (squadLeaves) {
        std::array<Craft*, kMaxCraft> crafts{};
        int32_t craftsConcerned = 0;
        // In a base defence the equipment of every craft of the attacked base is settled;
        // elsewhere only the mission craft's.
        if (baseDefence) {
            for (int32_t c = 0; c < std::min<int32_t>(craftCount, kMaxCraft); ++c)
                if (Craft* cr = craft[static_cast<size_t>(c)]; cr && cr->homeSlot == gBases.currentBase)
                    crafts[static_cast<size_t>(craftsConcerned++)] = cr;
        } else if (Craft* cr = CraftAt(missionCraft)) {
            crafts[static_cast<size_t>(craftsConcerned++)] = cr;
        }
        for (int32_t t = 0; t < typeCount; ++t) {
            ItemType* type = itemTypes[static_cast<size_t>(t)];
            if (!type) continue;
            for (int32_t c = 0; c < craftsConcerned; ++c) {
                const int32_t slot = crafts[static_cast<size_t>(c)]->listIndex;
                if (slot < 0 || slot >= kItemCraftSlots) continue;
                uint16_t& aboard = type->craftStock[static_cast<size_t>(slot)];
                // What was aboard is restocked first, as far as the recovered items reach, and
                // only the rest goes on. With 10 aboard and 14 recovered the craft keeps 10 and 4
                // remain; with 6 recovered it keeps 6 and none remain. With several craft, the
                // earlier in the list is served first.
                aboard = std::min(aboard, type->recovered);
                type->recovered = static_cast<uint16_t>(type->recovered - aboard);
            }
            if (baseDefence) {
                const int32_t slot = gBases.currentBase;
                // The battle was fought at the base, so the surplus goes straight into its stores,
                // on top of what had stayed there, and needs no shipment.
                if (slot >= 0 && slot < kItemBaseSlots)
                    type->baseStock[static_cast<size_t>(slot)] = static_cast<uint16_t>(
                        std::min(type->recovered + equipmentLeftInStores[static_cast<size_t>(t)], 65535));
            } else {
                if (type->recovered > 0 && shipment && t < kShipmentItemTypes) {
                    shipment->units[static_cast<size_t>(t)] = type->recovered;
                    // Set only when something really goes into the shipment; an abort that leaves
                    // nothing over sends none.
                    shipment->battleRecovery = 1;
                    shipped = true;
                }
                type->recovered = 0;
            }
        }
    }

    secondDebriefingPage = 0;
    promotionCount = 0;
    for (int32_t i = 0; i < std::min<int32_t>(unitCount, kMaxUnits); ++i) {
        Unit* u = allUnits[static_cast<size_t>(i)];
        if (!u || !u->returnsHome || u->side != kSidePlayer) continue;
        if (u->category >= 0 && u->category < static_cast<int32_t>(kGrowth.size())) {
            const auto& growth = kGrowth[static_cast<size_t>(u->category)];
            // In the order of hireStats and the growth tables. The psi slot has no target, so the
            // loop must skip it before it writes through the pointer.
            std::array<uint16_t*, kHireStats> stats = {&u->maxTimeUnits, &u->maxHealth, &u->bravery,
                                                       &u->reactions, &u->firingAccuracy, &u->throwingAccuracy,
                                                       nullptr, &u->strength, &u->maxEnergy};
            for (int s = 0; s < kHireStats; ++s) {
                if (s == kPsiSkillSlot) continue;
                const double gain = growth[static_cast<size_t>(s)] * kGrowthFactors[static_cast<size_t>(s)] *
                                    static_cast<double>(u->missions);
                // Worked out anew from the hiring stats and the number of missions, never added to
                // the current stat, so rounding does not pile up. The gain is cut to a whole
                // number: category 0 gains 2.45 time units a mission, so after 4 missions 9.8
                // becomes 9.
                const int32_t value = u->hireStats[static_cast<size_t>(s)] + static_cast<int32_t>(gain);
                *stats[static_cast<size_t>(s)] = static_cast<uint16_t>(std::clamp(value, 0, 65535));
            }
        }
        // Tanks may grow but are not promoted.
        if (!u->IsSoldier()) continue;
        const int32_t s = u->kills * 16;
        int32_t rank = -1;
        // The bounds are 64, 128, 256, 512 and 1024, and have to be exceeded. Four kills make 64
        // and give no rank, five make 80 and give rank 1; rank 2 starts at 9 kills and rank 5 at
        // 65. Without a result the soldier keeps the rank he has.
        for (int32_t r = 1, bound = 64; r <= 5; ++r, bound *= 2)
            if (s > bound) rank = r;
        if (rank < 0 || rank == u->rank) continue;
        u->rank = static_cast<uint8_t>(rank);
        const int32_t row = promotionCount++;
        if (promotionNames) promotionNames->SetRowText(row, u->name.data());
        if (promotionRanks) promotionRanks->SetRowText(row, gSoldierRankNames[static_cast<size_t>(rank)].data());
        secondDebriefingPage = 1;
    }
    // Set even when nobody was promoted, so that rows of an earlier battle do not show.
    for (ListBox* list : {promotionNames, promotionRanks})
        if (list) list->rowCount = std::min(promotionCount, kListMaxRows);

    int32_t score = 0;
    int32_t rows = 0;
    // A row shows the points it adds to the score.
    auto row = [&](int32_t textId, int32_t points, RowColour colour) {
        score += points;
        SetRow(*this, rows++, textId, points, colour);
    };
    // Unlike row, this shows the units found and scores the points separately: 4 parts of kind 3
    // show 4 and add 60. Nothing found means no row, so the rows stay without gaps.
    auto material = [&](int32_t textId, int32_t type, int32_t units, int32_t points) {
        if (units <= 0) return;
        score += points;
        SetRow(*this, rows++, textId, units, kMaterial);
        if (shipment && type < kShipmentItemTypes) {
            shipment->units[static_cast<size_t>(type)] = static_cast<uint16_t>(units);
            shipped = true;
        }
        AddRecovered(*this, type, units);
    };
    if (tally.soldiersLost > 0) row(162, -30 * tally.soldiersLost, kLoss);
    if (tally.tanksLost > 0) row(163, -80 * tally.tanksLost, kLoss);
    if (tally.civiliansLost > 0) row(164, -30 * tally.civiliansLost, kLoss);
    if (won && tally.civiliansSaved > 0) row(165, 30 * tally.civiliansSaved, kGain);
    if (won && tally.aliensKilled > 0) row(166, 20 * tally.aliensKilled, kGain);
    if (won && tally.captured > 0) row(167, 30 * tally.captured, kGain);
    // Any base defence that is not won costs this, an abort included. Elsewhere only a defeat has
    // a fixed penalty; an abort costs just the units left behind.
    if (!won && baseDefence) row(170, -700, kLoss);
    if (!won && !aborted && !baseDefence) row(168, -400, kLoss);
    if (won && terrain == kTerrainAlienBase) row(169, 500, kGain);
    if (won) {
        // Eight parts make one unit, with the remainder dropped: 20 parts give 2, and fewer than 8
        // give none and no row.
        const int32_t fine = materials.byKind[10] / 8;
        material(171, kTypeMaterial2, fine, fine);
        // The fuel row always shows 2, whatever goes aboard.
        row(172, 2, kMaterial);
        // Every win ships this fixed amount, whatever parts were counted.
        if (shipment) shipment->units[kTypeFuel] = kFuelShipped;
        shipped = true;
        AddRecovered(*this, kTypeFuel, kFuelShipped);
        material(173, kTypeMaterial4, materials.byKind[3], 15 * materials.byKind[3]);
        material(174, kTypeMaterial3, materials.byKind[2], 20 * materials.byKind[2]);
        material(175, 111, materials.byKind[5], 2 * materials.byKind[5]);
        material(176, 110, materials.extra, materials.extra);
        material(198, 143, materials.byKind[9], 10 * materials.byKind[9]);
        material(177, 142, materials.byKind[7], 2 * materials.byKind[7]);
        material(178, 108, materials.byKind[8], 2 * materials.byKind[8]);
    }

    // The count goes up only for a shipment that is really sent, after its time and destination
    // are filled in. Without a known base the destination is -1.
    if (shipment && (won || shipped)) {
        shipment->hoursLeft = kBattleRecoveryHours;
        shipment->destination = static_cast<int8_t>(ShipmentDestination(*this));
        shipment->battleRecovery = 1;
        gShipmentCount++;
    }

    debriefingRowCount = rows;
    for (ListBox* list : {debriefingLabels, debriefingValues})
        if (list) list->rowCount = std::min(rows, kListMaxRows);
    battleScore = score;
    std::snprintf(scoreText.data(), scoreText.size(), "%d", score);
    // Copies as many bytes as the title holds, so the text entries must be at least that long; the
    // last byte is then cleared to end the string.
    std::memcpy(debriefingTitle.data(), gTexts[won ? kTextWon : kTextNotWon].data(), debriefingTitle.size());
    debriefingTitle.back() = 0;
    gMonthScore += score;
    gRespawnRequest = 1;

    // Set at the very end, so the first stage has its full debriefing, score and recovery before
    // the second one starts.
    if (won && finalMission && terrain == kTerrainMars) pendingBattleEnd = kPendingSecondStage;
}

void GameObject::RunPendingBattleEnd() {
    const uint8_t pending = pendingBattleEnd;
    // Cleared before the request is carried out, so each request runs once and a battle started
    // below begins without one.
    pendingBattleEnd = kPendingNone;
    switch (pending) {
        case kPendingVictory:
        case kPendingDefeat:
            CloseBattle(1);
            ShowEndGameScreen(pending == kPendingVictory);
            battleOver = 1;
            // With this set, a later call of EndBattle returns at once.
            battleOver2 = 1;
            break;
        case kPendingSecondStage:
            CloseBattle(0);
            // Set between closing the old battle and starting the new one. Together with
            // finalMission, which stays as it is here, this terrain makes EndBattle look for the
            // destroyed control instead of counting aliens.
            terrain = kTerrainAlienBase;
            missionKind = kMissionAlienBase;
            zavClass = 0;
            landedCraftType = 0;
            zavDamage = 0;
            StartBattle(0);
            break;
        default:
            break;
    }
}
