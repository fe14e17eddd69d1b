/*
 * Builds a battle out of the campaign's state and takes it down again. StartBattle makes the
 * queue, the turn controller and the route table, then either reads a saved battle or generates a
 * map and runs the steps for squad, aliens and equipment, which hand their results on through
 * gGame. The squad and its equipment first share one tile, from which the soldiers are equipped.
 * DeployMissionUnits spreads them out later, or at once when no soldier takes part. CloseBattle
 * frees the battle and either writes its outcome into the campaign or frees the campaign too.
 */
#include "battle/battle_setup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "bases/base_record.h"
#include "bases/bases.h"
#include "bases/craft.h"
#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/battle_setup_tables.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/inventory_cell.h"
#include "battle/inventory_moves.h"
#include "battle/item_type.h"
#include "battle/loft_data.h"
#include "battle/route_table.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/vision.h"
#include "battleui/battle_controls.h"
#include "battleui/battle_view.h"
#include "battleui/briefing.h"
#include "battleui/hud.h"
#include "battleui/inventory.h"
#include "battleui/screen_state.h"
#include "platform/game_data.h"
#include "platform/palette.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/sprite_bank.h"
#include "platform/timers.h"
#include "shell/saved_game.h"
#include "world/alien_activity.h"
#include "world/game_clock.h"
#include "world/map_object.h"
#include "world/strategy_layer.h"
#include "world/world_map.h"

