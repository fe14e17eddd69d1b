// Whole turns of a real battle, in process: the named battle "turns" (a
// terror site with Vorlan, orbix and civilians against six sturdy soldiers)
// played turn after turn by ending the player's turn and ticking.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/item_type.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/frame_renderer.h"
#include "game/battle_presets.h"
#include "tests/support/battle_fixture.h"

namespace {

class TurnBattle : public battletest::BattleFixture {
protected:
    void SetUp() override {
        battletest::BattleFixture::SetUp();
        ASSERT_TRUE(battlepreset::StartNamedBattle("turns"));
        ASSERT_GT(gGame.alienCount, 0);
        ASSERT_GT(gGame.playerUnitCount, 0);
    }
};

TEST_F(TurnBattle, AliensMoveAndFireAndEveryTurnEnds) {
    GameObject& g = gGame;
    int moved = 0;
    int fired = 0;
    for (int turn = 0; turn < 8 && !g.battleOver; ++turn) {
        SCOPED_TRACE(turn);
        std::map<Unit*, const Tile*> tiles;
        std::map<Unit*, int> rounds;
        for (int i = 0; i < g.alienCount; ++i) {
            Unit* a = g.alienUnits[static_cast<size_t>(i)];
            tiles[a] = a->tile;
            rounds[a] = a->handA ? a->handA->rounds : -1;
        }
        gTurnController->EndPlayerTurn();
        int ticks = 0;
        while (gTurnController->alienTurn && !g.battleOver && ticks < 20000) {
            g.Tick();
            gFrameRenderer.StepTurnFade();
            ++ticks;
        }
        ASSERT_LT(ticks, 20000);
        EXPECT_FALSE(gTurnController->stepCapReached);
        if (g.battleOver) break;
        EXPECT_EQ(g.hudShown, 1);
        EXPECT_FALSE(gActionQueue->running);
        for (const auto& [a, t] : tiles) {
            if (!a->InPlay()) continue;
            moved += a->tile != t;
            fired += a->handA && rounds[a] >= 0 && a->handA->rounds < rounds[a];
        }
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(fired, 0);
}

// Primed grenades lying on the ground count down at each side's turn start:
// fuse 1 goes off when the aliens' turn begins, fuse 2 when the player's
// turn comes back, fuse 3 is left with one turn.
TEST_F(TurnBattle, APrimedGrenadeGoesOffAtALaterTurnStart) {
    GameObject& g = gGame;
    const Unit* leader = g.selectedUnit;
    ASSERT_NE(leader, nullptr);
    struct Case { int fuse; bool goesOff; int left; };
    const std::vector<Case> cases = {{1, true, 0}, {2, true, 0}, {3, false, 1}};
    std::vector<Tile*> tiles;
    std::vector<BattleItem*> grenades;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Far apart and away from everybody, on the leader's row.
        Tile* t = g.TileAt(static_cast<int32_t>(4 + 14 * i), 2, 0);
        ASSERT_NE(t, nullptr);
        BattleItem* grenade = NewBattleItem(g, 17);
        ASSERT_NE(grenade, nullptr);
        grenade->primed = 1;
        grenade->fuse = static_cast<uint8_t>(cases[i].fuse);
        t->AddItem(grenade);
        tiles.push_back(t);
        grenades.push_back(grenade);
    }
    gTurnController->EndPlayerTurn();
    for (int ticks = 0; gTurnController->alienTurn && ticks < 20000; ++ticks) {
        g.Tick();
        gFrameRenderer.StepTurnFade();
    }
    ASSERT_FALSE(gTurnController->alienTurn);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].fuse);
        bool lying = false;
        for (const BattleItem* it = tiles[i]->firstItem; it; it = it->next) lying |= it == grenades[i];
        EXPECT_EQ(lying, !cases[i].goesOff);
        if (lying) {
            EXPECT_EQ(grenades[i]->fuse, cases[i].left);
        }
    }
}

}  // namespace
