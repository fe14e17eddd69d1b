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
#include "battle/vision.h"
#include "platform/game_data.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/tile_part.h"

namespace {

constexpr int32_t kVisionResetReach = 8;   // columns and rows round a unit that goes down

template <size_t N>
int32_t ListCount(const std::array<Unit*, N>&, int32_t count) {
    return std::clamp<int32_t>(count, 0, static_cast<int32_t>(N));
}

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
    ~ByteCount() { ref = static_cast<uint8_t>(std::clamp(value, 0, 255)); }
};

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
    body->owner = u.health > 0 ? &u : nullptr;
    landing->AddItem(body);
    return landing;
}

int32_t FallDamage(const Unit& u, int32_t fromLevel, int32_t toLevel) {
    const float damage =
        static_cast<float>(fromLevel - toLevel - 1) * static_cast<float>(u.maxHealth) * kFallDamagePerLevel;
    return std::max(static_cast<int32_t>(damage), 0);
}

void TakeFallDamage(Unit& u, int32_t damage) {
    if (damage <= 0) return;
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
    const bool ownSide = dead.IsSoldierOrTank();
    const bool civilian = dead.unitType == kUnitCivilianFemale || dead.unitType == kUnitCivilianMale;
    if (!ownSide && civilian) return;
    for (int32_t i = 0; i < ListCount(g.alienUnits, g.alienCount); ++i) {
        Unit* a = g.alienUnits[static_cast<size_t>(i)];
        if (!a) continue;
        const int32_t b = 3 * BraveryDivisor(*a);
        a->morale = ClampMorale(ownSide ? a->morale - 1000 / b + 34 : a->morale - 500 / b);
    }
    for (int32_t i = 0; i < ListCount(g.playerUnits, g.playerUnitCount); ++i) {
        Unit* p = g.playerUnits[static_cast<size_t>(i)];
        if (!p) continue;
        const int32_t b = 3 * BraveryDivisor(*p);
        p->morale = ClampMorale(ownSide ? p->morale - 1000 / b : p->morale - 1000 / b + 34);
    }
}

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

uint8_t ClampMorale(int32_t morale) { return static_cast<uint8_t>(std::clamp(morale, 0, kMaxMorale)); }

int32_t BraveryDivisor(const Unit& unit) { return std::max<int32_t>(unit.bravery, 1); }

uint16_t SpreadStat(int32_t value, int32_t spread) { return static_cast<uint16_t>(std::max(value + spread, 0)); }

void AnnounceUnit(GameObject& game, Unit& unit, int32_t textId) {
    std::array<char, kDisplayNameBytes + kTextSlotSize> line{};
    const char* name = unit.FormatDisplayName();
    const size_t nameLength = strnlen(name, kDisplayNameBytes);
    std::memcpy(line.data(), name, nameLength);
    const char* text = textId >= 0 && textId < kTextSlots ? gTexts[static_cast<size_t>(textId)].data() : "";
    std::memcpy(line.data() + nameLength, text, strnlen(text, kTextSlotSize));
    game.PushStatusMessage(line.data(), true);
}

void LeaveSideLists(GameObject& g, Unit& unit) {
    {
        ByteCount c(g.playerUnitCount);
        RemoveFromList(g.playerUnits, c.value, &unit);
    }
    ByteCount c(g.alienCount);
    RemoveFromList(g.alienUnits, c.value, &unit);
}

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

void SelectFirstOwnUnit(GameObject& g) { g.selectedUnit = g.playerUnitCount > 0 ? g.playerUnits[0] : nullptr; }