namespace {

constexpr uint8_t kMissionZavSite = 0;
constexpr uint8_t kMissionBaseDefence = 1;
constexpr uint8_t kMissionAlienBase = 2;
constexpr uint8_t kMissionTerror = 3;

constexpr uint8_t kRaceBrakk = kUnitBrakk;
constexpr uint8_t kRaceOphrin = kUnitOphrin;
constexpr uint8_t kFirstCivilianType = kUnitCivilianFemale;
// The lowest damage that counts: CreateMissionAliens takes damage minus 20 as a percentage, so 21
// stands for one per cent.
constexpr int32_t kCrashDamageThreshold = 21;
constexpr int32_t kStoresBlock = 7;   // the defence map block of a stores facility

// The tile every soldier is moved to before it takes its seat or node, and
// where those without one stay.
constexpr int32_t kAssemblyX = 1;
constexpr int32_t kAssemblyY = 1;

constexpr std::array<int32_t, kBriefingTexts> kMarsBriefing = {1128, 1129, 1135, 1133};
constexpr std::array<int32_t, kBriefingTexts> kEarthBriefing = {1130, 1131, 1132, 1133};

struct TilePosition {
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
};

// Type 0 and types beyond the table both mean no craft. Seating and TankPositions then read row 0,
// which keeps their index in range.
bool HasLandedCraft(const GameObject& g) {
    return g.landedCraftType >= 1 && g.landedCraftType < kLandingCraftTypes;
}

const CraftSeating& Seating(const GameObject& g) { return gCraftSeats[HasLandedCraft(g) ? g.landedCraftType : 0]; }

const CraftTankPositions& TankPositions(const GameObject& g) {
    return gCraftTankPositions[HasLandedCraft(g) ? g.landedCraftType : 0];
}

// Seat and tank tables are relative to the craft's block, so its position in tiles is added. The
// level is passed through unchanged.
TilePosition InCraftBlock(const GameObject& g, int32_t x, int32_t y, int32_t level) {
    return {kBlockTiles * g.craftBlockX + x, kBlockTiles * g.craftBlockY + y, level};
}

Tile* TileAtPosition(const GameObject& g, const TilePosition& p) { return g.TileAt(p.x, p.y, p.level); }

// The first seat of the landed craft, or the map's corner without a craft.
TilePosition EquipmentPosition(const GameObject& g) {
    const CraftSeating& seating = Seating(g);
    // Without seats the position is 0, 0 on level 0. DeployMissionUnits relies on this when it
    // empties that corner.
    if (seating.count == 0) return {};
    const CraftSeat& s = seating.seats[0];
    return InCraftBlock(g, s.x, s.y, s.level);
}

int32_t TypeWeight(const BattleItem* item) { return item->Type().weight; }

// Tiles, hands and pockets may still point at the freed items, so their pointers have to be
// dropped as well; ForgetBattle does it for the units.
void FreeBattleItems(GameObject& g) {
    for (BattleItem*& item : g.battleItems) {
        delete item;
        item = nullptr;
    }
    g.battleItemCount = 0;
}

// Clip and rounds of a new item that carries no particular load: 255 rounds
// and its own type as its clip when it needs no ammunition, otherwise its
// type's rounds per clip.
void GiveOwnLoad(BattleItem* item, int32_t typeNumber) {
    const ItemType& type = item->Type();
    if (!type.UsesAmmunition()) {
        item->rounds = kRoundsNoAmmunition;
        item->loadedClip = static_cast<uint16_t>(typeNumber);
    } else {
        item->rounds = type.roundsPerClip;
    }
}

// ---------------------------------------------------------- inventory --

// Lifts the item off the tile and drops it into the cell by the
// inventory's rule (the equipment phase pays nothing); refused, it goes back
// to the ground.
bool MoveFromGround(Unit& u, Tile* tile, BattleItem* item, const InventoryCell& cell) {
    // An item has a single next pointer and can hang in one tile list at a time, so it leaves this
    // list before it goes anywhere else.
    tile->RemoveItem(item);
    const bool placed = DropIntoCell(gGame, u, item, cell, kSourceGround) != DropOutcome::kRefused;
    if (!placed) {
        if (Tile* ground = GroundTileBelow(gGame, tile->x, tile->y, tile->level)) ground->AddItem(item);
    }
    // Done after a refusal too. AutoEquip reads the carried weight in its next test, so it has to
    // be current after each move.
    u.ComputeCarriedWeight();
    u.UpdatePose();
    return placed;
}

const InventoryCell& CellOf(int32_t section, int32_t column, int32_t row) {
    // A negative result for a place that has no cell is raised to 0, which keeps the index inside
    // the table.
    return gInventoryCells[static_cast<size_t>(std::max(0, InventoryCellOf(section, column, row)))];
}

// The first item on the tile that passes the test.
template <typename Test>
BattleItem* FindOnTile(const Tile* tile, Test test) {
    // The limit ends the walk after 256 items even if the list were to loop back on itself.
    int guard = 0;
    for (BattleItem* item = tile ? tile->firstItem : nullptr; item && guard <= kMaxBattleItems; item = item->next, ++guard)
        if (test(item)) return item;
    return nullptr;
}

// Picks one weapon, one clip for it and one grenade, each by the order of its table and each under
// a weight limit. With strength 60 and nothing carried, the weapon may weigh at most 11, since 4 *
// (11 + 3) is 56 and the next step reaches 60.
void AutoEquip(Unit& u, Tile* tile) {
    const int32_t strength = u.strength;
    BattleItem* weapon = nullptr;
    for (uint16_t t : gAutoEquipWeapons) {
        weapon = FindOnTile(tile, [&](const BattleItem* item) {
            return IsItemOfType(item, t) && item->rounds > 0 && 4 * (u.carriedWeight + TypeWeight(item) + 3) < strength;
        });
        if (weapon) break;
    }
    if (weapon) {
        MoveFromGround(u, tile, weapon, CellOf(kHandA, 0, 0));
        const ItemType& type = weapon->Type();
        if (type.UsesAmmunition()) {
            BattleItem* clip = nullptr;
            // The clip types are tried in the weapon's own order, and 0 marks an unused place. The
            // weapon's weight is already counted here.
            for (uint16_t c : type.acceptedClips) {
                if (c == 0) continue;
                clip = FindOnTile(tile, [&](const BattleItem* item) {
                    return IsItemOfType(item, c) && 4 * (u.carriedWeight + TypeWeight(item)) < strength;
                });
                if (clip) break;
            }
            if (clip) {
                const ItemType& clipType = clip->Type();
                // Clips up to two cells wide and one high go to the lower left pocket, larger ones
                // to the backpack.
                const bool fitsPocket = clipType.width <= 2 && clipType.height == 1;
                MoveFromGround(u, tile, clip, fitsPocket ? CellOf(kLowerLeft, 0, 0) : CellOf(kBackpack, 0, 0));
            }
        }
    }
    BattleItem* grenade = nullptr;
    // Grenades get twice the weight limit of the weapon: with strength 60, carried weight and
    // grenade together may reach 26.
    for (uint16_t t : gAutoEquipGrenades) {
        grenade = FindOnTile(tile, [&](const BattleItem* item) {
            return IsItemOfType(item, t) && 4 * (u.carriedWeight + TypeWeight(item) + 3) < 2 * strength;
        });
        if (grenade) break;
    }
    if (grenade) MoveFromGround(u, tile, grenade, CellOf(kBelt, 0, 0));
    // EquipSoldiers reads this flag: once it is set, the unit is equipped from its remembered
    // cells and not by this search.
    u.loadoutStored = 1;
}

// A weapon taken for a remembered cell gets the clip it had then: a clip of
// that type from the ground is loaded (what was in the weapon goes back to
// the ground as a clip), or else a weapon of the same type on the ground
// that holds such a clip trades loads with it.
void RestoreRememberedClip(GameObject& g, Tile* tile, BattleItem* weapon, uint8_t savedClip) {
    const ItemType& type = weapon->Type();
    if (savedClip == 0 || type.IsClip() || !type.UsesAmmunition()) return;
    // The remembered clip is a single byte while loadedClip has two, so only the low byte is
    // compared.
    if ((weapon->loadedClip & 0xFF) == savedClip) return;
    BattleItem* clip = FindOnTile(tile, [&](const BattleItem* item) { return IsItemOfType(item, savedClip); });
    if (clip) {
        // What was still in the weapon goes back to the ground as a clip of its old type with
        // those rounds. An empty weapon leaves nothing behind.
        if (weapon->rounds > 0 && weapon->rounds != kRoundsNoAmmunition) {
            if (BattleItem* old = NewBattleItem(g, weapon->loadedClip)) {
                old->rounds = weapon->rounds;
                tile->AddItem(old);
            }
        }
        weapon->loadedClip = savedClip;
        weapon->rounds = clip->rounds;
        // The clip has to leave the tile's list before it is freed, or the list would lead into
        // freed memory.
        tile->RemoveItem(clip);
        DeleteBattleItem(g, clip);
        return;
    }
    BattleItem* twin = FindOnTile(tile, [&](const BattleItem* item) {
        return item->itemType == weapon->itemType && (item->loadedClip & 0xFF) == savedClip;
    });
    if (twin) {
        // Both loads are swapped whole, clip type with rounds, so no ammunition is gained or lost
        // between the two weapons.
        std::swap(twin->loadedClip, weapon->loadedClip);
        std::swap(twin->rounds, weapon->rounds);
    }
}

// Fills the cells in two passes. Weapons go first because RestoreRememberedClip looks for their
// clips on the tile; the second pass would otherwise already have moved some of those clips into
// cells.
void EquipRemembered(GameObject& g, Unit& u, Tile* tile) {
    // Weapons and tools first, each with the clip it had.
    for (size_t i = 0; i < gInventoryCells.size(); ++i) {
        const int32_t saved = u.loadoutItemTypes[i];
        const ItemType* type = g.FindItemType(saved);
        if (saved == 0 || !type || type->IsClip() || type->IsGrenade()) continue;
        // Weapons without rounds are passed over. Items that need no ammunition carry 255 and so
        // pass this test.
        BattleItem* item = FindOnTile(tile, [&](const BattleItem* it) { return IsItemOfType(it, saved) && it->rounds > 0; });
        if (!item) continue;
        MoveFromGround(u, tile, item, gInventoryCells[i]);
        RestoreRememberedClip(g, tile, item, u.loadoutClipTypes[i]);
    }
    // Then the clips, grenades and devices.
    for (size_t i = 0; i < gInventoryCells.size(); ++i) {
        const int32_t saved = u.loadoutItemTypes[i];
        const ItemType* type = g.FindItemType(saved);
        if (saved == 0 || !type) continue;
        if (!type->IsClip() && !type->IsGrenade() && type->category != kCategoryDevice) continue;
        BattleItem* item = FindOnTile(tile, [&](const BattleItem* it) { return IsItemOfType(it, saved); });
        if (item) MoveFromGround(u, tile, item, gInventoryCells[i]);
    }
    u.ComputeCarriedWeight();
}

// ---------------------------------------------------------- the aliens --

bool IsAlienRace(int32_t race) { return race >= kFirstStatType && race < kUnitTypeCount; }

// The race is checked first, which keeps numbers that are no unit type from indexing the flag
// table.
bool RaceIsLarge(int32_t race) {
    return IsAlienRace(race) && gUnitTypeFlags[static_cast<size_t>(race)][kTypeFlagLarge] != 0;
}

void CopyName(std::array<char, kUnitNameBytes>& out, const char* text, size_t limit) {
    out.fill('\0');
    // strnlen stops at the limit, so the text needs no terminator within it. At most one byte less
    // than the buffer is copied, so the last byte stays zero.
    std::memcpy(out.data(), text, std::min(strnlen(text, limit), out.size() - 1));
}

// The statistics of the unit's type, each of health, bravery, reactions and
// strength spread by -10..+9, never below 0; a random psi value makes it
// psi-capable.
void RollAlienStatistics(Unit& u) {
    // The table starts at kFirstStatType, so unitType must not be lower. CreateMissionAliens skips
    // such races before it gets here.
    const auto& s = gUnitTypeStats[static_cast<size_t>(u.unitType - kFirstStatType)];
    // A type whose value is -1 (the walking machine's reactions) would wrap
    // round to tens of thousands: a spread below zero counts as none.
    auto spread = [](int16_t v) { return static_cast<uint16_t>(std::max(0, v + Random(20) - 10)); };
    u.maxTimeUnits = static_cast<uint16_t>(s[kStatTimeUnits]);
    u.maxEnergy = static_cast<uint16_t>(s[kStatEnergy]);
    u.firingAccuracy = static_cast<uint16_t>(s[kStatFiring]);
    u.throwingAccuracy = static_cast<uint16_t>(s[kStatThrowing]);
    u.armour = static_cast<uint8_t>(s[kStatArmour]);
    for (int i = 0; i < kResistances; ++i) u.resistances[static_cast<size_t>(i)] = static_cast<uint8_t>(s[kStatResistance1 + i]);
    // A health of 40 becomes 30 to 49, and a table value of -1 becomes 0 to 8.
    u.maxHealth = spread(s[kStatHealth]);
    u.bravery = spread(s[kStatBravery]);
    u.reactions = spread(s[kStatReactions]);
    u.strength = spread(s[kStatStrength]);
    // Skill and strength are then drawn separately from 30 to 79. The psi-capable mark set here is
    // provisional: CreateMissionAliens takes it away again from most ranks or after the first
    // three.
    if (s[kStatPsiSkill] == kStatRandom) {
        u.psiSkill = static_cast<uint16_t>(30 + Random(50));
        u.psiStrength = static_cast<uint16_t>(30 + Random(50));
        u.psiCapable = 1;
    } else {
        u.psiSkill = static_cast<uint16_t>(s[kStatPsiSkill]);
        u.psiStrength = static_cast<uint16_t>(s[kStatPsiStrength]);
    }
}

// RaceShares divides main among the races, and second is the number of a large second race.
struct AlienCounts {
    int32_t main = 0;
    int32_t second = 0;
    int32_t civilians = 0;
};

// Urban terrain is tested before the mission kind, so it decides first. It gives main 11 to 15,
// second 3 to 5 and 5 to 9 civilians; a base defence has main 11 to 15 and second 1 to 3; the
// alien base and Mars have main 16 to 20 and second 2 to 4.
AlienCounts DrawAlienCounts(const GameObject& g) {
    AlienCounts c;
    if (g.terrain == kTerrainUrban) {
        c.main = 15 - Random(5);
        c.second = 5 - Random(3);
        c.civilians = 5 + Random(5);
    } else if (g.missionKind == kMissionBaseDefence) {
        c.second = 3 - Random(3);
        c.main = 15 - Random(5);
    } else if (g.terrain == kTerrainAlienBase || g.terrain == kTerrainMars) {
        c.second = 4 - Random(3);
        c.main = 20 - Random(5);
    } else {
        // The crew table has three rows for each class: class 2 with variant 1 reads row (2 - 1) *
        // 3 + 1 = 4. A class below 1, or a row outside the table, leaves both counts at 0.
        const int32_t row = (g.zavClass - 1) * 3 + g.zavVariantCopy;
        if (g.zavClass >= 1 && row >= 0 && row < kZavCrewRows) {
            c.main = gZavCrews[static_cast<size_t>(row)].main;
            c.second = gZavCrews[static_cast<size_t>(row)].second;
        }
        if (g.races[0] == kRaceBrakk || g.races[0] == kRaceOphrin) c.second = 0;
    }
    return c;
}

// How many of the aliens the first, second and third races bring.
std::array<int32_t, 3> RaceShares(const GameObject& g, const AlienCounts& c) {
    const int32_t r1 = g.races[1];
    const int32_t r2 = g.races[2];
    // Small means a valid race that is not large. A slot without a race is therefore neither small
    // nor large.
    const bool small1 = IsAlienRace(r1) && !RaceIsLarge(r1);
    const bool small2 = IsAlienRace(r2) && !RaceIsLarge(r2);
    std::array<int32_t, 3> n{c.main, 0, 0};
    // For class 0 and classes above 3, a small second or third race takes a fifth of the main
    // group. Of 17 aliens the first race keeps 13, and two small races share the other 4, two
    // each.
    if ((g.zavClass > 3 || g.zavClass == 0) && (small1 || small2))
        n[0] = std::min(c.main, std::max(1, c.main * 80 / 100));
    const int32_t rest = c.main - n[0];
    if (small1 && small2) {
        n[1] = rest / 2;
        n[2] = rest - n[1];
    } else {
        n[1] = rest;
    }
    // A large race in the second slot brings its own number, replacing whatever share of the main
    // group was worked out above.
    if (RaceIsLarge(r1)) n[1] = c.second;
    return n;
}

// The next rank the quotas hand out, or the ordinary rank.
uint8_t TakeRank(std::array<uint8_t, kQuotaRanks>& quotas) {
    // The quotas are the caller's and are counted down here, so successive calls use up the first
    // quota before they touch the second.
    for (size_t i = 0; i < quotas.size(); ++i) {
        if (quotas[i] == 0) continue;
        quotas[i]--;
        return gQuotaRanks[i];
    }
    return kOrdinaryAlienRank;
}

void ArmAlien(GameObject& g, Unit& u, std::array<int32_t, kAlienWeaponSlots>& left) {
    // Slots are tried from the last to the first, and the loop stops as soon as the hand is
    // filled. The numbers left are shared by the whole crew, so aliens armed early can use up a
    // slot for those after them.
    for (int32_t j = kAlienWeaponSlots - 1; j >= 0 && !u.handA; --j) {
        if (j == kAlienEmptySlot || left[static_cast<size_t>(j)] <= 0) continue;
        const int32_t typeNumber = gAlienWeaponSlots[static_cast<size_t>(j)].itemType;
        const ItemType* type = g.FindItemType(typeNumber);
        // The load must stay below a quarter of the strength: an alien of strength 40 that carries
        // nothing can take a weapon of 9 but not of 10.
        if (!type || 4 * (u.carriedWeight + type->weight) >= u.strength) continue;
        BattleItem* item = NewBattleItem(g, typeNumber);
        if (!item) return;
        // Guns get a full load of the first clip they accept. The slots below them hold weapons
        // that go by the general rule of GiveOwnLoad.
        if (j >= kFirstAlienGunSlot) {
            item->loadedClip = type->acceptedClips[0];
            item->rounds = g.ItemTypeFor(type->acceptedClips[0])->roundsPerClip;
        } else {
            GiveOwnLoad(item, typeNumber);
        }
        u.handA = item;
        left[static_cast<size_t>(j)]--;
    }
    // One extra item at most: the break after the first success means that a grenade is given only
    // when no probe is left. The grenade goes into the first backpack cell, where TryGrenade looks
    // for it.
    for (int32_t j : {kAlienProbeSlot, kAlienGrenadeSlot}) {
        if (left[static_cast<size_t>(j)] <= 0) continue;
        const int32_t typeNumber = gAlienWeaponSlots[static_cast<size_t>(j)].itemType;
        BattleItem* item = NewBattleItem(g, typeNumber);
        if (!item) break;
        const uint16_t clip = item->Type().acceptedClips[0];
        item->loadedClip = clip;
        item->rounds = g.ItemTypeFor(clip)->roundsPerClip;
        WriteIntoCells(u, kBackpack, j == kAlienProbeSlot ? 1 : 0, 0, item);
        left[static_cast<size_t>(j)]--;
        break;
    }
}

// ------------------------------------------------------------ the map --

void MakeMapTiles(GameObject& g) {
    // The old tiles are freed first because the loop overwrites their pointers.
    FreeMapTiles();
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < g.MapRows(); ++y)
            for (int32_t x = 0; x < g.MapColumns(); ++x) {
                auto* t = new Tile();
                t->Init(x, y, level);
                g.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
            }
}

