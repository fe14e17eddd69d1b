#include "battle/explosions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/inventory_moves.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/unit_states.h"
#include "battle/vision.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/tile_part.h"

namespace {

bool gImpactRunning = false;
bool gFlashStarted = false;   // the last impact started an explosion flash

constexpr int32_t kFireLoss = 20;        // per level a fire climbs or sinks
constexpr int32_t kExplosiveLoss = 4;
constexpr int32_t kBodyBlastThreshold = 20;
constexpr int32_t kFlashThreshold = 20;
constexpr int32_t kStunFlashThreshold = 70;
constexpr int32_t kStunBlastThreshold = 65;
constexpr int32_t kSmokeBlastThreshold = 10;
constexpr int32_t kItemBlastThreshold = 40;
constexpr int32_t kFedFireHeat = 20;
constexpr int32_t kUnfedFireHeat = 5;

// Bounds every walk of a tile's item list, so a list broken into a loop
// cannot hang the game.
constexpr int32_t kItemWalkLimit = kMaxBattleItems + 3;

bool IsSpecialBlast(int32_t itemNumber) { return itemNumber == kItemStunBomb || itemNumber == kItemSmokeGrenade; }

const ItemType& TypeOrEmpty(const ItemType* type) { return type ? *type : gEmptyItemType; }

// A wall that still stands in the way of a blast: not broken, and not a
// sliding door standing open.
bool WallStands(const Tile& tile, int32_t slot) {
    const TilePart* wall = tile.parts[static_cast<size_t>(slot & 3)];
    if (!wall) return false;
    if (!wall->IsIndestructible() && tile.partDamage[static_cast<size_t>(slot & 3)] >= wall->armour) return false;
    return !(wall->IsSlidingDoor() && (tile.flags & kTileDoorOpen));
}

void ClearHitMarks(GameObject& g) {
    auto clear = [](auto& list, int32_t count) {
        const int32_t n = std::clamp<int32_t>(count, 0, static_cast<int32_t>(list.size()));
        for (int32_t i = 0; i < n; ++i)
            if (Unit* u = list[static_cast<size_t>(i)]) u->hitByExplosion = 0;
    };
    clear(g.playerUnits, g.playerUnitCount);
    clear(g.alienUnits, g.alienCount);
    clear(g.downUnits, g.downCount);
}

// The items of a tile, in order, at the time of the call.
std::vector<BattleItem*> ItemsOn(const Tile& tile) {
    std::vector<BattleItem*> items;
    int32_t guard = 0;
    for (BattleItem* item = tile.firstItem; item && guard < kItemWalkLimit; item = item->next, ++guard)
        items.push_back(item);
    return items;
}

bool LiesOn(const Tile& tile, const BattleItem* wanted) {
    int32_t guard = 0;
    for (const BattleItem* item = tile.firstItem; item && guard < kItemWalkLimit; item = item->next, ++guard)
        if (item == wanted) return true;
    return false;
}

bool IsArmedMine(const BattleItem& item) {
    const ItemType& type = item.Type();
    return item.primed && type.IsGrenade() && type.itemNumber == kItemProximityGrenade && item.fuse == 0;
}

// What a blast of power p does to the part in a slot. Damage is the power
// less one and a half times the armour; a part breaks when its armour is
// below what it has taken, otherwise it keeps the damage.
void DamagePart(GameObject& g, Tile& tile, int32_t slot, int32_t p) {
    TilePart* part = tile.Part(slot);
    if (!part || part->IsIndestructible()) return;
    const int32_t armour = part->armour;
    const int32_t damage = static_cast<int32_t>(static_cast<double>(p) - 1.5 * armour);
    uint8_t& recorded = tile.partDamage[static_cast<size_t>(slot)];
    if (armour >= recorded + damage) {
        // A blast weaker than the armour takes nothing, and never mends.
        recorded = static_cast<uint8_t>(std::clamp(recorded + std::max(damage, 0), 0, 255));
        return;
    }
    TilePart*& in = tile.parts[static_cast<size_t>(slot)];
    if (slot == kSlotFloor) {
        TilePart* form = g.DestroyedForm(part);
        if (!form) {
            // The ground floor has nothing to fall to and stays.
            if (tile.level > 0) {
                in = nullptr;
                recorded = 0;
            }
            return;
        }
        const int32_t left = tile.level == 0 ? 0 : std::clamp(damage - armour, 0, 255);
        in = form;
        recorded = static_cast<uint8_t>(left);
        if (left >= form->armour && tile.level > 0) {
            in = nullptr;
            recorded = 0;
        }
        return;
    }
    if (slot == kSlotContent || tile.level == 0) {
        in = g.DestroyedForm(part);
    } else {
        in = nullptr;
    }
    recorded = 0;
}

// A burning tile's heat on one of its parts: a part that the heat would
// take past its armour burns down, anything else is left as it is.
void BurnPart(GameObject& g, Tile& tile, int32_t slot, int32_t heat) {
    TilePart* part = tile.Part(slot);
    if (!part || part->IsIndestructible()) return;
    if (tile.partDamage[static_cast<size_t>(slot)] + heat <= part->armour) return;
    if (slot == kSlotFloor && !g.DestroyedForm(part)) return;
    tile.DestroyPart(slot);
}

bool IsBurningAt(const GameObject& g, int32_t x, int32_t y, int32_t level) {
    const Tile* t = g.TileAt(x, y, level);
    return t && t->IsBurning();
}

void MoveItemsDown(Tile& from, Tile& to) {
    for (int32_t guard = 0; from.firstItem && guard < kItemWalkLimit; ++guard) {
        BattleItem* item = from.firstItem;
        from.RemoveItem(item);
        to.AddItem(item);
        // A body's owner lies where the body lies.
        if (item->owner && item->owner->IsDown() && item->owner->tile == &from) item->owner->tile = &to;
    }
}

}  // namespace

