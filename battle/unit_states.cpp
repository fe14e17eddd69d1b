/*
 * Decides what damage, stun, falls, fits and close attacks do to a unit, and turns combat orders
 * into entries of the action queue. Damage and stun change numbers; CheckCollapse then compares
 * stun with health and queues the collapse, while DownUnit does the downing itself, from side
 * lists and morale to the body, the dropped gear and vision. The code works on the shared gGame
 * and on gActionQueue, which can be null. A unit's side and its place in a side list must agree,
 * so a change of side leaves the old list first and then joins the new one.
 */
#include "battle/unit_states.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/explosions.h"
#include "battle/game_object.h"
#include "battle/inventory_moves.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battle/turn_controller.h"
#include "battle/vision.h"
#include "battleui/screen_state.h"
#include "platform/game_data.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/tile_part.h"

namespace {

constexpr int32_t kVisionResetReach = 8;   // columns and rows round a unit that goes down
constexpr int32_t kTextNoTimeUnits = 1;
constexpr int32_t kModeAuto = 0;
constexpr int32_t kModeSnap = 1;
constexpr int32_t kModePsiPanic = 4;
constexpr int32_t kModeMindControl = 5;
constexpr int32_t kModeStun = 6;
constexpr int32_t kModeGuided = 7;
constexpr int32_t kModeAlienMelee = 12;
// A weak target still defends with this much: psi strength 30 times skill 40 is 1200 and is raised
// to 1600.
constexpr int32_t kPsiDefenceFloor = 1600;
constexpr int32_t kMeleeTimeUnits = 20;
constexpr int32_t kFitDraws = 100;          // random tiles a fit tries before it gives up
constexpr int32_t kBerserkShots = 3;
constexpr int32_t kMedicalHeal = 20;

void Say(int32_t textId) {
    if (textId < 0 || textId >= kTextSlots) return;
    gGame.PushStatusMessage(gTexts[static_cast<size_t>(textId)].data(), false);
}

// Returns the new stun without storing it. With health 45, stun 10 and an amount of 40, the sum 50
// reaches health, so the result becomes 45 plus 70..120, that is 115..165 before the kMaxStun cap.
uint16_t AddStun(const Unit& u, int32_t amount) {
    int32_t stun = std::min<int32_t>(u.stun + amount, kMaxStun);
    // Knocked out well past the point, so it takes a while to wake.
    if (stun >= u.health) stun = std::min<int32_t>(u.health + (Random(6) + 7) * 10, kMaxStun);
    return static_cast<uint16_t>(stun);
}

// Wounds start at half the maximum health: with a maximum of 40, damage 20 gives one wound and
// damage 45 gives 25 / 10 + 1 = 3. Large units take none here.
void AddWounds(Unit& u, int32_t damage) {
    if (u.IsLarge() || damage < u.maxHealth / 2) return;
    u.fatalWounds = static_cast<uint8_t>(std::min<int32_t>(u.fatalWounds + (damage - u.maxHealth / 2) / 10 + 1, kMaxFatalWounds));
}

// A weapon a fit can fire: a gun loaded or needing nothing.
bool CanFireInFit(const BattleItem* item) {
    if (!item || !item->itemType) return false;
    const ItemType& type = *item->itemType;
    if (type.IsClip() || type.category > kCategoryRocket) return false;
    return !type.UsesAmmunition() || item->rounds > 0;
}

// The array is passed only so that its size can be deduced; the clamp keeps a bad count from
// running past it.
template <size_t N>
int32_t ListCount(const std::array<Unit*, N>&, int32_t count) {
    return std::clamp<int32_t>(count, 0, static_cast<int32_t>(N));
}

// Closes the gap by shifting, so the order of the others survives; selection relies on slot 0
// being the first unit. Removing A from A, B, C leaves B, C, null and a count of 2.
template <size_t N>
bool RemoveFromList(std::array<Unit*, N>& list, int32_t& count, Unit* unit) {
    const int32_t n = ListCount(list, count);
    for (int32_t i = 0; i < n; ++i) {
        if (list[static_cast<size_t>(i)] != unit) continue;
        for (int32_t j = i; j + 1 < n; ++j) list[static_cast<size_t>(j)] = list[static_cast<size_t>(j + 1)];
        list[static_cast<size_t>(n - 1)] = nullptr;
        count = n - 1;
        return true;
    }
    return false;
}

// A full list is left unchanged and reported as false. Duplicates are not looked for, so the
// caller removes the unit first.
template <size_t N>
bool AppendToList(std::array<Unit*, N>& list, int32_t& count, Unit* unit) {
    const int32_t n = ListCount(list, count);
    if (n >= static_cast<int32_t>(N)) return false;
    list[static_cast<size_t>(n)] = unit;
    count = n + 1;
    return true;
}

// The lists keep their counts in bytes; the helpers count in int32.
struct ByteCount {
    uint8_t& ref;
    int32_t value;
    explicit ByteCount(uint8_t& r) : ref(r), value(r) {}
    // The byte is written back only here, so the real count stays stale until the ByteCount goes
    // out of scope.
    ~ByteCount() { ref = static_cast<uint8_t>(std::clamp(value, 0, 255)); }
};

// Null means the type has no entry and leaves a single body item.
const std::array<uint16_t, 4>* QuartersOf(uint8_t type) {
    for (const BodyQuarters& q : kBodyQuarters)
        if (q.type == type) return &q.items;
    return nullptr;
}

// Lays one body item for the unit on the ground below (x, y, level); the
// tile it lands on, or null when no item could be made.
Tile* LayBody(GameObject& g, Unit& u, int32_t itemType, int32_t x, int32_t y, int32_t level) {
    Tile* landing = GroundTileBelow(g, x, y, level);
    if (!landing) return nullptr;
    BattleItem* body = NewBattleItem(g, itemType);
    if (!body) return nullptr;
    // A unit that is still alive owns its body item, which is how BodyItemOf finds it again; a
    // dead unit's body has no owner.
    body->owner = u.health > 0 ? &u : nullptr;
    landing->AddItem(body);
    return landing;
}

// The first level is free: from level 3 to 1 counts one level and from 3 to 2 counts none. The
// product is cut to a whole number, and a negative one becomes 0.
int32_t FallDamage(const Unit& u, int32_t fromLevel, int32_t toLevel) {
    const float damage =
        static_cast<float>(fromLevel - toLevel - 1) * static_cast<float>(u.maxHealth) * kFallDamagePerLevel;
    return std::max(static_cast<int32_t>(damage), 0);
}

void TakeFallDamage(Unit& u, int32_t damage) {
    if (damage <= 0) return;
    // Compared before subtracting, because health is unsigned and would wrap instead of going
    // below zero.
    if (damage >= u.health) {
        u.health = 0;
    } else {
        u.health = static_cast<uint16_t>(u.health - damage);
        u.damageTaken += damage;
    }
}

// Morale after a death: the dead unit's side loses heart, the other side
// takes it; each unit's own bravery decides by how much.
void ShakeMorale(GameObject& g, const Unit& dead) {
    // The dead unit's type decides whose loss it is, not the side it was fighting for, so a
    // soldier under alien control still counts as a loss for the player.
    const bool ownSide = dead.IsSoldierOrTank();
    const bool civilian = dead.unitType == kUnitCivilianFemale || dead.unitType == kUnitCivilianMale;
    if (!ownSide && civilian) return;
    for (int32_t i = 0; i < ListCount(g.alienUnits, g.alienCount); ++i) {
        Unit* a = g.alienUnits[static_cast<size_t>(i)];
        if (!a) continue;
        const int32_t b = 3 * BraveryDivisor(*a);
        // With bravery 20 the divisor is 60. A dead soldier costs player units 1000 / 60 = 16 and
        // gives aliens 34 - 16 = 18; a dead alien costs aliens 500 / 60 = 8 and gives player units
        // 18.
        a->morale = ClampMorale(ownSide ? a->morale - 1000 / b + 34 : a->morale - 500 / b);
    }
    for (int32_t i = 0; i < ListCount(g.playerUnits, g.playerUnitCount); ++i) {
        Unit* p = g.playerUnits[static_cast<size_t>(i)];
        if (!p) continue;
        const int32_t b = 3 * BraveryDivisor(*p);
        p->morale = ClampMorale(ownSide ? p->morale - 1000 / b : p->morale - 1000 / b + 34);
    }
}

// Clears only the tiles that still name this unit as occupant. The unit's own tile pointer stays,
// because DownUnit needs it to place the body.
void LeaveTiles(Unit& u) {
    GameObject& g = gGame;
    if (!u.tile) return;
    const int32_t x = u.tile->x;
    const int32_t y = u.tile->y;
    const int32_t level = u.tile->level;
    for (int32_t dy = 0; dy < (u.IsLarge() ? 2 : 1); ++dy)
        for (int32_t dx = 0; dx < (u.IsLarge() ? 2 : 1); ++dx)
            if (Tile* t = g.TileAt(x + dx, y + dy, level); t && t->occupant == &u) t->occupant = nullptr;
}

void PlayDeathCry(const Unit& u) {
    int32_t sound = u.unitType < kUnitTypeCount ? gDeathSounds[u.unitType] : 0;
    if (u.IsSoldier() && u.female) sound = kFemaleDeathSound;
    // 0 is the table's "no cry".
    if (sound != 0) PlaySoundEffect(sound);
}

}  // namespace

