#include "game/battle_presets.h"

#include <algorithm>
#include <utility>

#include "bases/base_record.h"
#include "bases/bases.h"
#include "bases/craft.h"
#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/battle_setup.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/map_block.h"
#include "battle/path_search.h"
#include "battle/route_table.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battle/vision.h"
#include "battleui/briefing.h"
#include "battleui/inventory.h"
#include "platform/palette.h"
#include "platform/random.h"

namespace battlepreset {

Craft* AddCraft(uint8_t homeSlot) {
    GameObject& g = gGame;
    if (g.craftCount >= kMaxCraft) return nullptr;
    auto* c = new Craft();
    c->craftId = static_cast<uint8_t>(g.craftCount + 1);
    c->homeSlot = homeSlot;
    c->docked = 1;
    c->listIndex = g.craftCount;
    g.craft[g.craftCount++] = c;
    return c;
}

BaseRecord* AddBase(int8_t baseId) {
    GameObject& g = gGame;
    const int slot = gBases.baseCount;
    if (slot >= kMaxBases) return nullptr;
    auto* b = new BaseRecord();
    b->baseId = baseId;
    b->slot = static_cast<uint8_t>(slot);
    g.baseRecords[static_cast<size_t>(slot)] = b;
    gBases.baseCount++;
    return b;
}

Unit* Recruit(uint8_t baseSlot, uint8_t craft) {
    Unit* u = gGame.CreateUnit(baseSlot);
    if (u) u->craft = craft;
    return u;
}

std::vector<Unit*> RecruitSquad(int count, uint8_t craft, uint8_t baseSlot) {
    std::vector<Unit*> squad;
    for (int i = 0; i < count; ++i) squad.push_back(Recruit(baseSlot, craft));
    return squad;
}

void SetCraftStock(int itemType, int craft, int count) {
    if (ItemType* t = gGame.FindItemType(itemType)) t->craftStock[static_cast<size_t>(craft)] = static_cast<uint16_t>(count);
}

void SetBaseStock(int itemType, int base, int count) {
    if (ItemType* t = gGame.FindItemType(itemType)) t->baseStock[static_cast<size_t>(base)] = static_cast<uint16_t>(count);
}

std::array<uint8_t, 4> RacesOf(uint8_t race) {
    static constexpr std::array<std::array<uint8_t, 4>, 5> kRaces = {{
        {9, 18, 23, 23},
        {10, 15, 19, 23},
        {11, 20, 23, 23},
        {12, 14, 23, 22},
        {13, 21, 23, 23},
    }};
    return kRaces[std::min<size_t>(race, 4)];
}

namespace {

void CommonMission(uint8_t kind, uint8_t terrain, uint8_t craftType, uint8_t race) {
    GameObject& g = gGame;
    g.missionKind = kind;
    g.terrain = terrain;
    g.landedCraftType = craftType;
    g.races = RacesOf(race);
    g.missionCraft = 0;
    g.zavClass = 0;
    g.zavVariant = 0;
    g.zavDamage = 0;
    g.night = 0;
    g.finalMission = 0;
}

}  // namespace

void ZavSiteMission(uint8_t zavClass, uint8_t variant, uint8_t damage, uint8_t craftType, uint8_t race,
                    uint8_t terrain) {
    CommonMission(0, terrain, craftType, race);
    gGame.zavClass = zavClass;
    gGame.zavVariant = variant;
    gGame.zavDamage = damage;
}

void TerrorMission(uint8_t craftType, uint8_t race) { CommonMission(3, kTerrainUrban, craftType, race); }

void AlienBaseMission(uint8_t race) { CommonMission(2, kTerrainAlienBase, 0, race); }

void BaseDefenceMission(uint8_t race, const std::array<uint8_t, 36>& layout) {
    CommonMission(1, kTerrainBase, 0, race);
    gBases.defenceLayout = layout;
    gBases.currentBase = 0;
}

namespace {

constexpr int kDemoRifle = 4;
constexpr int kDemoRifleClip = 38;
constexpr int kDemoFragGrenade = 17;

// The first base's first craft with a squad aboard and, in the craft's
// stock, a rifle a soldier, the clips and the grenades given.
void CraftSquad(int soldiers, int clips, int grenades) {
    AddBase(0);
    AddCraft(0);
    RecruitSquad(soldiers, 0);
    SetCraftStock(kDemoRifle, 0, soldiers);
    SetCraftStock(kDemoRifleClip, 0, clips);
    if (grenades > 0) SetCraftStock(kDemoFragGrenade, 0, grenades);
}

// Strong enough to take a rifle, its clip and a grenade each.
void StrengthenSquad() {
    for (int i = 0; i < gGame.unitCount; ++i) gGame.allUnits[static_cast<size_t>(i)]->strength = 70;
}

// A class-1 ZAV down by day, the plane with four soldiers carrying rifles
// and clips, on farmland with buildings near the craft.
void SetUpDemo() {
    CraftSquad(4, 8, 0);
    ZavSiteMission(1, 0, 0, kPlane, 0, kTerrainCulta);
}

// One soldier by the landed plane, by day.
void SetUpDoor() {
    CraftSquad(1, 1, 0);
    ZavSiteMission(1, 0, 0, kPlane, 0, kTerrainCulta);
}

constexpr uint16_t kSturdyHealth = 5000;
constexpr uint16_t kSturdyMind = 200;
constexpr uint8_t kVorlanRace = 0;   // Vorlan, whose leaders are psi-capable, and orbix

// A terror site by day: six soldiers with rifles, clips and grenades
// against Vorlan and their orbix, among civilians.
void SetUpTurns() {
    CraftSquad(6, 12, 6);
    StrengthenSquad();
    TerrorMission(kPlane, kVorlanRace);
}

// Parts of the terrain's first tile set, as the demo catalogue numbers them.
constexpr int32_t kMetalFloor = 10;
constexpr int32_t kBrickWestWall = 11;
constexpr int32_t kBrickNorthWall = 12;
constexpr int32_t kHingedNorthDoor = 22;

TilePart* TerrainPart(int32_t index) { return GroupTilePart(kGroupTerrain, index + 2); }

// The screen point a walking test taps: the tile under it is the target.
constexpr int32_t kDoorTargetScreenX = 152;
constexpr int32_t kDoorTargetScreenY = 136;

constexpr int32_t kGround = 0;

// The tile under the walking test's tap point, with the view on level 0.
void TapTarget(int32_t& tx, int32_t& ty) {
    GameObject& g = gGame;
    g.SetViewLevel(1);
    g.ScreenToTileOffset(kDoorTargetScreenX, kDoorTargetScreenY, true);
    tx = g.ViewOriginX(g.scrollX, g.scrollY) + g.tileOffsetX;
    ty = g.ViewOriginY(g.scrollX, g.scrollY) + g.tileOffsetY;
}

// Whether every ground tile of the rectangle is on the map and holds no one
// but the units named (either may be null).
bool GroundFree(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Unit* a, const Unit* b) {
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            const Tile* t = gGame.TileAt(x, y, 0);
            if (!t || (t->occupant && t->occupant != a && t->occupant != b)) return false;
        }
    return true;
}

// A soldier set standing on a ground tile, facing the way given.
void StandOnGround(Unit& u, int32_t x, int32_t y, uint8_t facing) {
    u.PlaceOnTiles(x, y, 0);
    u.facing = facing;
    u.flags &= static_cast<uint8_t>(~kUnitAirborne);
    u.UpdatePose();
}

// A short corridor on the ground beside the plane, shown with the view on
// level 0: the target under the tap point, a closed hinged door across the
// corridor below it, and the soldier two tiles south of the target, facing
// it. Walls stand only on its far sides (west and north) and the tiles in
// front are cleared, so nothing hides the soldier; the straight way through
// the door is the cheapest.
void BuildDoorCorridor() {
    GameObject& g = gGame;
    Unit* soldier = g.selectedUnit;
    if (!soldier || !soldier->tile) return;
    int32_t tx = 0;
    int32_t ty = 0;
    TapTarget(tx, ty);
    if (!GroundFree(tx - 1, ty - 1, tx + 2, ty + 4, soldier, nullptr)) return;
    for (int32_t y = ty - 1; y <= ty + 4; ++y)
        for (int32_t x = tx - 1; x <= tx + 2; ++x) {
            Tile* t = g.TileAt(x, y, 0);
            const bool corridor = x == tx && y >= ty && y <= ty + 2;
            t->parts = {TerrainPart(corridor ? kMetalFloor : kGround), corridor ? TerrainPart(kBrickWestWall) : nullptr,
                        nullptr, nullptr};
            // In the soldier's sight.
            t->MarkKnown();
            t->visibility |= kVisibleNow;
        }
    g.TileAt(tx, ty, 0)->parts[kSlotNorthWall] = TerrainPart(kBrickNorthWall);
    g.TileAt(tx, ty + 1, 0)->parts[kSlotNorthWall] = TerrainPart(kHingedNorthDoor);
    StandOnGround(*soldier, tx, ty + 2, 0);
}

// A lane on the ground beside the plane, north from the soldier to a brick
// wall three tiles on, under the walking test's tap point, and a snap shot
// at the wall queued as the combat orders queue one (fire, after shot,
// leave the firing pose); the queue starts at once.
void BuildShotLane() {
    GameObject& g = gGame;
    Unit* soldier = g.selectedUnit;
    if (!soldier || !soldier->tile) return;
    int32_t tx = 0;
    int32_t ty = 0;
    TapTarget(tx, ty);
    if (!GroundFree(tx - 1, ty - 1, tx + 1, ty + 4, soldier, nullptr)) return;
    for (int32_t y = ty - 1; y <= ty + 4; ++y)
        for (int32_t x = tx - 1; x <= tx + 1; ++x) {
            Tile* t = g.TileAt(x, y, 0);
            t->parts = {TerrainPart(kGround), nullptr, nullptr, nullptr};
            t->MarkKnown();
            t->visibility |= kVisibleNow;
        }
    g.TileAt(tx, ty, 0)->parts[kSlotNorthWall] = TerrainPart(kBrickNorthWall);
    StandOnGround(*soldier, tx, ty + 3, 0);
    // A rifle from the craft's stock on the ground goes into the soldier's
    // hand, loaded with a magazine.
    BattleItem* weapon = nullptr;
    for (int32_t i = 0; i < g.battleItemCount && !weapon; ++i) {
        BattleItem* item = g.battleItems[static_cast<size_t>(i)];
        if (item && item->itemType && item->itemType->itemNumber == kDemoRifle) weapon = item;
    }
    if (weapon) {
        for (int32_t level = 0; level < kMapLevels; ++level)
            for (int32_t y = 0; y < g.MapRows(); ++y)
                for (int32_t x = 0; x < g.MapColumns(); ++x)
                    if (Tile* t = g.TileAt(x, y, level)) t->RemoveItem(weapon);
        weapon->loadedClip = kDemoRifleClip;
        weapon->rounds = 20;
        soldier->handA = weapon;
    }
    if (!weapon || !gActionQueue) return;
    soldier->UpdatePose();
    g.actionItem = weapon;
    soldier->QueueShot(weapon, kFireSnap, tx, ty, 0, 0, 100);
    gActionQueue->Start();
}

// An alien on the tile under the walking test's tap point, four tiles north
// of the soldier, who faces south and has not seen it; the cursor on the
// alien, so that B turns the soldier towards it.
void BuildSightLane() {
    GameObject& g = gGame;
    Unit* soldier = g.selectedUnit;
    Unit* alien = g.alienCount > 0 ? g.alienUnits[0] : nullptr;
    if (!soldier || !soldier->tile || !alien) return;
    int32_t tx = 0;
    int32_t ty = 0;
    TapTarget(tx, ty);
    if (!GroundFree(tx - 1, ty - 1, tx + 1, ty + 5, soldier, alien)) return;
    for (int32_t y = ty - 1; y <= ty + 5; ++y)
        for (int32_t x = tx - 1; x <= tx + 1; ++x) {
            Tile* t = g.TileAt(x, y, 0);
            t->parts = {TerrainPart(kGround), nullptr, nullptr, nullptr};
            t->MarkKnown();
        }
    StandOnGround(*soldier, tx, ty + 4, 4);
    alien->PlaceOnTiles(tx, ty, 0);
    alien->facing = 4;
    alien->spottedMark = 0;
    // What the soldier sees now, facing away.
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < g.MapRows(); ++y)
            for (int32_t x = 0; x < g.MapColumns(); ++x)
                if (Tile* t = g.TileAt(x, y, level)) t->visibility &= static_cast<uint8_t>(~kVisibleNow);
    UpdatePlayerVision(g);
    g.MoveCursorTo(tx, ty);
}