namespace {

// The rays of the four straight facings as a blast walks them: per cell
// its offset, its wall crossings and whether the step to the next cell is
// diagonal; a ray's cells end at the first one past the radius.
struct BlastRayCell {
    int8_t dx = 0;
    int8_t dy = 0;
    uint8_t xMark = 0;
    uint8_t yMark = 0;
    uint8_t diagonalNext = 0;
};
struct BlastRay {
    std::array<BlastRayCell, kRayCellsPerRay> cells{};
    int32_t length = 0;
    int32_t shared = 0;   // leading cells the ray before it walks too
};
constexpr int32_t kBlastRays = 4 * kRaysPerFacing;

// Taken from the ray-cell table at each impact, which the battle start may
// have rebuilt since the last one.
std::array<BlastRay, kBlastRays> gBlastRays{};

void PrepareBlastRays() {
    const int8_t beyond = static_cast<int8_t>(kRayCellBeyond);
    for (int32_t f = 0; f < 4; ++f)
        for (int32_t r = 0; r < kRaysPerFacing; ++r) {
            const auto& from = gRayCells[static_cast<size_t>(2 * f)][static_cast<size_t>(r)];
            BlastRay& ray = gBlastRays[static_cast<size_t>(f * kRaysPerFacing + r)];
            ray.length = 0;
            while (ray.length < kRayCellsPerRay && from[static_cast<size_t>(ray.length)].dx != beyond) ++ray.length;
            for (int32_t i = 0; i < ray.length; ++i) {
                const RayCell& c = from[static_cast<size_t>(i)];
                BlastRayCell& to = ray.cells[static_cast<size_t>(i)];
                to.dx = c.dx;
                to.dy = c.dy;
                to.xMark = c.xMark;
                to.yMark = c.yMark;
                to.diagonalNext = 0;
                if (i + 1 < ray.length) {
                    const RayCell& n = from[static_cast<size_t>(i + 1)];
                    to.diagonalNext = n.dx != c.dx && n.dy != c.dy;
                }
            }
        }
    // In the order of their cells, rays that start alike follow each other:
    // a blast walks their common start once. The order of the rays does not
    // change the spread, which keeps the largest power of any ray.
    auto key = [](const BlastRay& r) {
        std::array<int32_t, kRayCellsPerRay> k{};
        for (int32_t i = 0; i < r.length; ++i)
            k[static_cast<size_t>(i)] = (r.cells[static_cast<size_t>(i)].dx + 64) * 256 + r.cells[static_cast<size_t>(i)].dy + 64;
        return k;
    };
    std::sort(gBlastRays.begin(), gBlastRays.end(), [&](const BlastRay& a, const BlastRay& b) {
        const auto ka = key(a), kb = key(b);
        return std::lexicographical_compare(ka.begin(), ka.begin() + a.length, kb.begin(), kb.begin() + b.length);
    });
    for (size_t k = 0; k < gBlastRays.size(); ++k) {
        BlastRay& r = gBlastRays[k];
        r.shared = 0;
        if (k == 0) continue;
        const BlastRay& before = gBlastRays[k - 1];
        while (r.shared < r.length && r.shared < before.length) {
            const BlastRayCell& a = r.cells[static_cast<size_t>(r.shared)];
            const BlastRayCell& b = before.cells[static_cast<size_t>(r.shared)];
            if (a.dx != b.dx || a.dy != b.dy) break;
            ++r.shared;
        }
    }
}

}  // namespace