// Takes a wide integer so that the clamp comes before narrowing: -5 becomes 0, not 251.
uint8_t ClampMorale(int32_t morale) { return static_cast<uint8_t>(std::clamp(morale, 0, kMaxMorale)); }

// Keeps divisions by bravery valid when a unit's bravery is 0.
int32_t BraveryDivisor(const Unit& unit) { return std::max<int32_t>(unit.bravery, 1); }

uint16_t SpreadStat(int32_t value, int32_t spread) { return static_cast<uint16_t>(std::max(value + spread, 0)); }

void AnnounceUnit(GameObject& game, Unit& unit, int32_t textId) {
    // The display name ends within its buffer and so fills at most 255 bytes; even with a full
    // text slot behind it, one zero byte is left to end the line. No separator is put between the
    // two.
    std::array<char, kDisplayNameBytes + kTextSlotSize> line{};
    const char* name = unit.FormatDisplayName();
    const size_t nameLength = strnlen(name, kDisplayNameBytes);
    std::memcpy(line.data(), name, nameLength);
    const char* text = TextLine(textId);
    std::memcpy(line.data() + nameLength, text, strnlen(text, kTextSlotSize));
    game.PushStatusMessage(line.data(), true);
}

// Leaves the unit's side field as it was; JoinSideList sets it. A unit found in neither list
// changes nothing.
void LeaveSideLists(GameObject& g, Unit& unit) {
    {
        ByteCount c(g.playerUnitCount);
        RemoveFromList(g.playerUnits, c.value, &unit);
    }
    ByteCount c(g.alienCount);
    RemoveFromList(g.alienUnits, c.value, &unit);
}