// The demo's squad with more along, so every filter of the equipment
// screen's ground strip shows something: a pistol and its magazines, an arc
// sidearm that needs no ammunition, grenades, a scanner and a two-cell
// medkit.
void SetUpEquipment() {
    SetUpDemo();
    StrengthenSquad();
    struct Stock {
        int type, count;
    };
    for (Stock s : {Stock{1, 1}, Stock{36, 2}, Stock{2, 1}, Stock{17, 3}, Stock{20, 1}, Stock{21, 1}})
        SetCraftStock(s.type, 0, s.count);
}

// A class-2 ZAV shot down in the forest, damaged past half, with the
// plane's squad within sight of its crash trail. The draw that lays the
// map is fixed so that the trail runs past the squad.
constexpr uint32_t kCrashDraw = 26;
void SetUpCrash(uint8_t damage) {
    CraftSquad(4, 8, 0);
    ZavSiteMission(2, 0, damage, kPlane, 0, kTerrainForest);
    SeedRandom(kCrashDraw);
}

constexpr int kDemoFlare = 14;

// The same by night: the plane's seat lights, the farm's lamps and the
// soldiers light what is near; a flare comes in the craft's stock.
void SetUpNightDemo() {
    SetUpDemo();
    SetCraftStock(kDemoFlare, 0, 2);
    gGame.night = 1;
}