bool ImpactRunning() { return gImpactRunning; }

TilePart* GameObject::DestroyedForm(const TilePart* part) const { return part ? part->DestroyedForm() : nullptr; }

void GameObject::Impact(int32_t x, int32_t y, int32_t level, int32_t hitKind, ItemType* ammo) {
    assert(!gImpactRunning && "an impact inside an impact would share its blast field");
    if (gImpactRunning) return;
    gImpactRunning = true;
    gFlashStarted = false;

    ClearHitMarks(*this);
    PrepareBlastRays();
    for (auto& row : blastField)
        for (auto& column : row) column = {};
    ammunitionType = ammo;
    const ItemType& type = TypeOrEmpty(ammo);
    int32_t damageClass = type.damageClass;
    const int32_t power = type.power;
    int32_t centreX = x;
    int32_t centreY = y;

    switch (damageClass) {
        case kDamageDirect: {
            PlaySoundEffect(ImpactSoundOf(type.itemNumber));
            // A hit on a unit counts in the content slot, where units are.
            const int32_t slot = hitKind == 4 ? kSlotContent : hitKind;
            if (slot >= 0 && slot <= kSlotContent)
                blastField[kBlastCentre][kBlastCentre][static_cast<size_t>(slot)].power =
                    static_cast<uint16_t>(std::min<int32_t>(power, kBlastPowerCap));
            if (hitKind == 4) {
                Unit* target = nullptr;
                if (Tile* t = TileAt(x, y, level); t && t->occupant) target = t->occupant;
                else if (Tile* below = TileAt(x, y, level - 1); below && below->occupant) target = below->occupant;
                if (target) {
                    target->TakeDamage(power, DirectHitResistance(type.damageKind), DamagePath::kDirect);
                    target->CheckCollapse(0);
                }
                gImpactRunning = false;
                return;
            }
            break;
        }
        case kDamageHighExplosive:
            PlaySoundEffect(ImpactSoundOf(type.itemNumber));
            centreX = traceTileX;
            centreY = traceTileY;
            SpreadBlast(0, 0, centreX, centreY, level, power / 2, kBlastExplosive);
            break;
        case kDamageIncendiary:
            PlaySoundEffect(ImpactSoundOf(type.itemNumber));
            centreX = traceTileX;
            centreY = traceTileY;
            SpreadBlast(0, 0, centreX, centreY, level, power, kBlastFire);
            break;
        default: break;
    }

    // Explosive scenery the blast breaks goes off too, each column once;
    // every chain blast is traced from the part's own tile and lands at its
    // own column, so a chain can carry the blast across the whole field.
    bool firstChain = true;
    for (bool found = true; found;) {
        found = false;
        for (int32_t fy = 0; fy < kBlastFieldSize; ++fy) {
            for (int32_t fx = 0; fx < kBlastFieldSize; ++fx) {
                BlastCell& cell = blastField[static_cast<size_t>(fy)][static_cast<size_t>(fx)][kSlotContent];
                if (cell.power == 0 || cell.mark) continue;
                Tile* t = TileAt(centreX - kBlastCentre + fx, centreY - kBlastCentre + fy, level);
                const TilePart* part = t ? t->Content() : nullptr;
                if (!part || part->explosivePower == 0) continue;
                if (part->armour >= cell.power + t->partDamage[kSlotContent]) continue;
                cell.mark = 1;
                found = true;
                if (firstChain) {
                    firstChain = false;
                    if (damageClass == kDamageDirect) damageClass = kDamageIncendiary;
                    PlaySoundEffect(kChainBlastSound);
                }
                SpreadBlast(fx - kBlastCentre, fy - kBlastCentre, t->x, t->y, level,
                            static_cast<int32_t>(2.5 * part->explosivePower), kBlastFire);
            }
        }
    }

    ApplyBlastToLevel(centreX, centreY, level, ammo, damageClass);

    if (damageClass == kDamageHighExplosive || damageClass == kDamageIncendiary) {
        blastFieldCopy = blastField;
        const int32_t loss = damageClass == kDamageIncendiary ? kFireLoss : kExplosiveLoss;
        // Each floor passed on the way takes its armour off the blast.
        auto weaken = [&](int32_t floorLevel) {
            for (int32_t fy = 0; fy < kBlastFieldSize; ++fy)
                for (int32_t fx = 0; fx < kBlastFieldSize; ++fx) {
                    const Tile* t = TileAt(centreX - kBlastCentre + fx, centreY - kBlastCentre + fy, floorLevel);
                    const int32_t armour = t && t->Floor() ? t->Floor()->armour : 0;
                    for (BlastCell& c : blastField[static_cast<size_t>(fy)][static_cast<size_t>(fx)])
                        c.power = static_cast<uint16_t>(std::max(0, c.power - loss - armour));
                }
        };
        for (int32_t l = level + 1; l < kMapLevels; ++l) {
            weaken(l);
            ApplyBlastToLevel(centreX, centreY, l, ammo, damageClass);
        }
        blastField = blastFieldCopy;
        for (int32_t l = level - 1; l >= 0; --l) {
            weaken(l + 1);
            ApplyBlastToLevel(centreX, centreY, l, ammo, damageClass);
        }
        if (!equipmentPhase && gActionQueue) {
            gActionQueue->explosionAnimation = 1;
            gActionQueue->effectCounter = 0;
            gFlashStarted = true;
        }
    }

    const int32_t columns = MapColumns();
    const int32_t rows = MapRows();
    for (int32_t l = 1; l < kMapLevels; ++l)
        for (int32_t ty = 0; ty < rows; ++ty)
            for (int32_t tx = 0; tx < columns; ++tx) {
                Tile* t = TileAt(tx, ty, l);
                if (!t || t->Floor() || !t->firstItem) continue;
                if (Tile* to = GroundTileBelow(*this, tx, ty, l - 1); to && to != t) MoveItemsDown(*t, *to);
            }
    gImpactRunning = false;
}