template <typename Visit>
void ForEachTile(GameObject& g, Visit visit) {
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < g.MapRows(); ++y)
            for (int32_t x = 0; x < g.MapColumns(); ++x)
                if (Tile* t = g.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)])
                    visit(*t);
}

// The seats are marked as permanent light sources before anyone sits on them. The light itself is
// worked out by ComputeLighting at the end of StartBattle.
void LightSeats(GameObject& g) {
    const CraftSeating& seating = Seating(g);
    for (int32_t i = 0; i < seating.count; ++i) {
        const CraftSeat& s = seating.seats[static_cast<size_t>(i)];
        if (Tile* t = TileAtPosition(g, InCraftBlock(g, s.x, s.y, s.level))) t->SetLightSourceTurns(kLightSourceForever);
    }
}

// Without a craft the squad knows the whole map, except in an alien base,
// where it knows only the entrance.
void MarkKnownTiles(GameObject& g) {
    const bool landed = HasLandedCraft(g);
    const bool alienBase = g.terrain == kTerrainAlienBase;
    ForEachTile(g, [&](Tile& t) {
        // The entrance is the last row of blocks, its three last columns, on levels 0 and 1. On a
        // map of 6 by 6 blocks that is row 5, columns 3 to 5.
        const bool entrance = t.level <= 1 && t.y / kBlockTiles == g.mapLength - 1 && t.x / kBlockTiles >= g.mapWidth - 3;
        // Tiles that are not known have the flag cleared. This therefore has to run before the
        // vision updates and RevealAroundCraft, whose marks it would wipe out.
        const bool known = (!landed && !alienBase) || (alienBase && entrance);
        if (known) t.MarkKnown();
        else t.flags &= static_cast<uint8_t>(~kTileKnown);
    });
}

