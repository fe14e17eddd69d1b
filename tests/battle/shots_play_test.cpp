// Guided shots played through the action queue on the demo's parts: the
// legs fly from waypoint to waypoint, the time units and the round are paid
// once, and a leg that is stopped short explodes and ends the order.
#include <gtest/gtest.h>

#include "battle/action_queue.h"
#include "battle/item_type.h"
#include "battle/loft_data.h"
#include "battle/shots.h"
#include "battle/unit_states.h"
#include "battle/vision.h"
#include "tests/battle/text_map.h"

namespace {

constexpr int32_t kGuidedMode = 7;   // the action menu's guided-shot row

class GuidedShot : public textmap::LoftFixture {
protected:
    // A soldier at (1, 5) with a loaded seeker tube, three waypoints, the
    // order queued and played to its end.
    Unit* Fire(const std::vector<std::string>& rows) {
        textmap::Build({rows});
        Unit* soldier = Walker(1, 5, 0, kUnitArmour0, 2);
        launcher_.itemType = gGame.FindItemType(kItemGuidedLauncher);
        launcher_.loadedClip = 51;
        launcher_.rounds = 1;
        soldier->handA = &launcher_;
        gGame.waypoints = {At(6, 5, 0), At(6, 2, 0), At(8, 2, 0)};
        gGame.waypointCount = 3;
        gGame.shotCount = 3;
        soldier->QueueShot(&launcher_, kGuidedMode, 6, 5, 0, 20, 100);
        gActionQueue->Start();
        for (int tick = 0; tick < 2000 && gActionQueue->running; ++tick) gActionQueue->Tick();
        EXPECT_FALSE(gActionQueue->running);
        return soldier;
    }

    BattleItem launcher_;
};

TEST_F(GuidedShot, FliesItsLegsAndPaysOnce) {
    Unit* soldier = Fire({
        " . . . . . . . . . .",
        " . . . . . . . . . .",
        " . . . . . . . . .|.",
        " . . . . . . . . . .",
        " . . . . . . . . . .",
        " . . . . . . . . . .",
    });
    EXPECT_EQ(soldier->timeUnits, 80 - 20);
    EXPECT_EQ(launcher_.rounds, 0);
    EXPECT_EQ(gGame.guidedShotCounter, 3);
    EXPECT_EQ(gActionQueue->guidedShotEnded, 1);   // the last leg's explosion
    EXPECT_EQ(gGame.impactTileX, 9);
    EXPECT_EQ(gGame.impactTileY, 2);
}

TEST_F(GuidedShot, ALegStoppedShortExplodesAndEndsTheOrder) {
    Unit* soldier = Fire({
        " . . . . . . . . . .",
        " . . . . . . . . . .",
        " . . . . . . . . . .",
        " . . . . . . . . . .",
        " . . . . . . . . . .",
        " . . . .|. . . . . .",
    });
    EXPECT_EQ(soldier->timeUnits, 80 - 20);
    EXPECT_EQ(launcher_.rounds, 0);
    EXPECT_EQ(gGame.guidedShotCounter, 1);   // the later legs never flew
    EXPECT_EQ(gActionQueue->guidedShotEnded, 1);
    EXPECT_EQ(gGame.impactTileX, 4);
    EXPECT_EQ(gGame.impactTileY, 5);
    EXPECT_EQ(gGame.shotInProgress, 0);
}

}  // namespace