void GameObject::SpreadBlast(int32_t offsetX, int32_t offsetY, int32_t centreX, int32_t centreY, int32_t level,
                             int32_t power, int32_t mode) {
    if (level < 0 || level >= kMapLevels) return;
    for (auto& row : blastScratch)
        for (auto& column : row) column = {};
    const bool slow = mode == kBlastExplosive || TypeOrEmpty(ammunitionType).itemNumber == kItemStunBomb;
    // Neighbouring cells of a ray are a tile or a diagonal apart.
    const double lossPerTile = slow ? 8.0 : 20.0;
    const int32_t straightLoss = static_cast<int32_t>(lossPerTile);
    const int32_t diagonalLoss = static_cast<int32_t>(std::sqrt(2.0) * lossPerTile);
    const int32_t columns = MapColumns();
    const int32_t rows = MapRows();
    const auto& grid = tiles[static_cast<size_t>(level)];
    auto tileAt = [&](int32_t x, int32_t y) -> Tile* {
        if (x < 0 || y < 0 || x >= columns || y >= rows) return nullptr;
        return grid[static_cast<size_t>(y)][static_cast<size_t>(x)];
    };
    auto scratchAt = [this](const BlastRayCell& c) -> std::array<uint16_t, 4>& {
        return blastScratch[static_cast<size_t>(kScratchCentre + c.dy)][static_cast<size_t>(kScratchCentre + c.dx)];
    };
    auto raise = [](uint16_t& slot, int32_t p) {
        if (p > slot) slot = static_cast<uint16_t>(std::min<int32_t>(p, UINT16_MAX));
    };

    // A wall in the way of the blast: standing, and not an open sliding
    // door; its absorption, or -1 when it lets the blast through.
    auto wallAbsorption = [](const Tile& tile, int32_t slot) -> int32_t {
        const TilePart* wall = tile.parts[static_cast<size_t>(slot)];
        if (!wall) return -1;
        return WallStands(tile, slot) ? wall->blastAbsorption : -1;
    };

    // The power arriving at each cell of the ray walked last, and how far
    // it got: a ray that shares its start takes up from the last shared
    // cell, whose step onwards may differ (or stops where the other did).
    std::array<int32_t, kRayCellsPerRay> arriving{};
    std::array<Tile*, kRayCellsPerRay> walked{};
    int32_t reached = -1;
    for (const BlastRay& ray : gBlastRays) {
        int32_t start = 0;
        if (ray.shared > 0) {
            start = ray.shared - 1;
            if (reached < start) continue;
        }
        int32_t p = start == 0 ? power : arriving[static_cast<size_t>(start)];
        Tile* t = start == 0 ? tileAt(centreX, centreY) : walked[static_cast<size_t>(start)];
        reached = start;
        for (int32_t i = start; i < ray.length && t; ++i) {
            const BlastRayCell& c = ray.cells[static_cast<size_t>(i)];
            arriving[static_cast<size_t>(i)] = p;
            walked[static_cast<size_t>(i)] = t;
            reached = i;
            auto& here = scratchAt(c);
            if (here[kSlotContent] < p) {
                here[kSlotFloor] = static_cast<uint16_t>(std::min<int32_t>(p, UINT16_MAX));
                here[kSlotContent] = here[kSlotFloor];
            }
            if (i + 1 >= ray.length) break;
            p -= c.diagonalNext ? diagonalLoss : straightLoss;
            if (p < 1) break;
            const BlastRayCell& n = ray.cells[static_cast<size_t>(i + 1)];
            Tile* next = tileAt(centreX + n.dx, centreY + n.dy);
            if (!next) break;
            // A west wall: leaving westwards crosses this tile's own, going
            // east the next tile's.
            if (c.xMark == 2) {
                t->marks |= kWestWallCrossed;
                if (const int32_t a = wallAbsorption(*t, kSlotWestWall); a >= 0) {
                    raise(here[kSlotWestWall], p);
                    p -= a;
                }
            } else if (c.xMark == 1) {
                next->marks |= kWestWallCrossed;
                if (const int32_t a = wallAbsorption(*next, kSlotWestWall); a >= 0) {
                    p -= a;
                    raise(scratchAt(n)[kSlotWestWall], p);
                }
            }
            if (p < 1) break;
            if (c.yMark == 2) {
                if (const int32_t a = wallAbsorption(*t, kSlotNorthWall); a >= 0) {
                    raise(here[kSlotNorthWall], p);
                    p -= a;
                }
            } else if (c.yMark == 1) {
                if (const int32_t a = wallAbsorption(*next, kSlotNorthWall); a >= 0) {
                    p -= a;
                    raise(scratchAt(n)[kSlotNorthWall], p);
                }
            }
            if (p < 1) break;
            if (i > 0 && t->parts[kSlotContent]) {
                p -= t->parts[kSlotContent]->blastAbsorption;
                if (p < 1) break;
            }
            t = next;
        }
    }

    // Only the rows and columns that land inside the field are added.
    const int32_t shiftX = offsetX + kBlastCentre - kScratchCentre;
    const int32_t shiftY = offsetY + kBlastCentre - kScratchCentre;
    const int32_t sx0 = std::max(0, -shiftX), sx1 = std::min(kBlastScratchSize, kBlastFieldSize - shiftX);
    const int32_t sy0 = std::max(0, -shiftY), sy1 = std::min(kBlastScratchSize, kBlastFieldSize - shiftY);
    for (int32_t sy = sy0; sy < sy1; ++sy) {
        auto& fieldRow = blastField[static_cast<size_t>(sy + shiftY)];
        const auto& scratchRow = blastScratch[static_cast<size_t>(sy)];
        for (int32_t sx = sx0; sx < sx1; ++sx) {
            const auto& from = scratchRow[static_cast<size_t>(sx)];
            // The rays give the floor and the content slot the same power,
            // and most cells have no wall crossed.
            if ((from[0] | from[1] | from[2] | from[3]) == 0) continue;
            auto& to = fieldRow[static_cast<size_t>(sx + shiftX)];
            for (size_t slot = 0; slot < 4; ++slot)
                if (from[slot])
                    to[slot].power = static_cast<uint16_t>(std::min<int32_t>(to[slot].power + from[slot], kBlastPowerCap));
        }
    }
}