void RevealAroundCraft(GameObject& g) {
    if (!HasLandedCraft(g)) return;
    const ShowShipMask& mask = gShowShipMask;
    const int32_t dx = 5;
    const int32_t dy = g.landedCraftType == 2 ? 5 : 10;
    // Only the cells the mask holds can show anything.
    for (int32_t i = 0; mask.columns > 0 && i < mask.cellCount; ++i) {
        // The mask is stored row by row: with 20 columns, cell 45 is row 2, column 5.
        const int32_t r = i / mask.columns;
        const int32_t c = i % mask.columns;
        if (mask.At(r, c) == kShowShipHidden) continue;
        // The mask is centred on the craft block's first tile and then shifted by dx and dy. With
        // 20 columns, column 0 lies 5 tiles left of the block's edge, as -10 + 5 is -5. Cells that
        // fall off the map find no tile.
        const int32_t x = kBlockTiles * g.craftBlockX - mask.columns / 2 + c + dx;
        const int32_t y = kBlockTiles * g.craftBlockY - mask.rows / 2 + r + dy;
        for (int32_t level = 0; level < kMapLevels; ++level)
            if (Tile* t = g.TileAt(x, y, level)) t->MarkKnown();
    }
}

// -------------------------------------------------------------- close --

// The battle's lists point at units that are about to go, and the units
// that stay point at the battle's tiles and items: both are forgotten.
void ForgetBattle(GameObject& g) {
    g.playerUnits.fill(nullptr);
    g.alienUnits.fill(nullptr);
    g.downUnits.fill(nullptr);
    g.reserveAliens.fill(nullptr);
    g.playerUnitCount = 0;
    g.alienCount = 0;
    g.downCount = 0;
    g.reserveCount = 0;
    g.selectedUnit = nullptr;
    g.actionItem = nullptr;
    g.carriedItem = nullptr;
    g.carrying = 0;
    g.thrownItem = nullptr;
    g.tracingUnit = nullptr;
    g.pathIgnoredUnit = nullptr;
    g.groundGroups = {};
    g.groundGroupCount = 0;
    g.stepTiles = {};
    g.stepCount = 0;
    g.waypoints = {};
    g.waypointCount = 0;
    // Only units still in the campaign are visited. When FreeCampaign has run, unitCount is 0 and
    // the loop does nothing.
    for (int32_t i = 0; i < std::min<int32_t>(g.unitCount, kMaxUnits); ++i) {
        Unit* u = g.allUnits[static_cast<size_t>(i)];
        if (!u) continue;
        u->tile = nullptr;
        u->handA = nullptr;
        u->handB = nullptr;
        for (UnitPocket& p : u->pockets) p.items = {};
        u->beltItems = {};
        u->backpackItems = {};
        u->seen = {};
        u->seenCount = 0;
        u->spottedUnits = {};
        u->spottedCount = 0;
    }
}

void RemoveBattleUnits(GameObject& g) {
    // The ids are collected before anyone is removed, because RemoveSoldier takes away the very
    // units that the battle lists point at.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < std::clamp<int32_t>(g.downCount, 0, kMaxDownUnits); ++i)
        if (const Unit* u = g.downUnits[static_cast<size_t>(i)]; u && !u->returnsHome) ids.push_back(u->id);
    for (int32_t i = 0; i < std::min<int32_t>(g.alienCount, kMaxSideUnits); ++i)
        if (const Unit* u = g.alienUnits[static_cast<size_t>(i)]) ids.push_back(u->id);
    // Reinforcements that never joined a base defence are aliens too.
    for (int32_t i = 0; i < std::clamp<int32_t>(g.reserveCount, 0, kMaxSideUnits); ++i)
        if (const Unit* u = g.reserveAliens[static_cast<size_t>(i)]) ids.push_back(u->id);
    // Tanks are made anew for each battle by DeployMissionUnits, so they go even when they
    // survive. Soldiers go only if they do not return home.
    for (int32_t i = 0; i < std::min<int32_t>(g.playerUnitCount, kMaxSideUnits); ++i)
        if (const Unit* u = g.playerUnits[static_cast<size_t>(i)]; u && (u->IsTank() || !u->returnsHome)) ids.push_back(u->id);
    for (int32_t id : ids) RemoveSoldier(g, id);
}

// The map object the craft of the mission message is after, or -1.
int32_t MessageCraftTarget(const GameObject& g) {
    const Craft* c = g.CraftAt(gMessageCraft);
    if (!c) return -1;
    const int32_t t = c->targetIndex;
    // Any index returned other than -1 has an object behind it, so the callers use it on
    // gMapObjects without a further test.
    if (t < 0 || t >= std::min<int32_t>(gMapObjectCount, kMaxMapObjects) || !gMapObjects[static_cast<size_t>(t)]) return -1;
    return t;
}

bool IsCrashSite(int32_t index) {
    return index >= 0 && gMapObjects[static_cast<size_t>(index)]->kind == kCrashSite;
}

void DestroyAttackedBase(const GameObject& g) {
    const int32_t slot = gBases.currentBase;
    if (slot < 0 || slot >= kMaxBases || !g.baseRecords[static_cast<size_t>(slot)]) return;
    gBases.DestroyBase(g.baseRecords[static_cast<size_t>(slot)]->baseId);
}

// An aborted battle is settled first and by its own rules: a base defence loses the base, and a
// site mission removes a crash site but leaves any other target on the map. Otherwise the mission
// kind and missionWon decide.
void ApplyOutcome(GameObject& g) {
    const uint8_t kind = g.missionKind;
    if (g.aborted) {
        if (kind == kMissionBaseDefence) {
            DestroyAttackedBase(g);
        } else if (kind == kMissionZavSite) {
            const int32_t target = MessageCraftTarget(g);
            if (IsCrashSite(target)) gWorldMap.RemoveObject(target);
        }
        return;
    }
    if (kind == kMissionZavSite || kind == kMissionAlienBase || kind == kMissionTerror) {
        gRespawnRequest = 1;
        // The target is looked up through the message's craft, so this has to come before
        // DestroyCraft.
        const int32_t target = MessageCraftTarget(g);
        if (g.missionWon) {
            if (target >= 0) gWorldMap.RemoveObject(target);
        } else {
            // A lost mission removes the target only if it is a crash site, while a won one
            // removes it whatever its kind. The loss also costs the craft.
            if (IsCrashSite(target)) gWorldMap.RemoveObject(target);
            if (const Craft* c = g.CraftAt(g.missionCraft)) DestroyCraft(g, c->craftId);
        }
    } else if (kind == kMissionBaseDefence && !g.missionWon) {
        DestroyAttackedBase(g);
    }
}