// The squad leader gets a grenade in its free hand, and the first alien
// stands in the open a few tiles away with the cursor on it, where the
// player sees it.
void FaceTheFirstAlien() {
    GameObject& g = gGame;
    // The squad stands many turns: hard to kill and to sway.
    for (int32_t i = 0; i < g.playerUnitCount; ++i) {
        Unit* u = g.playerUnits[static_cast<size_t>(i)];
        u->maxHealth = u->health = kSturdyHealth;
        u->psiSkill = u->psiStrength = kSturdyMind;
        u->bravery = kSturdyMind;
    }
    Unit* soldier = g.selectedUnit;
    if (!soldier || !soldier->tile || g.alienCount == 0) return;
    if (!soldier->handB) {
        soldier->handB = NewBattleItem(g, kDemoFragGrenade);
        soldier->ComputeCarriedWeight();
        soldier->UpdatePose();
    }
    Unit* alien = g.alienUnits[0];
    const Tile* at = soldier->tile;
    // Straight ahead of the soldier in one of the eight directions, so that
    // it already faces the alien when the battle opens.
    for (int32_t d = 3; d <= 6; ++d)
        for (int32_t turn = 0; turn < kFacingCount; ++turn) {
            const int32_t f = (soldier->facing + turn) % kFacingCount;
            const int32_t x = at->x + d * gDirections[static_cast<size_t>(f)].dx;
            const int32_t y = at->y + d * gDirections[static_cast<size_t>(f)].dy;
            if (!IsFreeStandingPlace(*alien, x, y, at->level)) continue;
            alien->PlaceOnTiles(x, y, at->level);
            soldier->facing = static_cast<uint8_t>(f);
            g.MoveCursorTo(x, y);
            ComputeLighting(g);
            UpdatePlayerVision(g);
            return;
        }
}