void GameObject::ApplyBlastToLevel(int32_t centreX, int32_t centreY, int32_t level, ItemType* ammo,
                                   int32_t damageClass) {
    const ItemType& type = TypeOrEmpty(ammo);
    const int32_t item = type.itemNumber;
    const bool special = IsSpecialBlast(item);
    const bool blast = damageClass == kDamageHighExplosive || damageClass == kDamageIncendiary;
    for (int32_t fy = 0; fy < kBlastFieldSize; ++fy) {
        for (int32_t fx = 0; fx < kBlastFieldSize; ++fx) {
            Tile* tile = TileAt(centreX - kBlastCentre + fx, centreY - kBlastCentre + fy, level);
            if (!tile) continue;
            const auto& column = blastField[static_cast<size_t>(fy)][static_cast<size_t>(fx)];
            for (int32_t slot = 0; slot < 4; ++slot) {
                const int32_t p = column[static_cast<size_t>(slot)].power;
                if (p <= 0) continue;
                const TilePart* part = tile->Part(slot);

                if (damageClass == kDamageIncendiary && !special) {
                    if (part && part->ignitionThreshold <= p) {
                        tile->SetFireStage(kStageBurning);
                        tile->SetStageTurns(2);
                        tile->fedFire = 0;
                    }
                    if (!tile->IsBurning()) {
                        const int32_t stage = Random(3);
                        const int32_t turns = Random(2) + 2;
                        tile->SetFireStage(std::max(tile->FireStage(), stage));
                        tile->SetStageTurns(std::max(tile->StageTurns(), turns));
                    }
                }
                if (damageClass == kDamageHighExplosive && part && (slot == kSlotFloor || slot == kSlotContent)) {
                    tile->SetFireStage(kStageBurning);
                    tile->SetStageTurns(Random(2) + 2);
                    tile->fedFire = 1;
                }
                if (slot == kSlotFloor) {
                    if (p > kBodyBlastThreshold && !special) DamageBodies(*tile, p, ammo);
                    if (blast && p > (item == kItemStunBomb ? kStunFlashThreshold : kFlashThreshold))
                        tile->SetFlashTicks(8 + Random(3));
                }
                if (slot == kSlotContent && !special) {
                    Unit* u = tile->HasActiveUnit() ? tile->occupant : nullptr;
                    if (u && !u->hitByExplosion && (damageClass != kDamageDirect || u != selectedUnit)) {
                        u->TakeDamage(p, damageClass == kDamageHighExplosive ? kResistanceBlast : kResistanceFire,
                                      DamagePath::kBlast);
                        u->hitByExplosion = 1;
                        u->CheckCollapse(1);
                    }
                }
                if (slot == kSlotContent && item == kItemStunBomb && p > kStunBlastThreshold) {
                    if (Unit* u = tile->HasActiveUnit() ? tile->occupant : nullptr) {
                        int32_t stun = std::min<int32_t>(u->stun + type.power, kMaxStun);
                        if (stun >= u->health) stun = std::min<int32_t>(u->health + (Random(6) + 7) * 10, kMaxStun);
                        u->stun = static_cast<uint16_t>(stun);
                        u->CheckCollapse(0);
                    }
                }
                if (slot == kSlotContent && item == kItemSmokeGrenade && p > kSmokeBlastThreshold && tile->Floor()) {
                    tile->SetFireStage(kStageThickSmoke);
                    tile->SetStageTurns(3);
                    for (int32_t l = level + 1; l < kMapLevels; ++l) {
                        Tile* above = TileAt(tile->x, tile->y, l);
                        if (!above || above->Floor()) break;
                        above->SetFireStage(kStageThickSmoke);
                        above->SetStageTurns(3);
                    }
                }
                if (!special) DamagePart(*this, *tile, slot, p);
            }
        }
    }
}