// The side changes only when there was room, so after a false result the caller must put the unit
// back in its old list. A side other than the player's means the alien list.
bool JoinSideList(GameObject& g, Unit& unit, uint8_t side) {
    bool joined = false;
    if (side == kSidePlayer) {
        ByteCount c(g.playerUnitCount);
        joined = AppendToList(g.playerUnits, c.value, &unit);
    } else {
        ByteCount c(g.alienCount);
        joined = AppendToList(g.alienUnits, c.value, &unit);
    }
    if (joined) unit.side = side;
    return joined;
}

// Call it after the departing unit has left its list, or that unit may be chosen again. With no
// player units the selection becomes null.
void SelectFirstOwnUnit(GameObject& g) { g.selectedUnit = g.playerUnitCount > 0 ? g.playerUnits[0] : nullptr; }

// The type must be at least kFirstStatType, because the statistics row is found by subtracting it.
// The current time units come from the caller; the maximum comes from the table.
void BecomeType(Unit& u, uint8_t type, uint16_t timeUnits) {
    const auto& s = gUnitTypeStats[static_cast<size_t>(type - kFirstStatType)];
    u.unitType = type;
    std::memset(u.name.data(), 0, u.name.size());
    // At most size - 1 bytes are copied over the zeroed name, which keeps a terminator at the end.
    std::memcpy(u.name.data(), gUnitTypeNames[type].data(),
                std::min(strnlen(gUnitTypeNames[type].data(), gUnitTypeNames[type].size()), u.name.size() - 1));
    u.maxTimeUnits = static_cast<uint16_t>(std::max<int16_t>(s[kStatTimeUnits], 0));
    u.timeUnits = timeUnits;
    u.maxEnergy = static_cast<uint16_t>(std::max<int16_t>(s[kStatEnergy], 0));
    // The spread runs from -10 to +9, so a table value of 30 gives 20..39. Time units, energy,
    // firing and throwing are taken without a spread.
    u.maxHealth = SpreadStat(s[kStatHealth], Random(20) - 10);
    u.bravery = SpreadStat(s[kStatBravery], Random(20) - 10);
    u.reactions = SpreadStat(s[kStatReactions], Random(20) - 10);
    u.strength = SpreadStat(s[kStatStrength], Random(20) - 10);
    u.firingAccuracy = static_cast<uint16_t>(std::max<int16_t>(s[kStatFiring], 0));
    u.throwingAccuracy = static_cast<uint16_t>(std::max<int16_t>(s[kStatThrowing], 0));
    u.armour = static_cast<uint8_t>(std::clamp<int16_t>(s[kStatArmour], 0, 255));
    for (int32_t k = 0; k < kResistances; ++k)
        u.resistances[static_cast<size_t>(k)] =
            static_cast<uint8_t>(std::clamp<int16_t>(s[static_cast<size_t>(kStatResistance1 + k)], 0, 255));
    u.psiCapable = 0;
}

// Looks only on the unit's current tile, so the tile pointer must follow the body. The guard
// bounds the walk should the item chain ever loop.
BattleItem* BodyItemOf(Unit& unit) {
    if (!unit.tile) return nullptr;
    int32_t guard = 0;
    for (BattleItem* item = unit.tile->firstItem; item && guard <= kMaxBattleItems + 3; item = item->next, ++guard)
        if (item->owner == &unit) return item;
    return nullptr;
}

int32_t Unit::TakeDamage(int32_t power, int32_t resistance, DamagePath path) {
    // A resistance index outside the table counts as 0.
    const int32_t m = resistance >= 0 && resistance < kResistances ? resistances[static_cast<size_t>(resistance)] : 0;
    int32_t d = power - armour * (1 - m / 100);
    // A direct hit loses up to about half, other paths up to about a quarter: 40 leaves 21..40
    // when direct and 31..40 otherwise.
    if (d > 0) d -= Random(path == DamagePath::kDirect ? d / 2 : d / 4);
    d = std::max(d, 0);
    // Armour points take the damage first and pass on what they cannot hold. With 30 points,
    // damage 50 leaves 0 points and 20 damage; damage 20 leaves 10 points and none.
    if (armourPoints > 0) {
        armourPoints -= d;
        if (armourPoints < 0) {
            d = -armourPoints;
            armourPoints = 0;
        } else {
            d = 0;
        }
    }
    health = static_cast<uint16_t>(std::max(health - d, 0));
    damageTaken += d;
    // Judged on what got through the armour points. Unlike AddWounds, a direct hit can also wound
    // a large unit.
    if (d >= maxHealth / 2 && (path == DamagePath::kDirect || !IsLarge()))
        fatalWounds = static_cast<uint8_t>(std::min<int32_t>(fatalWounds + (d - maxHealth / 2) / 10 + 1, kMaxFatalWounds));
    return d;
}