// The terror site of "turns", opening on the equipment screen as a
// mission does.
void SetUpTerror() { SetUpTurns(); }

// The final mission's first stage on mars, by a landed tormask: six
// soldiers with rifles, clips and grenades.
void SetUpFinal() {
    CraftSquad(6, 12, 6);
    ZavSiteMission(5, 0, 0, kTormask, 4, kTerrainMars);
    gGame.finalMission = 1;
    // The briefing's palette slot is filled by the world map's start, which
    // this entry skips.
    LoadPalette("baseinfo.pal", kBriefingPaletteSlot);
}

}  // namespace

bool IsNamedBattle(const std::string& name) {
    return name == "demo" || name == "door" || name == "equipment" || name == "crash" || name == "landing" ||
           name == "turns" || name == "night" || name == "shot" || name == "sight" || name == "terror" ||
           name == "final";
}

bool StartNamedBattle(const std::string& name) {
    if (!IsNamedBattle(name)) return false;
    if (name == "equipment" || name == "terror" || name == "final") {
        // The battle opens on the equipment screen, as a mission does; the
        // final mission's briefing stands above it.
        if (name == "equipment") SetUpEquipment();
        else if (name == "terror") SetUpTerror();
        else SetUpFinal();
        StartBattle(0);
        return true;
    }
    if (name == "door" || name == "shot" || name == "sight") SetUpDoor();
    // "landing" is the crash site with the ZAV set down whole: no trail.
    else if (name == "crash") SetUpCrash(70);
    else if (name == "landing") SetUpCrash(0);
    else if (name == "turns") SetUpTurns();
    else if (name == "night") SetUpNightDemo();
    else SetUpDemo();
    StartBattle(0);
    // Straight past the equipment screen: its close deploys the squad.
    if (gGame.equipmentPhase) CloseInventory();
    if (name == "door") BuildDoorCorridor();
    if (name == "shot") BuildShotLane();
    if (name == "sight") BuildSightLane();
    if (name == "turns") FaceTheFirstAlien();
    return true;
}

}  // namespace battlepreset
