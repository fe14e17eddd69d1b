// Vision on the demo's own tile parts and templates, and a walk played
// through the action queue with it: the step that brings an alien into view
// ends the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "battle/action_queue.h"
#include "battle/loft_data.h"
#include "battle/vision.h"
#include "battle/battlefield.h"
#include "platform/game_data.h"
#include "tools/datakit/demo_items.h"
#include "tests/battle/text_map.h"

namespace {

class SightingWalk : public textmap::LoftFixture {};

bool Sees(const Unit& observer, const Unit& u) {
    return std::find(observer.seen.begin(), observer.seen.begin() + observer.seenCount, &u) !=
           observer.seen.begin() + observer.seenCount;
}

TEST_F(SightingWalk, StopsAfterTheStepThatBringsAnAlienIntoView) {
    // A wall along x = 4 hides the alien at (5, 0) from the lower part of
    // the soldier's column.
    textmap::Build({{
        " . . . . . . . . . .",
        " . . . . . . . . . .",
        " . . . .|. . . . . .",
        " . . . .|. . . . . .",
        " . . . .|. . . . . .",
        " . . . .|. . . . . .",
        " . . . .|. . . . . .",
        " . . . .|. . . . . .",
        " . . . .|. . . . . .",
        " . . . .|. . . . . .",
    }});
    Unit* soldier = Walker(2, 8, 0, kUnitArmour0, 0);
    Unit* alien = Place(5, 0, 0, kUnitVorlan, 4);
    UpdateVision(*soldier);
    ASSERT_FALSE(Sees(*soldier, *alien));

    ASSERT_TRUE(gGame.WalkSelectedUnitTo(2, 2, 0, 1));   // six steps north
    gActionQueue->Start();
    for (int tick = 0; tick < 400 && (gActionQueue->running || gActionQueue->count); ++tick) gActionQueue->Tick();
    EXPECT_EQ(gActionQueue->count, 0);

    ASSERT_NE(soldier->tile, nullptr);
    const int stoppedAt = soldier->tile->y;
    EXPECT_GT(stoppedAt, 2);   // the rest of the walk was dropped
    EXPECT_LT(stoppedAt, 8);
    EXPECT_TRUE(Sees(*soldier, *alien));
    EXPECT_FALSE(soldier->HasFlag(kUnitWalking));
    ASSERT_GE(gGame.statusMessageCount, 1);
    EXPECT_STREQ(gGame.statusMessageTexts[static_cast<size_t>(gGame.statusMessageCount - 1)].data(), gTexts[3].data());

    // One tile back the alien was still hidden.
    soldier->PlaceOnTiles(2, stoppedAt + 1, 0);
    UpdateVision(*soldier);
    EXPECT_FALSE(Sees(*soldier, *alien));
}

TEST_F(SightingWalk, WhatTheDemoPartsDoToSightAtEyeHeight) {
    using namespace datakit;
    struct Case {
        const char* name;
        int part;
        int slot;
        bool open;
        uint8_t terrain;
        bool stops;
    };
    const Case cases[] = {
        {"brick wall", kPartBrickWestWall, kSlotWestWall, false, kTerrainJungle, true},
        {"metal wall", kPartMetalWestWall, kSlotWestWall, false, kTerrainJungle, true},
        {"closed sliding door", kPartSlidingWestDoor, kSlotWestWall, false, kTerrainJungle, true},
        {"open sliding door", kPartSlidingWestDoor, kSlotWestWall, true, kTerrainJungle, false},
        {"hinged door", kPartHingedWestDoor, kSlotWestWall, false, kTerrainJungle, true},
        {"window", kPartWestWindow, kSlotWestWall, false, kTerrainJungle, false},
        {"fence", kPartWestFence, kSlotWestWall, false, kTerrainJungle, false},
        {"crate stack", kPartCrateStack, kSlotContent, false, kTerrainJungle, true},
        {"hedge", kPartHedge, kSlotContent, false, kTerrainJungle, false},
        {"table", kPartTable, kSlotContent, false, kTerrainJungle, false},
        {"tree in the jungle", kPartTree, kSlotContent, false, kTerrainJungle, true},
        {"tree on the desert", kPartTree, kSlotContent, false, kTerrainDesert, false},
        {"tree in the forest", kPartTree, kSlotContent, false, kTerrainForest, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        textmap::Build({{" . . . . . . . . . .", " . . . . . . . . . .", " . . . . . . . . . ."}});
        gGame.playerUnitCount = gGame.alienCount = 0;
        gGame.terrain = c.terrain;
        // A column of the part between the two, so no ray slips round it.
        for (int y = 0; y < 3; ++y) {
            Tile* t = At(5, y, 0);
            t->parts[static_cast<size_t>(c.slot)] = textmap::Part(c.part);
            if (c.open) t->flags |= kTileDoorOpen;
        }
        Unit* soldier = Place(8, 1, 0, kUnitArmour0, 6);   // facing west
        Unit* alien = Place(2, 1, 0, kUnitVorlan, 2);
        UpdateVision(*soldier);
        EXPECT_EQ(Sees(*soldier, *alien), !c.stops);
    }
}

}  // namespace