void Unit::CheckCollapse(uint8_t explosion) {
    // Health 0 passes this test even with stun 0, so one check covers both death and
    // unconsciousness.
    if (stun < health || IsDown()) return;
    // Stun alone never knocks a large unit over.
    if (IsLarge() && health > 0) return;
    QueueCollapse(explosion);
    // A running queue reaches the new entry by itself; only an idle one has to be started.
    if (gActionQueue && !gActionQueue->running) gActionQueue->Start();
}


// Carries out the downing in an order that matters: lists and morale while the unit has just left
// its side, then the body, the gear, the end-of-battle check, and last the effects that need a
// battle still going. A unit already down or out of play is skipped, so repeated calls do nothing
// more.
void ActionQueue::DownUnit(Unit* unit) {
    GameObject& g = gGame;
    if (!unit || unit->IsDown() || unit->side == kSideOutOfPlay) return;
    Unit& u = *unit;
    u.seenCount = 0;
    u.spottedCount = 0;
    const bool civilian = u.unitType == kUnitCivilianFemale || u.unitType == kUnitCivilianMale;
    // Counts only dead units of alien type; one knocked out with health left does not count.
    if (u.unitType > kLastTankType && !civilian && u.health == 0) killsInSequence++;
    PlayDeathCry(u);

    // This branch returns early, so a zombie causes no morale change, leaves no body and drops
    // nothing.
    if (u.unitType == kUnitZombie) {
        // What a zombie leaves is a klix, standing where it fell.
        LeaveSideLists(g, u);
        Tile* tile = u.tile;
        const uint16_t timeUnits = static_cast<uint16_t>(std::max<int16_t>(gUnitTypeStats[kUnitKlix - kFirstStatType][kStatTimeUnits], 0));
        BecomeType(u, kUnitKlix, timeUnits);
        u.side = kSideAlien;
        if (tile) {
            // With the tile nulled, PlaceOnTiles skips clearing the old footprint and just sets
            // the occupant again.
            u.tile = nullptr;
            u.PlaceOnTiles(tile->x, tile->y, tile->level);
        }
        JoinSideList(g, u, kSideAlien);
        return;
    }

    // Set before the rest so that nested calls for this unit stop at the check at the top.
    u.flags |= kUnitDown;
    u.UpdatePose();
    // Leaving the lists first keeps the unit out of the morale change and out of the new
    // selection.
    LeaveSideLists(g, u);
    ShakeMorale(g, u);

    u.side = kSideOutOfPlay;
    LeaveTiles(u);
    if (g.selectedUnit == &u) SelectFirstOwnUnit(g);
    AppendToList(g.downUnits, g.downCount, &u);

    if (u.tile && u.unitType < kUnitTypeCount) {
        // The spot is remembered because u.tile moves to the landing tile below, while the other
        // body quarters are still laid from the original position.
        const int32_t x = u.tile->x;
        const int32_t y = u.tile->y;
        const int32_t level = u.tile->level;
        const std::array<uint16_t, 4>* quarters = u.IsLarge() ? QuartersOf(u.unitType) : nullptr;
        const int32_t mainItem = quarters ? (*quarters)[0] : gCorpseItems[u.unitType];
        if (Tile* landing = LayBody(g, u, mainItem, x, y, level)) {
            u.tile = landing;
            TakeFallDamage(u, FallDamage(u, level, landing->level));
            // The fall can kill a unit that was alive when its body was laid, so the owner set
            // there is taken away again.
            if (u.health == 0)
                if (BattleItem* body = BodyItemOf(u)) body->owner = nullptr;
        } else {
            // No room for a body: the unit still lies on the ground below.
            if (Tile* ground = GroundTileBelow(g, x, y, level)) u.tile = ground;
        }
        if (quarters) {
            constexpr std::array<std::array<int32_t, 2>, 3> kOthers = {{{1, 0}, {0, 1}, {1, 1}}};
            // Entry 0 was laid as the main item; entries 1 to 3 go east, south and south-east, and
            // each finds its own ground below.
            for (size_t q = 0; q < kOthers.size(); ++q)
                LayBody(g, u, (*quarters)[q + 1], x + kOthers[q][0], y + kOthers[q][1], level);
        }
    }

    // Runs after u.tile has moved, so the gear lands beside the body rather than in the air.
    if (!u.IsLarge() && u.unitType != kUnitKlix) u.DropAll();
    g.EndBattle(0);
    // Once the battle is over, the message, the blast and the vision update are skipped.
    if (g.battleOver) return;

    if (u.IsSoldierOrTank()) {
        int32_t text = u.health == 0 ? kTextKilled : kTextUnconscious;
        if (u.IsSoldier() && u.female) text = u.health == 0 ? kTextKilledFemale : kTextUnconsciousFemale;
        if (!u.IsSoldier() && u.health == 0) text = kTextTankDestroyed;
        AnnounceUnit(g, u, text);
    }

    // The blast follows in nine cases out of ten.
    if (u.unitType == kUnitOrbix && Random(10) != 0 && u.tile) {
        Tile* own = u.tile;
        g.traceTileX = own->x;
        g.traceTileY = own->y;
        // No second impact is started inside a running one, but the bodies on the tile and its
        // neighbours are damaged either way.
        if (!ImpactRunning()) g.Impact(own->x, own->y, own->level, 0, g.FindItemType(kDiscBlastItemType));
        g.DamageBodies(*own, 255, g.FindItemType(kDiscBlastItemType));
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            if (Tile* t = g.TileAt(own->x + dx, own->y + dy, own->level))
                g.DamageBodies(*t, 255, g.FindItemType(kTypeCellFiller));
    }

    if (g.battleReady && u.tile) {
        // Clears the seen-now bit in a square of 17 by 17 columns on each level;
        // UpdatePlayerVision then works out afresh what remains in view.
        for (int32_t level = 0; level < kMapLevels; ++level)
            for (int32_t y = u.tile->y - kVisionResetReach; y <= u.tile->y + kVisionResetReach; ++y)
                for (int32_t x = u.tile->x - kVisionResetReach; x <= u.tile->x + kVisionResetReach; ++x)
                    if (Tile* t = g.TileAt(x, y, level)) t->visibility &= static_cast<uint8_t>(~kVisibleNow);
        UpdatePlayerVision(g);
    }
}

