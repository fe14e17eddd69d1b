// A soldier walked by a double tap past an armed mine that lies beside a
// fuel drum, on the headless host: the mine goes off when the soldier comes
// within two tiles, the drum goes up with it, the walk stops, fire is left
// and the soldier is down; the frames show the flash and then the fire.
#include <gtest/gtest.h>

#include <cstdlib>

#include "battle/battle_item.h"
#include "battle/explosions.h"
#include "battle/item_type.h"
#include "platform/surface.h"
#include "battleui/frame_renderer.h"
#include "platform/sprite_bank.h"
#include "platform/tile_part.h"
#include "tests/support/battle_ui_fixture.h"
#include "tools/datakit/demo_items.h"

namespace {

using battleuitest::BattleUiFixture;
using battleuitest::Point;

constexpr int kMineItem = 16;

// Pixels of the drawn frame in the colours of flames (red well above green
// and blue) and of the flash (bright, yellow to white).
struct FrameColours {
    int flame = 0;
    int bright = 0;
};
FrameColours CountColours() {
    FrameColours c;
    const auto* pixels = reinterpret_cast<const uint16_t*>(gBackBuffer->GetPixels());
    for (int i = 0; i < 240 * 320; ++i) {
        const uint16_t p = pixels[i];
        const int r = ((p >> 11) & 31) * 8, g = ((p >> 5) & 63) * 4, b = (p & 31) * 8;
        c.flame += r > 120 && r > g + 50 && r > b + 50;
        c.bright += r > 200 && g > 200;
    }
    return c;
}

class MineScene : public BattleUiFixture {
protected:
    // The first soldier with a free lane of floor five tiles north of it,
    // the mine one tile east of the lane's third tile and a fuel drum east
    // of the mine; the rest of the squad stays back, the aliens far away.
    void BuildScene() {
        GameObject& g = gGame;
        Unit* u = Soldier(0);
        ASSERT_NE(u->tile, nullptr);
        x_ = u->tile->x;
        y_ = u->tile->y;
        level_ = u->tile->level;
        ASSERT_GE(y_, 6);
        ASSERT_LT(x_ + 2, g.MapColumns());
        TilePart* floor = u->tile->Floor();
        ASSERT_NE(floor, nullptr);
        for (int y = y_ - 6; y <= y_; ++y)
            for (int x = x_ - 1; x <= x_ + 2; ++x) {
                Tile* t = g.TileAt(x, y, level_);
                ASSERT_NE(t, nullptr);
                if (t->occupant && t->occupant != u) t->occupant->PlaceOnTiles(x_ - 1, y_ + 1, level_);
                t->parts = {floor, nullptr, nullptr, nullptr};
                t->partDamage = {};
                t->firstItem = nullptr;
            }
        // Out of sight and reach: nobody spots or shoots the walker.
        for (int i = 0; i < g.alienCount; ++i) {
            Unit* a = g.alienUnits[static_cast<size_t>(i)];
            const int ax = x_ < g.MapColumns() / 2 ? g.MapColumns() - 1 - i : i;
            const int ay = y_ < g.MapRows() / 2 ? g.MapRows() - 1 : 0;
            a->PlaceOnTiles(ax, ay, 0);
            a->morale = 0;
        }
        drum_ = g.TileAt(x_ + 2, y_ - 3, level_);
        drum_->parts[kSlotContent] = gSpriteBank.GetTilePart(gSpriteBank.firstTilePart[0] + datakit::kPartFuelDrum);
        ASSERT_NE(drum_->Content(), nullptr);
        ASSERT_GT(drum_->Content()->explosivePower, 0);
        mine_ = NewBattleItem(g, kMineItem);
        ASSERT_NE(mine_, nullptr);
        mine_->primed = 1;
        mine_->fuse = 0;
        g.TileAt(x_ + 1, y_ - 3, level_)->AddItem(mine_);
        u->timeUnits = u->maxTimeUnits;
        u->health = 40;
        u->armour = 0;
        u->armourPoints = 0;
        g.selectedUnit = u;
    }

    static bool MineOn(const Tile* t, const BattleItem* mine) {
        for (const BattleItem* i = t->firstItem; i; i = i->next)
            if (i == mine) return true;
        return false;
    }

    int x_ = 0, y_ = 0, level_ = 0;
    Tile* drum_ = nullptr;
    BattleItem* mine_ = nullptr;
};

TEST_F(MineScene, TheWalkerSetsOffTheMineAndTheDrumAndGoesDown) {
    StartDemoBattle(2);
    BuildScene();
    Unit* u = Soldier(0);
    gFrameRenderer.RenderFrame();
    const FrameColours before = CountColours();

    const Point target = TapPointOf(x_, y_ - 5);
    Tap(target);
    Tap(target);
    ASSERT_TRUE(gActionQueue->running);

    // Play the walk until the mine goes off, then look at the flash.
    int ticks = 0;
    while (MineOn(gGame.TileAt(x_ + 1, y_ - 3, level_), mine_) && ticks < 400) {
        gGame.Tick();
        ++ticks;
    }
    ASSERT_LT(ticks, 400) << "the mine never went off";
    gFrameRenderer.RenderFrame();
    const FrameColours flash = CountColours();

    for (int n = 0; n < 200 && gActionQueue->running; ++n) gGame.Tick();
    EXPECT_FALSE(gActionQueue->running);
    gFrameRenderer.RenderFrame();
    const FrameColours after = CountColours();

    // The walk stopped two tiles short of the mine's row, the soldier lies
    // there, and the drum went up.
    EXPECT_TRUE(u->HasFlag(kUnitDown));
    ASSERT_NE(u->tile, nullptr);
    EXPECT_EQ(u->tile->x, x_);
    EXPECT_EQ(u->tile->y, y_ - 2);
    EXPECT_EQ(gGame.downCount, 1);
    EXPECT_NE(drum_->Content(), gSpriteBank.GetTilePart(gSpriteBank.firstTilePart[0] + datakit::kPartFuelDrum));
    EXPECT_TRUE(drum_->IsBurning());
    EXPECT_TRUE(gGame.TileAt(x_ + 1, y_ - 3, level_)->IsBurning());
    // The drum's blast reached further than the mine's alone: past the lane.
    EXPECT_GT(gGame.blastField[kBlastCentre][kBlastCentre + 1][kSlotContent].mark, 0);
    // The frames: a flash while it lasts, fire once it is over.
    EXPECT_GT(flash.bright, before.bright + 200);
    EXPECT_GT(after.flame, before.flame + 200);
}

}  // namespace