// Deletes through references to the array slots, so each slot is null afterwards and the counts go
// to 0. Code that runs later in CloseBattle then finds an empty campaign and no stale pointers
// here.
void FreeCampaign(GameObject& g) {
    for (Unit*& u : g.allUnits) {
        delete u;
        u = nullptr;
    }
    g.unitCount = 0;
    for (BaseRecord*& b : g.baseRecords) {
        delete b;
        b = nullptr;
    }
    for (Craft*& c : g.craft) {
        delete c;
        c = nullptr;
    }
    g.craftCount = 0;
    for (MapObject*& m : gMapObjects) {
        delete m;
        m = nullptr;
    }
    gMapObjectCount = 0;
}

// Serves both ends of a battle: StartBattle calls it before making new objects, CloseBattle as its
// last step. It can run with the objects already gone, since deleting null does nothing. The nodes
// are freed before the table that holds them.
void FreeBattleObjects() {
    delete gActionQueue;
    gActionQueue = nullptr;
    delete gTurnController;
    gTurnController = nullptr;
    if (gRouteTable) gRouteTable->FreeNodes();
    delete gRouteTable;
    gRouteTable = nullptr;
}

}  // namespace

// The row for the rank quotas and weapon bases of a mission. Mars uses the terror row whatever the
// mission kind; for a site, class 1 gives row 0.
int32_t MissionIndex() {
    const GameObject& g = gGame;
    if (g.terrain == kTerrainMars) return kMissionIndexTerror;
    int32_t k = -1;
    switch (g.missionKind) {
        case kMissionZavSite: k = g.zavClass - 1; break;
        case kMissionBaseDefence: k = kMissionIndexBaseDefence; break;
        case kMissionAlienBase: k = kMissionIndexAlienBase; break;
        case kMissionTerror: k = kMissionIndexTerror; break;
        default: break;
    }
    // A mission block from a damaged save still sets up a battle.
    return k >= 0 && k < kMissionIndexCount ? k : 0;
}

// Fills the player's list from the campaign's units and stands the whole team on the equipment
// tile. DeployMissionUnits later gives each of them a place of its own.
void SelectMissionTeam() {
    GameObject& g = gGame;
    const TilePosition equipment = EquipmentPosition(g);
    g.playerUnits.fill(nullptr);
    g.playerUnitCount = 0;
    g.selectedUnit = nullptr;
    const int32_t count = std::min<int32_t>(g.unitCount, kMaxUnits);
    // This covers every unit in the campaign, including those who stay at home.
    for (int32_t i = 0; i < count; ++i)
        if (Unit* u = g.allUnits[static_cast<size_t>(i)]) u->damageTaken = 0;
    const int32_t attackedBase = gBases.currentBase;
    for (int32_t i = 0; i < count; ++i) {
        Unit* u = g.allUnits[static_cast<size_t>(i)];
        if (!u) continue;
        bool joins = false;
        if (g.missionKind == kMissionBaseDefence) {
            const Craft* c = g.CraftAt(u->craft);
            // Defenders are the soldiers of the attacked base who are not in hospital and either
            // have no craft or have one that is docked. Those out flying are left out.
            joins = u->baseSlot == attackedBase && u->craft != kCraftHospital &&
                    (u->craft == kCraftNone || (c && c->docked));
        } else if (g.missionKind == kMissionZavSite || g.missionKind == kMissionAlienBase ||
                   g.missionKind == kMissionTerror) {
            // The bound keeps a missionCraft value beyond the craft slots from matching soldiers
            // whose craft field holds the same value.
            joins = g.missionCraft < kMaxCraft && u->craft == g.missionCraft;
        }
        if (!joins) continue;
        // The player's side holds 30: the rest stay at home.
        if (g.playerUnitCount >= kMaxSideUnits) break;
        u->ResetForBattle(0);
        u->side = kSidePlayer;
        u->PlaceOnTiles(equipment.x, equipment.y, equipment.level);
        g.playerUnits[g.playerUnitCount++] = u;
    }
    if (g.playerUnitCount > 0) g.selectedUnit = g.playerUnits[0];
    for (int32_t i = 0; i < g.playerUnitCount; ++i) g.playerUnits[static_cast<size_t>(i)]->ComputeCarriedWeight();
}

