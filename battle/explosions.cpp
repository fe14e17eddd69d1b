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
    const TilePart* wall = tile.Part(slot);
    if (!wall) return false;
    if (!wall->IsIndestructible() && tile.partDamage[static_cast<size_t>(slot)] >= wall->armour) return false;
    return !tile.IsOpenSlidingDoor(slot);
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

bool ImpactRunning() { return gImpactRunning; }

TilePart* GameObject::DestroyedForm(const TilePart* part) const { return part ? part->DestroyedForm() : nullptr; }

void GameObject::Impact(int32_t x, int32_t y, int32_t level, int32_t hitKind, ItemType* ammo) {
    assert(!gImpactRunning && "an impact inside an impact would share its blast field");
    if (gImpactRunning) return;
    gImpactRunning = true;
    gFlashStarted = false;

    ClearHitMarks(*this);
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
    for (auto& row : blastScratch)
        for (auto& column : row) column = {};
    const bool slow = mode == kBlastExplosive || TypeOrEmpty(ammunitionType).itemNumber == kItemStunBomb;
    const double lossPerTile = slow ? 8.0 : 20.0;
    const int8_t beyond = static_cast<int8_t>(kRayCellBeyond);
    auto scratchAt = [this](const RayCell& c) -> std::array<uint16_t, 4>& {
        return blastScratch[static_cast<size_t>(kScratchCentre + c.dy)][static_cast<size_t>(kScratchCentre + c.dx)];
    };
    auto raise = [](uint16_t& slot, int32_t p) {
        if (p > slot) slot = static_cast<uint16_t>(std::min<int32_t>(p, UINT16_MAX));
    };

    for (int32_t facing = 0; facing < kFacings; facing += 2) {
        for (int32_t ray = 0; ray < kRaysPerFacing; ++ray) {
            const auto& cells = gRayCells[static_cast<size_t>(facing)][static_cast<size_t>(ray)];
            int32_t p = power;
            for (int32_t i = 0; i < kRayCellsPerRay; ++i) {
                const RayCell& c = cells[static_cast<size_t>(i)];
                if (c.dx == beyond) break;
                Tile* t = TileAt(centreX + c.dx, centreY + c.dy, level);
                if (!t) break;
                auto& here = scratchAt(c);
                if (here[kSlotContent] < p) {
                    here[kSlotFloor] = static_cast<uint16_t>(std::min<int32_t>(p, UINT16_MAX));
                    here[kSlotContent] = here[kSlotFloor];
                }
                if (i + 1 >= kRayCellsPerRay || cells[static_cast<size_t>(i + 1)].dx == beyond) break;
                const RayCell& n = cells[static_cast<size_t>(i + 1)];
                const double distance = std::sqrt(static_cast<double>((n.dx - c.dx) * (n.dx - c.dx) +
                                                                      (n.dy - c.dy) * (n.dy - c.dy)));
                p -= static_cast<int32_t>(distance * lossPerTile);
                if (p < 1) break;
                Tile* next = TileAt(centreX + n.dx, centreY + n.dy, level);
                if (!next) break;
                auto& ahead = scratchAt(n);
                // A west wall: leaving westwards crosses this tile's own,
                // going east the next tile's.
                if (c.xMark == 2) {
                    t->marks |= kWestWallCrossed;
                    if (WallStands(*t, kSlotWestWall)) {
                        raise(here[kSlotWestWall], p);
                        p -= t->WestWall()->blastAbsorption;
                    }
                } else if (c.xMark == 1) {
                    next->marks |= kWestWallCrossed;
                    if (WallStands(*next, kSlotWestWall)) {
                        p -= next->WestWall()->blastAbsorption;
                        raise(ahead[kSlotWestWall], p);
                    }
                }
                if (p < 1) break;
                if (c.yMark == 2) {
                    if (WallStands(*t, kSlotNorthWall)) {
                        raise(here[kSlotNorthWall], p);
                        p -= t->NorthWall()->blastAbsorption;
                    }
                } else if (c.yMark == 1) {
                    if (WallStands(*next, kSlotNorthWall)) {
                        p -= next->NorthWall()->blastAbsorption;
                        raise(ahead[kSlotNorthWall], p);
                    }
                }
                if (p < 1) break;
                if (i > 0 && t->Content()) {
                    p -= t->Content()->blastAbsorption;
                    if (p < 1) break;
                }
            }
        }
    }

    for (int32_t sy = 0; sy < kBlastScratchSize; ++sy) {
        const int32_t fy = offsetY + kBlastCentre + sy - kScratchCentre;
        if (fy < 0 || fy >= kBlastFieldSize) continue;
        for (int32_t sx = 0; sx < kBlastScratchSize; ++sx) {
            const int32_t fx = offsetX + kBlastCentre + sx - kScratchCentre;
            if (fx < 0 || fx >= kBlastFieldSize) continue;
            const auto& from = blastScratch[static_cast<size_t>(sy)][static_cast<size_t>(sx)];
            auto& to = blastField[static_cast<size_t>(fy)][static_cast<size_t>(fx)];
            for (size_t slot = 0; slot < 4; ++slot)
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
        const bool seen = tile.IsVisibleNow();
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