void BecomeType(Unit& u, uint8_t type, uint16_t timeUnits) {
    const auto& s = gUnitTypeStats[static_cast<size_t>(type - kFirstStatType)];
    u.unitType = type;
    std::memset(u.name.data(), 0, u.name.size());
    std::memcpy(u.name.data(), gUnitTypeNames[type].data(),
                std::min(strnlen(gUnitTypeNames[type].data(), gUnitTypeNames[type].size()), u.name.size() - 1));
    u.maxTimeUnits = static_cast<uint16_t>(std::max<int16_t>(s[kStatTimeUnits], 0));
    u.timeUnits = timeUnits;
    u.maxEnergy = static_cast<uint16_t>(std::max<int16_t>(s[kStatEnergy], 0));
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

BattleItem* BodyItemOf(Unit& unit) {
    if (!unit.tile) return nullptr;
    int32_t guard = 0;
    for (BattleItem* item = unit.tile->firstItem; item && guard <= kMaxBattleItems + 3; item = item->next, ++guard)
        if (item->owner == &unit) return item;
    return nullptr;
}

int32_t Unit::TakeDamage(int32_t power, int32_t resistance, DamagePath path) {
    const int32_t m = resistance >= 0 && resistance < kResistances ? resistances[static_cast<size_t>(resistance)] : 0;
    int32_t d = power - armour * (1 - m / 100);
    if (d > 0) d -= Random(path == DamagePath::kDirect ? d / 2 : d / 4);
    d = std::max(d, 0);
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
    if (d >= maxHealth / 2 && (path == DamagePath::kDirect || !IsLarge()))
        fatalWounds = static_cast<uint8_t>(std::min<int32_t>(fatalWounds + (d - maxHealth / 2) / 10 + 1, kMaxFatalWounds));
    return d;
}

void Unit::CheckCollapse(uint8_t explosion) {
    if (stun < health || IsDown()) return;
    // Stun alone never knocks a large unit over.
    if (IsLarge() && health > 0) return;
    QueueCollapse(explosion);
}

// The close-range effects come with the combat orders.
void Unit::CloseRangeEffect(Unit*, BattleItem*, int32_t) {}

void ActionQueue::DownUnit(Unit* unit) {
    GameObject& g = gGame;
    if (!unit || unit->IsDown() || unit->side == kSideOutOfPlay) return;
    Unit& u = *unit;
    u.seenCount = 0;
    u.spottedCount = 0;
    const bool civilian = u.unitType == kUnitCivilianFemale || u.unitType == kUnitCivilianMale;
    if (u.unitType > kLastTankType && !civilian && u.health == 0) killsInSequence++;
    PlayDeathCry(u);

    if (u.unitType == kUnitZombie) {
        // What a zombie leaves is a klix, standing where it fell.
        LeaveSideLists(g, u);
        Tile* tile = u.tile;
        const uint16_t timeUnits = static_cast<uint16_t>(std::max<int16_t>(gUnitTypeStats[kUnitKlix - kFirstStatType][kStatTimeUnits], 0));
        BecomeType(u, kUnitKlix, timeUnits);
        u.side = kSideAlien;
        if (tile) {
            u.tile = nullptr;
            u.PlaceOnTiles(tile->x, tile->y, tile->level);
        }
        JoinSideList(g, u, kSideAlien);
        return;
    }

    u.flags |= kUnitDown;
    u.UpdatePose();
    LeaveSideLists(g, u);
    ShakeMorale(g, u);

    u.side = kSideOutOfPlay;
    LeaveTiles(u);
    if (g.selectedUnit == &u) SelectFirstOwnUnit(g);
    AppendToList(g.downUnits, g.downCount, &u);

    if (u.tile && u.unitType < kUnitTypeCount) {
        const int32_t x = u.tile->x;
        const int32_t y = u.tile->y;
        const int32_t level = u.tile->level;
        const std::array<uint16_t, 4>* quarters = u.IsLarge() ? QuartersOf(u.unitType) : nullptr;
        const int32_t mainItem = quarters ? (*quarters)[0] : gCorpseItems[u.unitType];
        if (Tile* landing = LayBody(g, u, mainItem, x, y, level)) {
            u.tile = landing;
            TakeFallDamage(u, FallDamage(u, level, landing->level));
            if (u.health == 0)
                if (BattleItem* body = BodyItemOf(u)) body->owner = nullptr;
        } else {
            // No room for a body: the unit still lies on the ground below.
            if (Tile* ground = GroundTileBelow(g, x, y, level)) u.tile = ground;
        }
        if (quarters) {
            constexpr std::array<std::array<int32_t, 2>, 3> kOthers = {{{1, 0}, {0, 1}, {1, 1}}};
            for (size_t q = 0; q < kOthers.size(); ++q)
                LayBody(g, u, (*quarters)[q + 1], x + kOthers[q][0], y + kOthers[q][1], level);
        }
    }

    if (!u.IsLarge() && u.unitType != kUnitKlix) u.DropAll();
    g.EndBattle(0);
    if (g.battleOver) return;

    if (u.IsSoldierOrTank()) {
        int32_t text = u.health == 0 ? kTextKilled : kTextUnconscious;
        if (u.IsSoldier() && u.female) text = u.health == 0 ? kTextKilledFemale : kTextUnconsciousFemale;
        if (!u.IsSoldier() && u.health == 0) text = kTextTankDestroyed;
        AnnounceUnit(g, u, text);
    }

    if (u.unitType == kUnitOrbix && Random(10) != 0 && u.tile) {
        Tile* own = u.tile;
        g.traceTileX = own->x;
        g.traceTileY = own->y;
        if (!ImpactRunning()) g.Impact(own->x, own->y, own->level, 0, g.FindItemType(kDiscBlastItemType));
        g.DamageBodies(*own, 255, g.FindItemType(kDiscBlastItemType));
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            if (Tile* t = g.TileAt(own->x + dx, own->y + dy, own->level))
                g.DamageBodies(*t, 255, g.FindItemType(kTypeCellFiller));
    }

    if (g.battleReady && u.tile) {
        for (int32_t level = 0; level < kMapLevels; ++level)
            for (int32_t y = u.tile->y - kVisionResetReach; y <= u.tile->y + kVisionResetReach; ++y)
                for (int32_t x = u.tile->x - kVisionResetReach; x <= u.tile->x + kVisionResetReach; ++x)
                    if (Tile* t = g.TileAt(x, y, level)) t->visibility &= static_cast<uint8_t>(~kVisibleNow);
        UpdatePlayerVision(g);
    }
}

void Unit::Fall() {
    GameObject& g = gGame;
    if (!tile || tile->level == 0 || Flies() || IsDown()) return;
    const int32_t x = tile->x;
    const int32_t y = tile->y;
    const int32_t level = tile->level;
    const int32_t span = IsLarge() ? 2 : 1;
    auto hasFloor = [&](int32_t l) {
        for (int32_t dy = 0; dy < span; ++dy)
            for (int32_t dx = 0; dx < span; ++dx)
                if (const Tile* t = g.TileAt(x + dx, y + dy, l); t && t->Floor()) return true;
        return false;
    };
    if (hasFloor(level)) return;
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
            if (!IsLarge() && below->IsLarge()) {
                if (gActionQueue) gActionQueue->DownUnit(this);
                return;
            }
            if (below->IsLarge()) below->health = 0;
            if (gActionQueue) gActionQueue->DownUnit(below);
        }
    if (IsDown()) return;
    PlaceOnTiles(x, y, landing);
    health = static_cast<uint16_t>(std::max(health - damage, 0));
    CheckCollapse(0);
}

void Unit::DropAll() {
    if (!tile) return;
    std::vector<BattleItem*> dropped;
    auto take = [&](BattleItem*& cell) {
        BattleItem* item = cell;
        cell = nullptr;
        if (!item || item == &gCellFillerItem) return;
        if (std::find(dropped.begin(), dropped.end(), item) != dropped.end()) return;
        dropped.push_back(item);
        tile->AddItem(item);
    };
    if (!IsLarge()) {
        take(handA);
        take(handB);
    }
    for (BattleItem*& cell : backpackItems) take(cell);
    for (int32_t i = 0; i < kBeltCells; ++i) {
        if (i == kMissingBeltCell1 || i == kMissingBeltCell2) continue;
        take(beltItems[static_cast<size_t>(i)]);
    }
    for (UnitPocket& pocket : pockets)
        for (BattleItem*& cell : pocket.items) take(cell);
    ComputeCarriedWeight();
}