// Makes the aliens and civilians in one run, then loads their sprites, trims the psi-capable ones,
// hands out weapons and downs the victims of a crash. In a base defence they go to the reserve
// list and get no place on the map here; otherwise a route node is sought for each at once.
void CreateMissionAliens() {
    GameObject& g = gGame;
    g.reserveCount = 0;
    g.alienCount = 0;
    g.alienUnits.fill(nullptr);
    g.reserveAliens.fill(nullptr);
    const int32_t k = MissionIndex();
    // A copy of the table row, because TakeRank counts the quotas down.
    std::array<uint8_t, kQuotaRanks> quotas = gRankQuotas[static_cast<size_t>(k)];
    if (g.races[0] == kRaceBrakk) {
        quotas[3] = 0;
        quotas[4] = 0;
    }
    const AlienCounts counts = DrawAlienCounts(g);
    int32_t crashVictims = 0;
    // With 15 aliens and damage 60 the victims are 15 * 40 / 100 = 6. The cap of one less than the
    // main group leaves at least one of them standing however heavy the damage.
    if (g.zavDamage >= kCrashDamageThreshold)
        crashVictims = std::min(counts.main * (g.zavDamage - 20) / 100, counts.main - 1);
    const std::array<int32_t, 3> shares = RaceShares(g, counts);
    const bool reserve = g.missionKind == kMissionBaseDefence;
    const int32_t total = counts.main + counts.second + counts.civilians;

    std::vector<Unit*> created;
    for (int32_t p = 0; p < total; ++p) {
        // The position decides the race: with shares of 13, 2 and 2, positions 0 to 12 are the
        // first race, 13 and 14 the second, 15 and 16 the third. A position past the shares keeps
        // -1 and becomes a civilian.
        int32_t type = -1;
        if (p < shares[0]) type = g.races[0];
        else if (p < shares[0] + shares[1]) type = g.races[1];
        else if (p < shares[0] + shares[1] + shares[2]) type = g.races[2];
        const bool civilian = type < 0;
        // Thirty aliens at most on either list; a race slot that names no
        // alien brings nobody.
        if (reserve ? g.reserveCount >= kMaxSideUnits : g.alienCount >= kMaxSideUnits) break;
        if (!civilian && !IsAlienRace(type)) continue;
        Unit* u = g.CreateUnit(0);
        if (!u) break;
        if (civilian) type = kFirstCivilianType + Random(2);
        u->look = 0;
        u->female = 0;
        u->unitType = static_cast<uint8_t>(type);
        // Large units take the ordinary rank and leave the quotas to the small ones.
        u->rank = u->IsLarge() ? kOrdinaryAlienRank : TakeRank(quotas);
        // Civilians share the alien side and its list, so code that walks the list has to tell
        // them apart by IsCivilian.
        u->side = kSideAlien;
        CopyName(u->name, gUnitTypeNames[static_cast<size_t>(type)].data(), gUnitTypeNames[0].size());
        RollAlienStatistics(*u);
        u->ResetForBattle(static_cast<uint8_t>(Random(8)));
        // The victims are the first small aliens made. They are only marked here; their fall comes
        // at the end, once everyone has been armed.
        if (!u->IsLarge() && !civilian && crashVictims > 0) {
            u->crashVictim = 1;
            crashVictims--;
        }
        u->ComputeCarriedWeight();
        if (reserve) {
            g.reserveAliens[static_cast<size_t>(g.reserveCount++)] = u;
        } else {
            if (gRouteTable) gRouteTable->PlaceUnit(u);
            g.alienUnits[g.alienCount++] = u;
        }
        created.push_back(u);
    }

    for (size_t slot = 0; slot < g.races.size(); ++slot) {
        const int32_t race = g.races[slot];
        if (race == kNoRace || race < 0 || race >= kUnitTypeCount) continue;
        // The running total is the first frame of the set about to be loaded, so it is noted
        // before LoadSet. The name goes by the race slot, so a skipped slot does not shift the
        // ones after it.
        gSpriteBank.namedFirstFrames[kFirstRace0 + slot] = gSpriteBank.frameTotal;
        gSpriteBank.LoadSet(gUnitSpriteSetNames[static_cast<size_t>(race)]);
    }
    gSpriteBank.BuildIndex();

    const bool firstThreeOnly = g.missionKind == kMissionTerror || g.missionKind == kMissionBaseDefence;
    int32_t psiKept = 0;
    for (Unit* u : created) {
        if (!u->psiCapable) continue;
        // In a terror mission or a base defence the first three psi-capable aliens keep the gift;
        // elsewhere those of rank 4 or 8 do.
        const bool keep = firstThreeOnly ? psiKept < 3 : (u->rank == 4 || u->rank == 8);
        if (keep) psiKept++;
        else u->psiCapable = 0;
    }

    // The stock of each weapon slot grows with the campaign: a base of 10 on day 20 with a divisor
    // of 15 gives 30 / 15 = 2 weapons for the whole crew.
    std::array<int32_t, kAlienWeaponSlots> left{};
    for (size_t j = 0; j < left.size(); ++j)
        left[j] = (gWeaponBases[static_cast<size_t>(k)] + gCampaignDay) / gAlienWeaponSlots[j].divisor;
    for (Unit* u : created) {
        if (u->unitType == kUnitOrbix || u->unitType == kUnitXTrod) {
            if (BattleItem* weapon = NewBattleItem(g, kTypeAlienBuiltInWeapon)) {
                // The largest count that still means rounds, as 255 marks an item without
                // ammunition.
                weapon->rounds = 254;
                weapon->loadedClip = weapon->Type().acceptedClips[0];
                u->handA = weapon;
            }
        }
        if (u->HasTypeFlag(kTypeFlagHandWeapons)) {
            ArmAlien(g, *u, left);
            u->UpdatePose();
        }
        u->ComputeCarriedWeight();
    }

    // Going down takes a unit off the list, so the victims are picked first.
    std::vector<Unit*> victims;
    for (int32_t i = 0; i < g.alienCount; ++i)
        if (Unit* u = g.alienUnits[static_cast<size_t>(i)]; u && u->crashVictim) victims.push_back(u);
    for (Unit* u : victims) {
        u->health = 0;
        if (gActionQueue) gActionQueue->DownUnit(u);
    }
}

// Works in three passes: count what comes along of each type, promise clips to weapons, then make
// the items and lay them on the equipment tile. Tank items are counted but not laid out;
// DeployMissionUnits turns them into units.
void LoadMissionEquipment() {
    GameObject& g = gGame;
    const int32_t typeCount = std::min<int32_t>(g.itemTypeCount, kMaxItemTypes);
    const int32_t base = gBases.currentBase;
    std::vector<int32_t> carried(static_cast<size_t>(typeCount), 0);
    g.equipmentLeftInStores.fill(0);
    for (int32_t t = 0; t < typeCount; ++t) {
        ItemType* type = g.itemTypes[static_cast<size_t>(t)];
        if (!type) continue;
        int32_t n = 0;
        if (g.missionKind == kMissionBaseDefence) {
            if (base >= 0 && base < kItemBaseSlots) {
                // A defence can use the base's own stock and also that of each craft whose home is
                // this base.
                n = type->baseStock[static_cast<size_t>(base)];
                for (int32_t c = 0; c < std::min<int32_t>(g.craftCount, kItemCraftSlots); ++c)
                    if (const Craft* craft = g.CraftAt(c); craft && craft->homeSlot == base)
                        n += type->craftStock[static_cast<size_t>(c)];
            }
        } else if (g.missionCraft < kItemCraftSlots) {
            n = type->craftStock[g.missionCraft];
        }
        // carriedIntoBattle is a signed 16-bit field, so the number is capped at what it can hold.
        n = std::min(n, 32767);
        type->carriedIntoBattle = static_cast<int16_t>(n);
        carried[static_cast<size_t>(t)] = n;
    }

    // Weapons are loaded with the clips that come along, each clip type in
    // the weapon's order serving as many weapons as it can.
    struct Share {
        uint16_t clip = 0;
        int32_t loadedUpTo = 0;   // weapons loaded once this clip type has been used
    };
    std::vector<std::array<Share, 3>> shares(static_cast<size_t>(typeCount));
    std::vector<int32_t> promised(static_cast<size_t>(typeCount), 0);
    for (int32_t t = 0; t < typeCount; ++t) {
        const ItemType* type = g.itemTypes[static_cast<size_t>(t)];
        const int32_t n = carried[static_cast<size_t>(t)];
        if (!type || IsTankItem(static_cast<uint32_t>(t)) || !type->UsesAmmunition() || type->IsClip() || n <= 0) continue;
        int32_t loaded = 0;
        for (size_t s = 0; s < 3; ++s) {
            const uint16_t clip = type->acceptedClips[s];
            if (clip != 0 && clip < typeCount) {
                // For 5 weapons with 3 clips of their first type and 4 of the second, 3 and then 2
                // are promised. What other weapons were promised earlier is subtracted first, so
                // no clip is used twice.
                const int32_t available = carried[clip] - promised[clip];
                const int32_t take = std::clamp(available, 0, n - loaded);
                promised[clip] += take;
                loaded += take;
            }
            // The totals are cumulative. In that example they are 3 and 5, so weapons 0 to 2 get
            // the first clip type and weapons 3 and 4 the second.
            shares[static_cast<size_t>(t)][s] = {clip, loaded};
        }
    }

    Tile* tile = TileAtPosition(g, EquipmentPosition(g));
    for (int32_t t = 0; t < typeCount; ++t) {
        const ItemType* type = g.itemTypes[static_cast<size_t>(t)];
        if (!type || IsTankItem(static_cast<uint32_t>(t))) continue;
        // Promised clips are already inside weapons, so only the rest become items of their own.
        const int32_t n = carried[static_cast<size_t>(t)] - promised[static_cast<size_t>(t)];
        const auto& share = shares[static_cast<size_t>(t)];
        const bool takesClips = share[0].clip != 0 || share[1].clip != 0 || share[2].clip != 0;
        for (int32_t i = 0; i < n; ++i) {
            BattleItem* item = NewBattleItem(g, t);
            if (!item) {
                // The battle's 255 items are made; the rest stays in the stores.
                g.equipmentLeftInStores[static_cast<size_t>(t)] = static_cast<uint16_t>(std::min(n - i, 65535));
                break;
            }
            // The totals never fall from one share to the next, so the first one above i names
            // this weapon's clip. None is found when the clips ran out before this weapon.
            const Share* loadedWith = nullptr;
            for (const Share& s : share)
                if (i < s.loadedUpTo) {
                    loadedWith = &s;
                    break;
                }
            if (loadedWith) {
                item->loadedClip = loadedWith->clip;
                item->rounds = g.ItemTypeFor(loadedWith->clip)->roundsPerClip;
            } else if (!type->UsesAmmunition()) {
                GiveOwnLoad(item, t);
            } else if (takesClips && !type->IsClip()) {
                // A weapon no clip came along for arrives empty.
                item->loadedClip = 0;
                item->rounds = 0;
            } else {
                item->rounds = type->roundsPerClip;
            }
            if (tile) tile->AddItem(item);
        }
    }
    // Runs over all items of the battle, those of the aliens included, and leaves every loose clip
    // full.
    for (int32_t i = 0; i < g.battleItemCount; ++i) {
        BattleItem* item = g.battleItems[static_cast<size_t>(i)];
        if (item->Type().IsClip()) item->rounds = item->Type().roundsPerClip;
    }
}