void GameObject::DamageBodies(Tile& tile, int32_t power, const ItemType* ammo) {
    const ItemType& type = TypeOrEmpty(ammo);
    const int32_t resistance = type.damageClass == kDamageDirect      ? DirectHitResistance(type.damageKind)
                               : type.damageClass == kDamageHighExplosive ? kResistanceBlast
                                                                          : kResistanceFire;
    const std::vector<BattleItem*> items = ItemsOn(tile);
    for (BattleItem* item : items) {
        Unit* owner = item->owner;
        if (!owner || !owner->IsDown() || owner->health == 0 || owner->hitByExplosion) continue;
        owner->TakeDamage(power, resistance, DamagePath::kBlast);
        owner->hitByExplosion = 1;
        // A knocked-out unit that dies leaves a corpse that is nobody's.
        if (owner->health == 0) item->owner = nullptr;
    }
    if (power <= kItemBlastThreshold) return;
    for (BattleItem* item : items)
        if (!item->owner || item->owner->health == 0) tile.RemoveItem(item);
}

bool GameObject::MineSensesUnit(const Tile& mine) {
    const int8_t beyond = static_cast<int8_t>(kRayCellBeyond);
    for (int32_t level = 0; level < kMapLevels; ++level) {
        for (int32_t facing = 0; facing < kFacings; ++facing) {
            for (int32_t ray = 0; ray < kRaysPerFacing; ++ray) {
                const auto& cells = gRayCells[static_cast<size_t>(facing)][static_cast<size_t>(ray)];
                for (int32_t i = 0; i < kRayCellsPerRay; ++i) {
                    const RayCell& c = cells[static_cast<size_t>(i)];
                    if (c.dx == beyond) break;
                    if (std::sqrt(static_cast<float>(c.dx * c.dx + c.dy * c.dy)) > kMineReach) break;
                    Tile* t = TileAt(mine.x + c.dx, mine.y + c.dy, level);
                    if (!t) break;
                    if (t->HasActiveUnit()) return true;
                    Tile* next = nullptr;
                    if (i + 1 < kRayCellsPerRay && cells[static_cast<size_t>(i + 1)].dx != beyond) {
                        const RayCell& n = cells[static_cast<size_t>(i + 1)];
                        next = TileAt(mine.x + n.dx, mine.y + n.dy, level);
                    }
                    Tile* west = c.xMark == 2 ? t : c.xMark == 1 ? next : nullptr;
                    if (west) {
                        west->marks |= kWestWallCrossed;
                        if (west->WestWall() && west->WestWall()->BlocksSight()) break;
                    }
                    Tile* north = c.yMark == 2 ? t : c.yMark == 1 ? next : nullptr;
                    if (north) {
                        north->marks |= kNorthWallCrossed;
                        if (north->NorthWall() && north->NorthWall()->BlocksSight()) break;
                    }
                    if (t->Content() && t->Content()->BlocksSight()) break;
                }
            }
        }
    }
    return false;
}

