// The pen menu's rows and the unit statistics of a probed unit, on the
// demo battle.
#include <gtest/gtest.h>

#include <vector>

#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/screen_state.h"
#include "battleui/side_screens.h"
#include "platform/surface.h"
#include "tests/support/battle_ui_fixture.h"

namespace {

class SideScreens : public battleuitest::BattleUiFixture {};

TEST_F(SideScreens, PenMenuShowsTheRowsThatApplyStacked) {
    StartDemoBattle();
    GameObject& g = gGame;
    struct Case {
        uint8_t mode;
        int waypoints;
        uint8_t minimised;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {3, 2, 0, {0, 1, 2, 3, 5, 7, 8}},
        {3, 2, 1, {0, 1, 2, 3, 6, 7, 8}},
        {3, 0, 0, {0, 1, 3, 5, 7, 8}},
        {0, 0, 0, {0, 4, 5, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " minimised " << int(c.minimised));
        g.mapActionMode = c.mode;
        g.waypointCount = c.waypoints;
        g.hudMinimised = c.minimised;
        gScreenState = kPenMenu;
        gFrameRenderer.RenderFrame();
        std::vector<int> shown;
        for (int row = 0; row < 9; ++row) {
            const Button& b = gBattleControls.At(kPenMenuRowsFirst + row);
            if (!b.enabled) continue;
            EXPECT_EQ(b.y, 87 + 19 * static_cast<int>(shown.size())) << "row " << row;
            shown.push_back(row);
        }
        EXPECT_EQ(shown, c.rows);
    }
    g.waypointCount = 0;
    g.mapActionMode = 0;
}

TEST_F(SideScreens, ProbedStatisticsHidePagingAndGiveTheProberBack) {
    StartDemoBattle();
    GameObject& g = gGame;
    Unit* prober = Soldier(0);
    ASSERT_GT(g.alienCount, 0);
    Unit* alien = g.alienUnits[0];
    g.probeView = 1;
    g.probingUnit = prober;
    g.selectedUnit = alien;
    gScreenState = kUnitStats;
    // Paging does nothing while a probed unit is shown.
    OnStatsNext();
    EXPECT_EQ(g.selectedUnit, alien);
    gBattleControls.OnKeyCDown();
    EXPECT_EQ(gScreenState, kMapView);
    EXPECT_EQ(g.selectedUnit, prober);
    EXPECT_EQ(g.probeView, 0);
    // Own statistics page through the squad, wrapping, and back to the
    // inventory when opened from there.
    g.statsFromInventory = 1;
    gScreenState = kUnitStats;
    const int n = g.playerUnitCount;
    for (int k = 1; k <= n; ++k) {
        OnStatsNext();
        EXPECT_EQ(g.selectedUnit, Soldier(k % n)) << k;
    }
    OnStatsPrevious();
    EXPECT_EQ(g.selectedUnit, Soldier(n - 1));
    gBattleControls.OnKeyCDown();
    EXPECT_EQ(gScreenState, kInventory);
    EXPECT_EQ(g.statsFromInventory, 0);
}

}  // namespace

namespace {

// On a 4 x 4-block map the origin stays within (-30, -40) and (10, 0).
TEST_F(SideScreens, MinimapOriginStaysWithinTheMap) {
    StartDemoBattle();
    GameObject& g = gGame;
    const uint8_t width = g.mapWidth, length = g.mapLength;
    g.mapWidth = 4;
    g.mapLength = 4;
    struct Case { int x, y, cx, cy; };
    for (const Case& c : {Case{50, 50, 10, 0}, Case{-90, -90, -30, -40}, Case{5, -10, 5, -10}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        g.minimapX = c.x;
        g.minimapY = c.y;
        gScreenState = kMinimap;
        gFrameRenderer.RenderFrame();
        EXPECT_EQ(g.minimapX, c.cx);
        EXPECT_EQ(g.minimapY, c.cy);
    }
    g.mapWidth = width;
    g.mapLength = length;
}

}  // namespace

namespace {

struct Rgb {
    int r, g, b;
};
Rgb PixelAt(int x, int y) {
    const uint16_t p = reinterpret_cast<const uint16_t*>(gBackBuffer->pixels)[y * kBackBufferWidth + x];
    return {(p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3};
}
bool PlainlyRed(Rgb c) { return c.r > 200 && c.g < 100 && c.b < 100; }

// On the ground level: a never-seen tile is drawn darker than a seen one with
// the same floor in full light, and the alien shows only while its tile is
// seen right now.
TEST_F(SideScreens, MinimapDarkensTheUnseenAndShowsOnlyAliensSeenNow) {
    StartDemoBattle();
    GameObject& g = gGame;
    ASSERT_GE(g.alienCount, 1);
    g.viewLevel = 1;
    g.minimapX = 0;
    g.minimapY = 0;
    Tile* unseen = g.TileAt(2, 10, 0);
    Tile* seen = g.TileAt(4, 10, 0);
    Tile* alienTile = g.TileAt(6, 10, 0);
    ASSERT_TRUE(unseen && seen && alienTile);
    ASSERT_NE(seen->Floor(), nullptr);
    for (Tile* t : {unseen, seen, alienTile}) {
        ASSERT_EQ(t->firstItem, nullptr);
        ASSERT_EQ(t->occupant, nullptr);
        t->parts = {seen->Floor(), nullptr, nullptr, nullptr};
        t->light = 0;
        t->MarkKnown();
        t->visibility = 0;
    }
    unseen->flags &= static_cast<uint8_t>(~kTileKnown);
    Unit* alien = g.alienUnits[0];
    ASSERT_FALSE(alien->IsLarge());
    alien->PlaceOnTiles(6, 10, 0);
    ASSERT_EQ(alienTile->occupant, alien);
    gScreenState = kMinimap;
    struct Case {
        uint8_t visibility;
        bool marker;
    };
    for (const Case& c : {Case{kVisibleNow, true}, Case{0, false}}) {
        SCOPED_TRACE(testing::Message() << "seen now " << c.marker);
        alienTile->visibility = c.visibility;
        gFrameRenderer.RenderFrame();
        const Rgb dark = PixelAt(2 * 4 + 1, 10 * 4 + 1);
        const Rgb lit = PixelAt(4 * 4 + 1, 10 * 4 + 1);
        EXPECT_GT(lit.r + lit.g + lit.b, 60);
        EXPECT_LT(dark.r + dark.g + dark.b, (lit.r + lit.g + lit.b) / 2);
        const Rgb at = PixelAt(6 * 4 + 1, 10 * 4 + 1);
        EXPECT_EQ(PlainlyRed(at), c.marker);
        if (!c.marker) {
            EXPECT_EQ(at.r + at.g + at.b, lit.r + lit.g + lit.b);
        }
    }
}

}  // namespace