// The soldiers draw from one shared pile in list order, so those early in the list have the first
// choice.
void EquipSoldiers() {
    GameObject& g = gGame;
    Tile* tile = TileAtPosition(g, EquipmentPosition(g));
    if (!tile) return;
    for (int32_t i = 0; i < std::min<int32_t>(g.playerUnitCount, kMaxSideUnits); ++i) {
        Unit* u = g.playerUnits[static_cast<size_t>(i)];
        if (!u) continue;
        if (u->loadoutStored) EquipRemembered(g, *u, tile);
        else AutoEquip(*u, tile);
    }
}

// Gives tanks and then soldiers their places and, without a craft, spreads the equipment over the
// map. The squad is counted before the tanks are appended to the same list, so the last loop
// places soldiers only.
void DeployMissionUnits() {
    GameObject& g = gGame;
    const int32_t squad = std::min<int32_t>(g.playerUnitCount, kMaxSideUnits);
    // The squad steps off the equipment tile. It gathers on the assembly
    // tile only where it stays: passing through would take that tile from
    // whatever alien was placed there.
    for (int32_t i = 0; i < squad; ++i) {
        Unit* u = g.playerUnits[static_cast<size_t>(i)];
        // The whole squad stood on this tile, but just one of them can be its occupant. It is
        // cleared only by that one, so another unit's claim is left alone.
        if (u->tile && u->tile->occupant == u) u->tile->SetOccupant(nullptr);
        u->tile = nullptr;
    }
    g.seatsUsed = 0;

    const bool landed = HasLandedCraft(g);
    const CraftSeating& seating = Seating(g);
    const CraftTankPositions& tankPositions = TankPositions(g);
    const Craft* missionCraft = g.CraftAt(g.missionCraft);
    bool tableFull = false;
    for (int32_t t = kTypeFirstTank; t <= kTypeLastTank && !tableFull; ++t) {
        ItemType* type = g.FindItemType(t);
        if (!type || type->carriedIntoBattle <= 0) continue;
        // Tanks beyond the craft's tank positions or the player's list stay
        // behind.
        int32_t planned = type->carriedIntoBattle;
        // Seats already given to earlier tank types count against the craft's positions: with 4
        // positions and 3 used, one more tank comes along.
        if (landed) planned = std::min<int32_t>(planned, tankPositions.count - g.seatsUsed);
        planned = std::min<int32_t>(planned, kMaxSideUnits - g.playerUnitCount);
        if (planned <= 0) continue;
        const int32_t kind = TankAmmoKind(t);
        const int32_t ammunition = kind >= 0 && missionCraft ? missionCraft->tankAmmo[static_cast<size_t>(kind)] : 0;
        for (int32_t n = 0; n < planned; ++n) {
            Unit* u = g.CreateUnit(0);
            if (!u) {
                tableFull = true;
                break;
            }
            // A tank's item type and its unit type lie 27 apart, so both ranges have to keep the
            // same order.
            u->unitType = static_cast<uint8_t>(t - 27);
            u->ResetForBattle(0);
            u->side = kSidePlayer;
            const bool flying = u->unitType >= kUnitFlyingTankArc;
            u->maxTimeUnits = flying ? 100 : 70;
            u->reactions = flying ? 30 : 20;
            u->maxEnergy = flying ? 100 : 70;
            u->armour = flying ? 55 : 40;
            u->maxHealth = 90;
            u->bravery = 110;
            u->morale = 100;
            u->firingAccuracy = 60;
            u->strength = 60;
            u->psiCapable = 0;
            // ResetForBattle ran before these maxima were set, so the current values are filled in
            // by hand.
            u->timeUnits = u->maxTimeUnits;
            u->health = u->maxHealth;
            u->energy = u->maxEnergy;
            CopyName(u->name, type->name.data(), type->name.size());
            if (landed) {
                const TankPosition& p = tankPositions.positions[static_cast<size_t>(g.seatsUsed)];
                // The tank table has no level, so it is taken from the seat of the same index. The
                // seating needs at least as many seats as there are tank positions.
                const CraftSeat& seat = seating.seats[static_cast<size_t>(g.seatsUsed)];
                const TilePosition at = InCraftBlock(g, p.x, p.y, seat.level);
                u->PlaceOnTiles(at.x, at.y, at.level);
                g.seatsUsed++;
            } else if (gRouteTable) {
                gRouteTable->PlaceUnit(u);
            }
            if (BattleItem* weapon = NewBattleItem(g, t)) {
                int32_t rounds = 0;
                if (u->unitType != kUnitTankBeam) {
                    // The rounds are shared evenly and the last tank gets the remainder: 100
                    // rounds for 3 tanks are 33, 33 and 34.
                    rounds = ammunition / planned;
                    if (n == planned - 1) rounds += ammunition % planned;
                }
                // Capped at 254 because 255 would read as an item without ammunition.
                weapon->rounds = static_cast<uint8_t>(std::clamp(rounds, 0, 254));
                weapon->loadedClip = type->itemNumber;
                // Both hands hold the same item, so anything that frees or weighs by hand must not
                // take it for two.
                u->handA = weapon;
                u->handB = weapon;
            }
            g.playerUnits[g.playerUnitCount++] = u;
        }
    }

    for (int32_t i = 0; i < squad; ++i) {
        Unit* u = g.playerUnits[static_cast<size_t>(i)];
        if (landed) {
            for (int32_t s = 0; s < seating.count; ++s) {
                const CraftSeat& seat = seating.seats[static_cast<size_t>(s)];
                const TilePosition at = InCraftBlock(g, seat.x, seat.y, seat.level);
                const Tile* tile = TileAtPosition(g, at);
                // Takes the first seat whose tile has no active unit on it. Tanks were placed
                // before, so a seat under a tank counts as taken.
                if (!tile || tile->HasActiveUnit()) continue;
                u->PlaceOnTiles(at.x, at.y, at.level);
                u->facing = seat.facing;
                break;
            }
        } else if (gRouteTable) {
            gRouteTable->PlaceUnit(u);
        }
        // Reached by soldiers who found no free seat or node; the tile was set to null above, so
        // null means not placed.
        if (!u->tile) u->PlaceOnTiles(kAssemblyX, kAssemblyY, 0);
    }

    g.selectedUnit = g.playerUnitCount > 0 ? g.playerUnits[0] : nullptr;

    // With a craft the equipment stays at the first seat. Without one it lies in the map's corner
    // and is moved to where the squad can reach it.
    if (landed) return;
    std::vector<TilePosition> spots;
    if (g.missionKind == kMissionBaseDefence) {
        for (int32_t by = 0; by < kBaseGridSize; ++by)
            for (int32_t bx = 0; bx < kBaseGridSize; ++bx) {
                if (gBases.defenceLayout[static_cast<size_t>(by * kBaseGridSize + bx)] != kStoresBlock) continue;
                // Each stores block offers 16 tiles on level 1, from four columns and four rows.
                // Spots without a tile are dropped below.
                for (int32_t oy : {1, 2, 5, 6})
                    for (int32_t ox : {1, 2, 5, 6}) spots.push_back({kBlockTiles * bx + ox, kBlockTiles * by + oy, 1});
            }
    } else {
        spots = {{55, 55, 1}, {45, 55, 1}, {35, 55, 1}};
    }
    std::vector<Tile*> targets;
    for (const TilePosition& p : spots)
        if (Tile* t = TileAtPosition(g, p)) targets.push_back(t);
    Tile* corner = g.TileAt(0, 0, 0);
    if (!corner || targets.empty()) return;
    size_t next = 0;
    for (int guard = 0; corner->firstItem && guard <= kMaxBattleItems; ++guard) {
        // The first item is taken each time until the corner is empty, and the targets are served
        // in turn: 20 items on 3 tiles end up as 7, 7 and 6.
        BattleItem* item = corner->firstItem;
        corner->RemoveItem(item);
        targets[next]->AddItem(item);
        next = (next + 1) % targets.size();
    }
}