void GameObject::SetOffGrenade(Tile& tile, BattleItem* item) {
    // Off the tile first: a blast that takes the floor would otherwise drop
    // the spent grenade, still armed, onto the level below.
    tile.RemoveItem(item);
    traceTileX = tile.x;
    traceTileY = tile.y;
    Impact(tile.x, tile.y, tile.level, 0, item->itemType);
    FallUnits();
}

void GameObject::CheckMinesAround(Tile* moved) {
    if (!moved) return;
    const int32_t x = moved->x;
    const int32_t y = moved->y;
    for (int32_t level = 0; level < kMapLevels; ++level) {
        for (int32_t ty = y - kMineWindowBefore; ty <= y + kMineWindowAfter; ++ty) {
            for (int32_t tx = x - kMineWindowBefore; tx <= x + kMineWindowAfter; ++tx) {
                Tile* t = TileAt(tx, ty, level);
                if (!t) continue;
                // Each mine that goes off leaves the list; the scan starts
                // again from the tile's first item.
                for (bool again = true; again;) {
                    again = false;
                    int32_t guard = 0;
                    for (BattleItem* item = t->firstItem; item && guard < kItemWalkLimit; item = item->next, ++guard) {
                        if (!IsArmedMine(*item) || !MineSensesUnit(*t)) continue;
                        SetOffGrenade(*t, item);
                        if (gActionQueue) gActionQueue->mineTriggered = 1;
                        again = true;
                        break;
                    }
                }
            }
        }
    }
}