// Drops a unit that has lost its floor to the next floor below and deals with whoever stands
// there. Flyers, units already down and units on level 0 stay put.
void Unit::Fall() {
    GameObject& g = gGame;
    if (!tile || tile->level == 0 || Flies() || IsDown()) return;
    const int32_t x = tile->x;
    const int32_t y = tile->y;
    const int32_t level = tile->level;
    const int32_t span = IsLarge() ? 2 : 1;
    // One floor tile under any part of the footprint is enough to hold the unit.
    auto hasFloor = [&](int32_t l) {
        for (int32_t dy = 0; dy < span; ++dy)
            for (int32_t dx = 0; dx < span; ++dx)
                if (const Tile* t = g.TileAt(x + dx, y + dy, l); t && t->Floor()) return true;
        return false;
    };
    if (hasFloor(level)) return;
    // Level 0 is the landing when no floor is found above it, whether or not it has a floor part.
    // From level 3 with a floor on 1, the unit lands on 1 and is charged for one level.
    int32_t landing = 0;
    for (int32_t l = level - 1; l > 0; --l)
        if (hasFloor(l)) {
            landing = l;
            break;
        }
    const int32_t damage = FallDamage(*this, level, landing);
    for (int32_t dy = 0; dy < span; ++dy)
        for (int32_t dx = 0; dx < span; ++dx) {
            Tile* t = g.TileAt(x + dx, y + dy, landing);
            if (!t || !t->HasActiveUnit() || t->occupant == this) continue;
            Unit* below = t->occupant;
            // A small unit that lands on a large one goes down itself and leaves the large one
            // unharmed.
            if (!IsLarge() && below->IsLarge()) {
                if (gActionQueue) gActionQueue->DownUnit(this);
                return;
            }
            // A large unit below is killed by another large one; a small unit below keeps its
            // health and is only put down.
            if (below->IsLarge()) below->health = 0;
            if (gActionQueue) gActionQueue->DownUnit(below);
        }
    // Downing the unit below can set off further effects, such as a blast, so this unit may have
    // gone down in the meantime.
    if (IsDown()) return;
    // Moved before the damage is applied, so that a collapse starts from the landing tile and not
    // from the old height.
    PlaceOnTiles(x, y, landing);
    health = static_cast<uint16_t>(std::max(health - damage, 0));
    CheckCollapse(0);
}

// Empties the cells onto the unit's tile and recomputes the weight. Without a tile nothing is
// dropped and the cells stay full.
void Unit::DropAll() {
    if (!tile) return;
    std::vector<BattleItem*> dropped;
    auto take = [&](BattleItem*& cell) {
        BattleItem* item = cell;
        cell = nullptr;
        if (!item || item == &gCellFillerItem) return;
        // Tile items are chained through their own next pointer, so an item that several cells
        // point at must be added only once.
        if (std::find(dropped.begin(), dropped.end(), item) != dropped.end()) return;
        dropped.push_back(item);
        tile->AddItem(item);
    };
    // A large unit keeps what is in its hands; its other cells are emptied all the same.
    if (!IsLarge()) {
        take(handA);
        take(handB);
    }
    for (BattleItem*& cell : backpackItems) take(cell);
    for (int32_t i = 0; i < kBeltCells; ++i) {
        // These cells must keep their filler, and take would null them.
        if (i == kMissingBeltCell1 || i == kMissingBeltCell2) continue;
        take(beltItems[static_cast<size_t>(i)]);
    }
    for (UnitPocket& pocket : pockets)
        for (BattleItem*& cell : pocket.items) take(cell);
    ComputeCarriedWeight();
}

void Unit::QueueGetUp() {
    if (gActionQueue) gActionQueue->Append(kGetUp, this);
}

void Unit::QueueLeaveFiringPose() {
    if (gActionQueue) gActionQueue->Append(kLeaveFiringPose, this);
}

void Unit::QueueRandomTurn() { QueueTurn(Random(8)); }

