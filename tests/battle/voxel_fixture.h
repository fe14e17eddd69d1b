// Small voxel worlds for the vision and shot tests: an empty map of a few
// blocks, the demo's line-of-fire templates, unit shapes that fill a box in
// the middle of the tile, and tile parts made to order.
#pragma once

#include <deque>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/loft_data.h"
#include "battle/loft_templates.h"
#include "battle/turn_controller.h"
#include "battle/vision.h"
#include "platform/random.h"
#include "platform/tile_part.h"
#include "tests/battle/battlefield_fixture.h"
#include "tools/datakit/demo_items.h"

namespace voxel_test {

using datakit::kLoftCrate;
using datakit::kLoftFull;
using datakit::kLoftNorthStrip;
using datakit::kLoftPillar;
using datakit::kLoftWestStrip;

// Unit shapes fill voxels 4..11 across on layers 0..7, so lines between
// tile centres at eye height (layer 8) pass over them.
constexpr int kShapeLow = 4;
constexpr int kShapeHigh = 11;
constexpr int kShapeLayers = 8;

inline void SetTemplates(LoftTemplates& target, const std::vector<datakit::LoftTemplate>& templates) {
    target.Free();
    target.rowCount = static_cast<int32_t>(templates.size() * kLoftRows);
    target.rows = new uint16_t[templates.size() * kLoftRows];
    for (size_t t = 0; t < templates.size(); ++t)
        for (size_t r = 0; r < static_cast<size_t>(kLoftRows); ++r) target.rows[t * kLoftRows + r] = templates[t][r];
}

class VoxelFixture : public battlefield_test::BattlefieldFixture {
protected:
    void SetUp() override {
        BattlefieldFixture::SetUp();
        SetTemplates(gLoftTemplates, datakit::DemoLoftTemplates());
        std::vector<datakit::LoftTemplate> shapes(kUnitShapeCount * kUnitShapeLayers);
        for (size_t s = 0; s < static_cast<size_t>(kUnitShapeCount); ++s)
            for (size_t l = 0; l < static_cast<size_t>(kShapeLayers); ++l)
                shapes[s * kUnitShapeLayers + l] = datakit::LoftBox(kShapeLow, kShapeHigh, kShapeLow, kShapeHigh);
        SetTemplates(gUnitShapes, shapes);
        gTurnController = new TurnController();
        gActionQueue = new ActionQueue();
        gGame.night = 0;
        gGame.terrain = 0;
        gGame.playerUnitCount = 0;
        gGame.alienCount = 0;
        gGame.selectedUnit = nullptr;
        gGame.tracingUnit = nullptr;
        gGame.actionItem = nullptr;
        BuildRayTables();
        SeedRandom(1234);
    }

    void TearDown() override {
        gLoftTemplates.Free();
        gUnitShapes.Free();
        delete gTurnController;
        gTurnController = nullptr;
        delete gActionQueue;
        gActionQueue = nullptr;
        gGame.playerUnits = {};
        gGame.alienUnits = {};
        gGame.playerUnitCount = 0;
        gGame.alienCount = 0;
        gGame.selectedUnit = nullptr;
        gGame.tracingUnit = nullptr;
        gGame.actionItem = nullptr;
        BattlefieldFixture::TearDown();
    }

    // A map of w x l blocks with a floor on every tile of level 0.
    void MakeFloorMap(int w, int l) {
        MakeEmptyMap(w, l);
        TilePart* floor = NewPart();
        floor->loftLayers[0] = kLoftFull;
        for (int y = 0; y < gGame.MapRows(); ++y)
            for (int x = 0; x < gGame.MapColumns(); ++x) At(x, y)->parts[kSlotFloor] = floor;
    }

    static Tile* At(int x, int y, int level = 0) { return gGame.TileAt(x, y, level); }

    TilePart* NewPart() {
        parts_.emplace_back();
        return &parts_.back();
    }
    // A wall whose voxels fill the west (or north) edge on every layer.
    TilePart* Wall(bool west, bool blocksSight = true, bool slidingDoor = false) {
        TilePart* p = NewPart();
        p->loftLayers.fill(west ? kLoftWestStrip : kLoftNorthStrip);
        p->blocksSight = blocksSight ? 1 : 0;
        p->slidingDoor = slidingDoor ? 1 : 0;
        return p;
    }
    TilePart* Content(uint8_t loft, int layers, int8_t heightOffset = 0, uint16_t globalNumber = 0) {
        TilePart* p = NewPart();
        for (int l = 0; l < layers; ++l) p->loftLayers[static_cast<size_t>(l)] = loft;
        p->heightOffset = heightOffset;
        p->globalNumber = globalNumber;
        return p;
    }

    // A unit in play, standing on (x, y, level), in its side's list.
    Unit* Place(uint8_t type, int x, int y, int level = 0, uint8_t facing = 0) {
        Unit* u = MakeUnit(type, 2);
        u->facing = facing;
        u->morale = 100;
        u->PlaceOnTiles(x, y, level);
        if (u->IsPlayerSide()) gGame.playerUnits[gGame.playerUnitCount++] = u;
        else gGame.alienUnits[gGame.alienCount++] = u;
        return u;
    }

    ItemType* NewItemType() {
        types_.emplace_back();
        return &types_.back();
    }
    BattleItem* NewItem(ItemType* type, uint8_t rounds) {
        items_.emplace_back();
        BattleItem* item = &items_.back();
        item->itemType = type;
        item->rounds = rounds;
        return item;
    }

    std::deque<TilePart> parts_;
    std::deque<ItemType> types_;
    std::deque<BattleItem> items_;
};

}  // namespace voxel_test