void TurnController::CountDownFuses(Tile& tile) {
    GameObject& g = gGame;
    for (BattleItem* item : ItemsOn(tile)) {
        if (!LiesOn(tile, item)) continue;
        if (!item->primed || !item->Type().IsGrenade()) continue;
        // Counted signed, kept at 0: a fuse set to 0 goes off at the next
        // countdown instead of wrapping round to 255.
        const int32_t left = item->fuse - 1;
        item->fuse = static_cast<uint8_t>(std::max(left, 0));
        if (left >= 1) continue;
        const int32_t number = item->Type().itemNumber;
        if (number == kItemFlare) {
            tile.SetLightSourceTurns(kFlareTurns);
            tile.RemoveItem(item);
            continue;
        }
        if (number == kItemProximityGrenade && !g.MineSensesUnit(tile)) return;
        // One the player sees is shown: the view goes there and, while its
        // flash lasts, the queue waits.
        const bool seen = tile.IsVisibleNow();
        if (seen) g.CentreViewOnTile(&tile);
        g.SetOffGrenade(tile, item);
        if (seen && gFlashStarted) g.explosionInProgress = 1;
        if (number != kItemSmokeGrenade) return;
    }
}

void GameObject::BurnAndAgeTile(Tile& tile) {
    if (tile.IsBurning()) {
        if (Unit* u = tile.HasActiveUnit() ? tile.occupant : nullptr) {
            const int32_t m = u->resistances[kResistanceBlast];
            int32_t e = kFireDamage - (1 - m / 100) * (u->armour / 3);
            if (e > 0) e -= Random(e / 4);
            e = std::max(e, 0);
            u->health = static_cast<uint16_t>(std::max(u->health - e, 0));
            u->CheckCollapse(0);
        }
        DamageBodies(tile, kFireDamage, FindItemType(kFireBodyItemType));
    }
    const int32_t light = tile.LightSourceTurns();
    if (light != 0 && light != kLightSourceForever) tile.SetLightSourceTurns(light - 1);
    if (tile.IsBurning()) {
        const int32_t heat = tile.fedFire ? kFedFireHeat : kUnfedFireHeat;
        for (int32_t slot = 0; slot < 4; ++slot) BurnPart(*this, tile, slot, heat);
        if (IsBurningAt(*this, tile.x - 1, tile.y, tile.level)) BurnPart(*this, tile, kSlotWestWall, heat);
        if (IsBurningAt(*this, tile.x, tile.y - 1, tile.level)) BurnPart(*this, tile, kSlotNorthWall, heat);
    }
    if (tile.FireStage() != 0) {
        if (tile.StageTurns() == 0) {
            tile.SetFireStage(tile.IsBurning() ? kStageThickSmoke : tile.FireStage() - 1);
            tile.SetStageTurns(Random(2) + 2);
        } else {
            tile.SetStageTurns(tile.StageTurns() - 1);
        }
    }
    if (gTurnController) gTurnController->CountDownFuses(tile);
}

void GameObject::FallUnits() {
    std::vector<Unit*> units;
    for (int32_t i = 0; i < std::clamp<int32_t>(playerUnitCount, 0, kMaxSideUnits); ++i)
        if (Unit* u = playerUnits[static_cast<size_t>(i)]) units.push_back(u);
    for (int32_t i = 0; i < std::clamp<int32_t>(alienCount, 0, kMaxSideUnits); ++i)
        if (Unit* u = alienUnits[static_cast<size_t>(i)]) units.push_back(u);
    for (Unit* u : units)
        if (u->InPlay()) u->Fall();
}

// Mines, falling and the close-range effects come with the explosion and
// unit-state rules; until then no mine goes off, nobody falls and a
// close-range action changes nothing.