// Queues the turn, then a fire entry and a wait for each shot, then the end of the firing pose. An
// empty weapon therefore gets the turn and the pose change but no shot.
void Unit::QueueShot(BattleItem* item, int32_t mode, int32_t x, int32_t y, int32_t level, int32_t cost,
                     int32_t accuracy) {
    GameObject& g = gGame;
    ActionQueue* q = gActionQueue;
    if (!q) return;
    q->guidedShotEnded = 0;
    g.tracingUnit = nullptr;
    if (timeUnits < cost) {
        Say(kTextNoTimeUnits);
        return;
    }
    QueueTurnTowards(x, y);
    int32_t shots = mode == kModeGuided ? g.shotCount : mode == kModeAuto ? 3 : 1;
    // A guided shot is limited by the waypoint array it indexes, not by the rounds; other modes
    // are cut to the rounds left, so auto fire with two rounds gives two shots.
    if (mode == kModeGuided) {
        shots = std::clamp(shots, 0, kMaxWaypoints);
    } else if (item && item->itemType && item->itemType->UsesAmmunition()) {
        shots = std::min<int32_t>(shots, item->rounds);
    }
    for (int32_t i = 0; i < shots; ++i) {
        ActionEntry* e = q->Append(kFire, this);
        if (!e) break;
        int32_t tx = x, ty = y, tl = level;
        if (mode == kModeGuided) {
            // A missing waypoint falls back to the target of the order.
            if (const Tile* w = g.waypoints[static_cast<size_t>(i)]) {
                tx = w->x;
                ty = w->y;
                tl = w->level;
            }
        }
        e->x = static_cast<uint8_t>(tx);
        e->y = static_cast<uint8_t>(ty);
        e->level = static_cast<uint8_t>(tl);
        e->item = item;
        e->accuracy = accuracy;
        // The first entry carries the whole price: a burst of three at cost 30 is charged as 30,
        // 0, 0.
        e->timeUnitCost = i == 0 ? cost : 0;
        e->mode = mode;
        q->Append(kAfterShot, this);
    }
    QueueLeaveFiringPose();
    g.guidedShotCounter = 0;
}

// Queues the turn before the throw. Time units are compared with the cost here but not deducted;
// the cost travels in the entry.
void Unit::QueueThrow(BattleItem* item, int32_t x, int32_t y, int32_t level, int32_t cost, int32_t accuracy) {
    ActionQueue* q = gActionQueue;
    if (!q) return;
    if (timeUnits < cost) {
        Say(kTextNoTimeUnits);
        return;
    }
    QueueTurnTowards(x, y);
    if (ActionEntry* e = q->Append(kThrow, this)) {
        e->x = static_cast<uint8_t>(x);
        e->y = static_cast<uint8_t>(y);
        e->level = static_cast<uint8_t>(level);
        e->item = item;
        e->accuracy = accuracy;
        e->timeUnitCost = cost;
    }
}

// Queues no turn, unlike a shot or a throw, so the unit must already face its target.
void Unit::QueueCloseAction(Unit* target, BattleItem* item, int32_t cost, int32_t mode) {
    ActionQueue* q = gActionQueue;
    if (!q) return;
    if (timeUnits < cost) {
        Say(kTextNoTimeUnits);
        return;
    }
    if (ActionEntry* e = q->Append(kCloseAction, this)) {
        e->targetUnit = target;
        e->item = item;
        e->timeUnitCost = cost;
        e->mode = mode;
    }
}

// Runs once until turnRecoveryDone is cleared again. Bleeding comes first, so waking and the final
// collapse check both see the reduced health.
void Unit::RecoverAtTurnStart() {
    GameObject& g = gGame;
    if (turnRecoveryDone) return;
    turnRecoveryDone = 1;
    // Each fatal wound costs one health point: health 5 with 7 wounds ends at 0.
    health = static_cast<uint16_t>(std::max<int32_t>(health - fatalWounds, 0));
    // A unit that bled to death while unconscious gives up its body item, which from then on is an
    // ordinary corpse.
    if (health == 0 && IsDown())
        if (BattleItem* body = BodyItemOf(*this)) body->owner = nullptr;
    if (!IsLarge()) {
        if (tile && tile->FireStage() != 0) stun = static_cast<uint16_t>(std::min<int32_t>(stun + 3, kMaxStun));
        else stun = static_cast<uint16_t>(std::max<int32_t>(stun - 10, 0));
    }
    // Waking needs a free tile, since someone may have stepped onto the body's place.
    if (IsDown() && stun < health && health > 0 && !IsLarge() && tile && !tile->HasActiveUnit()) {
        QueueGetUp();
        if (IsSoldier()) AnnounceUnit(g, *this, female ? kTextWakesUpFemale : kTextWakesUp);
        if (gActionQueue) gActionQueue->Start();
    }
    if (!IsDown()) {
        // Control by the other side shows as a mismatch: an alien type on the player's side, or a
        // soldier or tank on the alien side.
        if (side == kSidePlayer && unitType > kLastTankType) {
            // Mind control wears off; a full list keeps the unit where it is.
            LeaveSideLists(g, *this);
            if (JoinSideList(g, *this, kSideAlien)) {
                // The returning unit gets no time units, so it cannot act at once for its own
                // side.
                timeUnits = 0;
                if (g.selectedUnit == this) SelectFirstOwnUnit(g);
            } else {
                JoinSideList(g, *this, kSidePlayer);
            }
        } else if (side == kSideAlien && unitType <= kLastTankType) {
            LeaveSideLists(g, *this);
            if (JoinSideList(g, *this, kSidePlayer)) {
                timeUnits = 0;
                AnnounceUnit(g, *this, IsSoldier() && female ? kTextBackInControlFemale : kTextBackInControl);
            } else {
                JoinSideList(g, *this, kSideAlien);
            }
        }
    }
    morale = ClampMorale(morale + 5);
    // Bleeding or smoke may have brought health down to the stun level. For a unit that is already
    // down this does nothing.
    CheckCollapse(0);
}