// Mode 1 continues a saved battle, other values make a new one, and the briefing of a final
// mission is shown only for mode 0. The common part above the branch must leave no trace of the
// battle before.
void StartBattle(int32_t mode) {
    GameObject& g = gGame;
    FreeBattleObjects();
    gActionQueue = new ActionQueue();
    gTurnController = new TurnController();
    gRouteTable = new RouteTable();

    g.aborted = 0;
    g.battleOver = 0;
    g.battleOver2 = 0;
    g.fadeCounter = 0;
    g.shotInProgress = 0;
    g.throwInFlight = 0;
    g.equipmentPhase = 1;
    g.screenState = kMapView;
    g.mapActionMode = 0;
    FreeBattleItems(g);
    g.battleActive = 1;
    g.hudShown = 1;
    gActionQueue->Reset();
    gActionQueue->closeActionRunning = 0;
    gActionQueue->quiet = 0;
    gActionQueue->explosionAnimation = 0;
    g.mapWidth = kMapMaxBlocks;
    g.mapLength = kMapMaxBlocks;
    g.statusMessageCount = 0;
    g.downCount = 0;
    g.alienFadeTarget = 0;
    g.alienFadeTargetBefore = 0;
    g.alienFadeStep = 0;
    g.alienFadeLevel = 10;

    CreateBattleListBoxes();
    gShowShipMask.Load();
    gSpriteBank.Free();
    gSpriteBank.Reset();
    g.SetViewMode(1);
    PreparePseudoItems(g);
    LoadLightFalloff();
    LoadBattlePalettes();
    LoadBattleUiPictures();
    BuildBattleButtons();
    BuildRayTables();

    if (mode == 1) {
        ReadSavedBattleParameters();
        // The tiles are made between the two reads, so the saved sections are read with the tiles
        // and the loft data in place.
        MakeMapTiles(g);
        LoadLoftData();
        ReadSavedBattleSections();
        g.PatchCraftTileParts(true);
        CentreOnSelectedUnit();
    } else {
        g.battleSaveCounter = 1;
        g.GenerateBattlefield();
        LightSeats(g);

        LoadLoftData();
        SelectMissionTeam();
        // The aliens are armed before the squad's equipment is made, so their weapons come first
        // out of the battle's 255 items. Whatever no longer fits of the equipment stays in the
        // stores.
        CreateMissionAliens();
        LoadMissionEquipment();
        EquipSoldiers();

        MarkKnownTiles(g);
        for (int32_t i = 0; i < g.playerUnitCount; ++i) UpdateVision(*g.playerUnits[static_cast<size_t>(i)]);
        RevealAroundCraft(g);
        if (!g.night) ForEachTile(g, [](Tile& t) { t.light = 0; });

        // With no soldiers there is nobody to equip, so the equipment phase is skipped and the
        // units are deployed at once. Vision is computed again because tanks may have joined
        // since.
        if (g.playerUnitCount == 0) {
            g.equipmentPhase = 0;
            DeployMissionUnits();
            CentreOnSelectedUnit();
            ComputeLighting(g);
            UpdatePlayerVision(g);
        } else {
            OpenInventory();
        }
        CentreOnSelectedUnit();
        ComputeLighting(g);
    }

    // The timers start once map, units and queue are in place, as their ticks work on them.
    StartBattleTimers();
    g.SetGameSpeed(g.gamespeed);
    g.battleReady = 1;
    LoadSoundSet("tact");
    PlayMusic(1);
    ApplyMusicVolume();
    ApplySoundVolume();

    if (mode == 0 && g.finalMission) {
        // The present screen is kept so that it can be returned to after the briefing.
        g.savedScreenState = g.screenState;
        g.screenState = kBriefing;
        PrepareBriefing(g.terrain == kTerrainMars ? kMarsBriefing : kEarthBriefing);
    }
}

void CloseBattle(int32_t mode) {
    GameObject& g = gGame;
    FreeSound();
    // The timers stop before anything is freed, so that no tick runs on objects that are gone.
    StopBattleTimers();
    g.battleActive = 0;
    if (gActionQueue) gActionQueue->Reset();
    FreeBattleListBoxes();
    FreeBriefingPicture();
    if (gRouteTable) gRouteTable->FreeNodes();
    delete gRouteTable;
    gRouteTable = nullptr;
    gShowShipMask.Free();
    gSpriteBank.Free();
    FreeBattleButtons();
    FreeBattleItems(g);

    if (mode == 0) {
        // The units are removed while the battle's lists still name them, which is why
        // ForgetBattle comes later.
        RemoveBattleUnits(g);
        ApplyOutcome(g);
    } else {
        FreeCampaign(g);
    }
    // Units that stay still point at items freed above and at tiles freed below. These pointers
    // must be gone before the campaign goes on.
    ForgetBattle(g);

    FreeBattleUiPictures();
    FreeMapTiles();
    FreeLoftData();
    FreeBattleObjects();
}