// A coin toss picks the burst, but only if a hand holds a weapon that can fire; in the other cases
// the unit runs. When no target or path is found, the fit costs it all its time units.
void Unit::Panic() {
    GameObject& g = gGame;
    ActionQueue* q = gActionQueue;
    if (!q || !tile || IsLarge()) return;
    const int32_t r = Random(2);
    q->panickingUnit = this;
    q->quiet = 1;
    BattleItem* weapon = CanFireInFit(handA) ? handA : CanFireInFit(handB) ? handB : nullptr;
    const int32_t x = tile->x;
    const int32_t y = tile->y;
    const int32_t level = tile->level;
    auto giveUp = [&] {
        timeUnits = 0;
        q->quiet = 0;
    };

    // The unit, item and mode are set before BuildActionMenu, and the cost and accuracy are read
    // from the game object after it; keep that order.
    if (r == 0 && weapon) {
        g.selectedUnit = this;
        g.actionItem = weapon;
        g.actionMode = kModeSnap;
        g.BuildActionMenu();
        const int32_t cost = g.actionTuCost[kModeSnap];
        const int32_t accuracy = g.actionAccuracy[kModeSnap];
        const int32_t shots =
            weapon->itemType->UsesAmmunition() ? std::min<int32_t>(kBerserkShots, weapon->rounds) : kBerserkShots;
        for (int32_t s = 0; s < shots; ++s) {
            int32_t tx = 0, ty = 0, tl = 0;
            bool found = false;
            for (int32_t draw = 0; draw < kFitDraws && !found; ++draw) {
                // Aims within two columns and two rows on one of four levels, and never at the
                // unit's own tile.
                tx = x + Random(5) - 2;
                ty = y + Random(5) - 2;
                tl = Random(4);
                found = g.IsInsideMap(tx, ty, tl) && !(tx == x && ty == y && tl == level);
            }
            if (!found) {
                giveUp();
                return;
            }
            // Each snap shot is a separate order with its own turn and its full cost.
            QueueShot(weapon, kModeSnap, tx, ty, tl, cost, accuracy);
        }
        g.mapActionMode = 0;
        q->Start();
        return;
    }

    // Only soldiers let go of what they hold. Weight and pose both depend on the hands, so both
    // are recomputed.
    if (IsSoldier()) {
        Tile* ground = GroundTileBelow(g, x, y, level);
        for (BattleItem** hand : {&handA, &handB}) {
            if (!*hand) continue;
            if (ground) ground->AddItem(*hand);
            *hand = nullptr;
        }
        ComputeCarriedWeight();
        UpdatePose();
    }
    Tile* target = nullptr;
    for (int32_t draw = 0; draw < kFitDraws && !target; ++draw) {
        Tile* t = g.TileAt(x + Random(20) - 10, y + Random(20) - 10, level);
        // For a unit that cannot fly, the drawn tile is replaced by the ground below it before it
        // is tested.
        if (t && !Flies()) t = GroundTileBelow(g, t->x, t->y, t->level);
        if (t && t != tile && !t->HasActiveUnit()) target = t;
    }
    // The walk order acts on the selected unit, so the panicking one has to be selected first.
    g.selectedUnit = this;
    if (!target || !g.WalkSelectedUnitTo(target->x, target->y, target->level, 1)) giveUp();
}

// Applies the result of a close action. The blocks are separate tests on the item and the mode, so
// more than one can apply in a single call, and without an item the number -1 matches none of the
// item blocks.
void Unit::CloseRangeEffect(Unit* target, BattleItem* item, int32_t mode) {
    GameObject& g = gGame;
    if (!target) return;
    const int32_t itemNumber = item && item->itemType ? item->itemType->itemNumber : -1;
    // The selection moves to the target so that the statistics screen shows it; probingUnit
    // remembers who used the probe.
    if (itemNumber == kItemProbe) {
        g.probeView = 1;
        g.probingUnit = this;
        g.selectedUnit = target;
        g.screenState = kUnitStats;
    }
    if (mode == kModePsiPanic || mode == kModeMindControl) {
        const int32_t attack = psiStrength * psiSkill;
        const int32_t defence = std::max<int32_t>(target->psiStrength * target->psiSkill, kPsiDefenceFloor);
        // An attack of 0 (a psi-less alien handed the amplifier) cannot win.
        const int32_t ratio = attack > 0 ? defence / attack : 0;
        // A ratio of 0 or 1 always succeeds. An attack of 800 against 1600 gives 2, and 100 / 2 =
        // 50 fails against draws of 51..149, so about one try in three works.
        if (attack <= 0 || (ratio > 1 && 100 / ratio < Random(150))) {
            Say(kTextPsiFailed);
        } else {
            // With an attack of 3000 and bravery 20, panic takes 20 + 50 = 70 morale and control
            // takes 20 + 30 = 50. From morale 100, control ends exactly at 50 and so succeeds.
            const int32_t weaken = mode == kModePsiPanic ? 1000 : 600;
            const int32_t morale = target->morale - attack / 150 - weaken / BraveryDivisor(*target);
            // When morale stays above 50 the target keeps its side, yet it still loses the morale
            // and the success text appears.
            if (mode == kModeMindControl && ClampMorale(morale) <= 50) {
                const uint8_t to = AlienTurnRunning() ? kSideAlien : kSidePlayer;
                const uint8_t from = target->side;
                LeaveSideLists(g, *target);
                // If the new list is full, the target returns to the place just freed in its old
                // one, and neither its morale nor its time units change.
                if (!JoinSideList(g, *target, to)) {
                    JoinSideList(g, *target, from);
                    Say(kTextPsiFailed);
                    return;
                }
                Say(kTextPsiSucceeded);
                target->morale = ClampMorale(morale);
                // A captured unit gets its full time units, so its new side can use it at once.
                target->timeUnits = target->maxTimeUnits;
                // For the aliens the unit stands up and its view is refreshed; for the player it
                // becomes the selected unit.
                if (to == kSideAlien) {
                    target->flags &= static_cast<uint8_t>(~kUnitKneeling);
                    target->UpdatePose();
                    ComputeLighting(g);
                    UpdateVision(*target);
                    AnnounceUnit(g, *target, kTextMindControlled);
                } else {
                    g.selectedUnit = target;
                }
                UpdatePlayerVision(g);
                // The captured unit may have been the last one on its side.
                g.EndBattle(0);
            } else {
                Say(kTextPsiSucceeded);
                target->morale = ClampMorale(morale);
            }
        }
    }
    if (mode == kModeStun) {
        target->stun = AddStun(*target, item && item->itemType ? item->itemType->power : 0);
        target->CheckCollapse(0);
    }
    if (itemNumber == kItemMedicalKit) {
        // One use has one effect, tried in this order: stun above half the health, then fatal
        // wounds, then missing health, then morale. With health 30, stun 16 is cleared but stun 15
        // is not.
        if (target->stun > target->health / 2) {
            target->stun = 0;
            Say(kTextRevived);
        } else if (target->fatalWounds == 0) {
            if (target->health < target->maxHealth) {
                target->health = static_cast<uint16_t>(std::min<int32_t>(target->health + kMedicalHeal, target->maxHealth));
                Say(kTextHealed);
            } else if (target->morale < kMaxMorale) {
                target->morale = ClampMorale(target->morale + target->bravery);
                Say(kTextMoraleRaised);
            }
        } else {
            target->fatalWounds = 0;
            Say(kTextHealedWounds);
        }
    }
    if (mode == kModeAlienMelee) {
        if (unitType == kUnitKlix) {
            // Done first, while the victim still has its tile and before it changes type.
            target->DropAll();
            // Soldiers and civilians turn into zombies; tanks and the remaining types are wounded
            // or killed further down.
            const bool convert = !target->IsLarge() && (target->IsSoldier() || target->IsCivilian());
            if (convert && g.alienCount >= kMaxSideUnits) {
                // No room among the aliens: the victim dies instead.
                target->health = 0;
                if (gActionQueue) gActionQueue->DownUnit(target);
            } else if (convert) {
                Tile* at = target->tile;
                LeaveSideLists(g, *target);
                target->side = kSideAlien;
                // The zombie starts with the attacker's maximum as its current time units.
                BecomeType(*target, kUnitZombie, maxTimeUnits);
                if (at) {
                    // Nulled so that placement does not clear a footprint worked out from the new
                    // type.
                    target->tile = nullptr;
                    target->PlaceOnTiles(at->x, at->y, at->level);
                }
                // Between leaving the old list and joining the new one, so the victim cannot be
                // selected again.
                if (g.selectedUnit == target) SelectFirstOwnUnit(g);
                JoinSideList(g, *target, kSideAlien);
            } else {
                // A large target with a maximum of 100 has h = 50: health 80 drops by 25 to 55,
                // and health 50 or less is fatal. A small one dies unless its health is above its
                // maximum.
                const int32_t h = target->IsLarge() ? target->maxHealth / 2 : target->maxHealth;
                if (target->health > h) {
                    target->health = static_cast<uint16_t>(target->health - h / 2);
                    target->damageTaken += h / 2;
                } else {
                    target->health = 0;
                    if (gActionQueue) gActionQueue->DownUnit(target);
                }
            }
            g.EndBattle(0);
        } else if (unitType == kUnitGlomer) {
            const int32_t m = target->resistances[kResistanceBlast];
            int32_t e = 90 - (1 - m / 100) * target->armour;
            if (e > 0) e -= Random(e / 4);
            e = std::max(e, 0);
            target->health = static_cast<uint16_t>(std::max<int32_t>(target->health - e, 0));
            target->damageTaken += e;
            AddWounds(*target, e);
            // The added stun takes effect in the CheckCollapse at the end of this block.
            target->stun = static_cast<uint16_t>(std::min<int32_t>(target->stun + 100, kMaxStun));
        } else if (unitType == kUnitRokhul || unitType == kUnitXFang) {
            constexpr int32_t kBite = 80;
            // The bite takes a fixed 80 regardless of armour and resistance. With a maximum health
            // of 60 it also adds (80 - 30) / 10 + 1 = 6 wounds.
            if (target->health < kBite) {
                target->health = 0;
            } else {
                target->health = static_cast<uint16_t>(target->health - kBite);
                target->damageTaken += kBite;
            }
            AddWounds(*target, kBite);
        }
        // Only these four attackers trigger the collapse check and pay for the attack; the price
        // stops at 0 because time units are unsigned.
        if (unitType == kUnitKlix || unitType == kUnitGlomer || unitType == kUnitRokhul || unitType == kUnitXFang) {
            target->CheckCollapse(1);
            timeUnits = static_cast<uint16_t>(timeUnits > kMeleeTimeUnits ? timeUnits - kMeleeTimeUnits : 0);
        }
    }
}
