// The battle view: the projection between scroll, origin, cells and tiles,
// centring, the cursor marks, what each part of a cell draws (probed with
// one-colour sprite sets) and the scroll border.
#include "battleui/battle_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "battle/battle_item.h"
#include "battle/item_type.h"
#include "battleui/screen_state.h"
#include "platform/picture.h"
#include "tests/battleui/view_fixture.h"

namespace {

using viewtest::Point;
using viewtest::ViewFixture;

// ---------------------------------------------------------- projection --

TEST(ViewProjection, OriginOfTheScrollAndBack) {
    GameObject g;
    g.mapWidth = 4;
    g.mapLength = 4;
    // The origin is the tile at offset 0,0 of the screen. It may lie off the map, as here, so both
    // halves are signed. Their sum, -1 on a square map, is what the centring test below makes up
    // for with its + 1.
    EXPECT_EQ(g.ViewOriginX(0, 0), -20);
    EXPECT_EQ(g.ViewOriginY(0, 0), 19);
    // Width and length differ in two of the four sizes, because a map that is not square shifts
    // the origin by 5 * w - 5 * h. Swapping the two would go unseen on square maps.
    for (int w : {4, 6})
        for (int h : {4, 6}) {
            g.mapWidth = static_cast<uint8_t>(w);
            g.mapLength = static_cast<uint8_t>(h);
            // The steps 7 and 5 are odd, so even and odd scroll values meet in both axes, negative
            // ones included. Each scroll pair must have its own origin, or the way back could not
            // be exact.
            for (int sx = -30; sx <= 90; sx += 7)
                for (int sy = -30; sy <= 90; sy += 5) {
                    const int ox = g.ViewOriginX(sx, sy);
                    const int oy = g.ViewOriginY(sx, sy);
                    ASSERT_EQ(g.ScrollXForOrigin(ox, oy), sx) << w << "x" << h << " " << sx << "," << sy;
                    ASSERT_EQ(g.ScrollYForOrigin(ox, oy), sy) << w << "x" << h << " " << sx << "," << sy;
                }
        }
}

TEST(ViewProjection, ScreenPointToTileOffset) {
    GameObject g;
    struct Case {
        int x, y;
        bool correction;
        int viewLevel;
        int dx, dy;
    };
    // The screen centre 120,160 gives offset 14,6 without the correction and 14,7 with it. The
    // centring test below builds on the 14,6.
    for (const Case& c : {Case{120, 160, false, 1, 14, 6}, Case{120, 160, true, 1, 14, 7}, Case{0, 0, false, 1, 0, 0}}) {
        g.viewLevel = static_cast<int8_t>(c.viewLevel);
        g.ScreenToTileOffset(c.x, c.y, c.correction);
        EXPECT_EQ(g.tileOffsetX, c.dx) << c.x << "," << c.y << " " << c.correction;
        EXPECT_EQ(g.tileOffsetY, c.dy) << c.x << "," << c.y << " " << c.correction;
    }
}

// The centre of every cell's floor diamond on the cursor level maps back to
// the cell's tile, in even and odd rows and on every view level.
TEST(ViewProjection, DiamondCentresMapBackToTheirCells) {
    GameObject g;
    g.mapWidth = 4;
    g.mapLength = 4;
    int checked = 0;
    for (int viewLevel = 1; viewLevel <= 4; ++viewLevel) {
        g.viewLevel = static_cast<int8_t>(viewLevel);
        const int level = viewLevel - 1;
        for (int r = 0; r < 47; ++r)
            for (int c = 0; c < 9; ++c) {
                // Odd rows sit half a cell, 16 pixels, to the left of even ones. Rows are 8 pixels
                // apart and a level is 24 pixels high, so a cell one level up appears three rows
                // higher on the screen.
                const int ax = (r & 1) ? 32 * c - 32 : 32 * c - 16;
                const int ay = 8 * (r - 3 * level - 4);
                // The diamond's centre is 16 right of and 32 below the cell's corner. On level 0,
                // column 1 of row 4 has its corner at 16,0 and its centre at 32,32, which must
                // give tile offset 1 + 2 = 3 and 2 - 1 + 0 = 1.
                const int px = ax + 16;
                const int py = ay + 32;
                // The grid is larger than the 240 x 320 screen, so cells whose centre falls
                // outside are left out.
                if (px < 0 || py < 0 || px >= 240 || py >= 320) continue;
                g.ScreenToTileOffset(px, py, true);
                ASSERT_EQ(g.tileOffsetX, c + r / 2) << "level " << level << " cell " << c << "," << r;
                // An odd row adds its extra half step to y alone: column 1 of row 1 is tile offset
                // 1,0, while column 1 of row 2 is 2,0.
                ASSERT_EQ(g.tileOffsetY, r / 2 - c + (r & 1)) << "level " << level << " cell " << c << "," << r;
                ++checked;
            }
    }
    // Guards the skip above: if nearly all centres fell off the screen, the loop would pass
    // without having tested much.
    EXPECT_GT(checked, 4 * 100);
}

// The diamond centre of the wanted tile lies at the screen centre when the
// scroll lattice reaches the wanted origin, else half a cell off.
TEST(ViewProjection, CentringPutsTheTileAtTheScreenCentre) {
    for (auto [w, h] : {std::pair{4, 4}, std::pair{6, 4}}) {
        GameObject g;
        g.mapWidth = static_cast<uint8_t>(w);
        g.mapLength = static_cast<uint8_t>(h);
        g.viewWidth = 240;
        g.viewHeight = 320;
        // Collects which of the three roundings below occurred, so the test fails if the map sizes
        // stop reaching one of them.
        std::set<int> parities;
        for (int level = 0; level < 4; ++level)
            for (int y = 0; y < 10 * h; ++y)
                for (int x = 0; x < 10 * w; ++x) {
                    Tile t;
                    t.Init(x, y, level);
                    g.CentreViewOnTile(&t);
                    ASSERT_EQ(g.viewLevel, level + 1);
                    // The sum of the wanted origin's coordinates, with the tile at offset 14,6,
                    // counted from the origin at scroll 0,0. Only even sums lie on the scroll
                    // lattice. On a 4 x 4 map tile 13,6 gives 0 and is met exactly, tile 14,6
                    // gives 1, and tile 0,0 gives -19.
                    const int wanted = (x - 14) + (y - 6) + 1 + 5 * w - 5 * h;
                    const int dx = x - g.ViewOriginX(g.scrollX, g.scrollY);
                    const int dy = y - g.ViewOriginY(g.scrollX, g.scrollY);
                    // The projection worked out by hand from the tile's offset to the origin, so
                    // that the check does not lean on ScreenToTileOffset.
                    const int cx = 16 * (dx - dy);
                    const int cy = 8 * (dx + dy) - 24 * level;
                    // Odd sums split by sign because they are rounded toward zero. The x offset
                    // stays 14 in all three kinds, while y is 6 when even, 7 when odd and
                    // positive, and 5 when odd and negative. Comparing the remainder with 0
                    // matters, since -19 % 2 is -1 in C++.
                    const int kind = wanted % 2 == 0 ? 0 : wanted > 0 ? 1 : 2;
                    parities.insert(kind);
                    // Offset 14,6 projects to 16 * 8 = 128 and 8 * 20 = 160. The level is not made
                    // up for: a tile on level 3 ends 72 pixels higher than one on level 0.
                    const Point expected = kind == 0 ? Point{128, 160 - 24 * level}
                                           : kind == 1 ? Point{112, 168 - 24 * level}
                                                       : Point{144, 152 - 24 * level};
                    ASSERT_EQ(cx, expected.x) << w << "x" << h << " tile " << x << "," << y << "," << level;
                    ASSERT_EQ(cy, expected.y) << w << "x" << h << " tile " << x << "," << y << "," << level;
                }
        EXPECT_EQ(parities.size(), 3u) << w << "x" << h;
    }
}

TEST(ViewProjection, SubTilePointsByTheDoubleFormula) {
    ComputeProjectionConstants();
    struct Case {
        int vx, vy, vz, sx, sy;
    };
    // The integer shortcut (px - py, (px + py) / 2 - 2 pz - 4) would give
    // -1, 1 and -19 at the first three.
    for (const Case& c : {Case{5, 6, 0, 0, 1}, Case{6, 5, 0, 0, 1}, Case{0, 15, 11, -15, -18}, Case{0, 0, 0, 0, -4},
                          Case{15, 0, 0, 15, 3}, Case{21, 22, 12, 0, 1}}) {
        // Only the place inside a cell counts, 16 x 16 across and 12 high. The last case,
        // 21,22,12, is the first one moved by one cell along each axis and must give the same 0,1.
        const SubTileOffset o = ProjectSubTile(c.vx, c.vy, c.vz);
        EXPECT_EQ(o.x, c.sx) << c.vx << "," << c.vy << "," << c.vz;
        EXPECT_EQ(o.y, c.sy) << c.vx << "," << c.vy << "," << c.vz;
    }
}

// ------------------------------------------------------------- cursor --

int CursorMarks() {
    int n = 0;
    // Counts over all levels, because the cursor marks the whole column of tiles and not just the
    // one on the level in view.
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < viewtest::kTiles; ++y)
            for (int x = 0; x < viewtest::kTiles; ++x) n += (gGame.TileAt(x, y, level)->marks & kCursorMark) != 0;
    return n;
}

TEST_F(ViewFixture, CursorMarksMovesAndHides) {
    GameObject& g = gGame;
    g.MoveCursorTo(3, 4);
    EXPECT_EQ(CursorMarks(), 4);
    EXPECT_TRUE(At(3, 4, 2)->marks & kCursorMark);
    // A target off the map takes the marks away but leaves cursorX and cursorY at the last valid
    // tile.
    g.MoveCursorTo(-2, -2);
    EXPECT_EQ(CursorMarks(), 0);
    EXPECT_EQ(g.cursorX, 3);
    EXPECT_EQ(g.cursorY, 4);

    // During the alien turn the move is refused outright: the position stays at 3,4 and no mark
    // comes back.
    gTurnController->alienTurn = 1;
    g.MoveCursorTo(5, 5);
    EXPECT_EQ(g.cursorX, 3);
    EXPECT_EQ(CursorMarks(), 0);
    // Must be undone here, or the moves below would be refused as well.
    gTurnController->alienTurn = 0;

    // A large selected unit: its 2 x 2 block in mode 0 only, and at the east
    // edge only the tiles that exist.
    Unit tank;
    tank.unitType = kUnitTankGun;
    g.selectedUnit = &tank;
    struct Case {
        int x, y;
        uint8_t mode;
        int marks;
    };
    // Each column gives four marks. The full block has 2 * 2 * 4 = 16, the east edge keeps one of
    // its two columns in x and has 1 * 2 * 4 = 8, and the far corner has 4. In mode 2 the unit's
    // size is ignored.
    for (const Case& c : {Case{6, 6, 0, 16}, Case{6, 6, 2, 4}, Case{viewtest::kTiles - 1, 6, 0, 8},
                          Case{viewtest::kTiles - 1, viewtest::kTiles - 1, 0, 4}}) {
        g.mapActionMode = c.mode;
        g.MoveCursorTo(c.x, c.y);
        EXPECT_EQ(CursorMarks(), c.marks) << c.x << "," << c.y << " mode " << int(c.mode);
    }
    // The tank is a local, so the global game must let go of it before the test returns.
    g.selectedUnit = nullptr;
}

// ------------------------------------------------------------- probes --

// One cell's part set up, the view drawn, and the pixel at anchor + (14, 30)
// (plus a shift) compared with the colour of the part that should be on top.
struct ProbeCase {
    const char* what;
    // Runs after the tile has been lit and centred and the phase set, so a probe can override any
    // of these. The unit is a blank one, on the map only if the probe puts it there.
    std::function<void(ViewFixture&, Tile*, Unit&)> setUp;
    std::function<uint16_t(ViewFixture&)> expected;
    int shiftX = 0;
    int shiftY = 0;
};

class ViewProbe : public ViewFixture {
public:
    void Draw() {
        // The fill wipes the previous drawing and gives untouched pixels a known value, so that
        // something left undrawn can be told from something drawn.
        FillBackBuffer(0x1234);
        gFrameRenderer.DrawBattleView();
    }
    static uint16_t CursorColour(int frame) { return ProbeColour("cursor", frame); }
};

TEST_F(ViewProbe, EachPartOfACell) {
    // The door's number has room after it for its opening frames, up to 110 + 7, clear of the
    // other parts.
    constexpr int kFloor = 100, kWall = 101, kContent = 102, kDoor = 110;
    // The two quotients differ and neither is 0, so a still frame, one stepped by phase / 4 and
    // one stepped by phase / 2 each give another colour.
    constexpr int kPhase = 5;   // phase / 4 = 1, phase / 2 = 2
    auto unitColour = [](ViewFixture&) { return ViewFixture::ProbeColour("kvar_0", 0); };
    // Links unit and tile both ways. The unit lives only as long as one turn of the probe loop,
    // which is why the loop clears the occupants at its end.
    auto putUnit = [](Tile* t, Unit& u, uint8_t side) {
        u.unitType = kUnitArmour0;
        u.pose = kPoseStanding;
        u.side = side;
        u.tile = t;
        t->occupant = &u;
    };
    // Sets the mark on this one tile directly instead of calling MoveCursorTo, so the rest of the
    // column stays unmarked.
    auto cursorOn = [](Tile* t, uint8_t mode) {
        gGame.mapActionMode = mode;
        t->marks |= kCursorMark;
    };
    const std::vector<ProbeCase> probes = {
        {"a never-seen tile is drawn in light slot 37",
         [](ViewFixture& f, Tile* t, Unit&) {
             t->parts[kSlotFloor] = f.Part(kFloor);
             t->flags &= static_cast<uint8_t>(~kTileKnown);
         },
         [](ViewFixture&) { return ViewFixture::PartColour(kFloor, 19); }},
        {"a unit on a known tile not seen now is not drawn",
         [&](ViewFixture& f, Tile* t, Unit& u) {
             t->parts[kSlotFloor] = f.Part(kFloor);
             // Clears only what is seen now. The known flag stays, so the floor is still drawn and
             // shows that the alien is missing.
             t->visibility = 0;
             putUnit(t, u, kSideAlien);
         },
         [](ViewFixture&) { return ViewFixture::PartColour(kFloor); }},
        {"wall over floor",
         [](ViewFixture& f, Tile* t, Unit&) {
             t->parts[kSlotFloor] = f.Part(kFloor);
             t->parts[kSlotWestWall] = f.Part(kWall);
         },
         [](ViewFixture&) { return ViewFixture::PartColour(kWall); }},
        {"unit over content",
         [&](ViewFixture& f, Tile* t, Unit& u) {
             t->parts[kSlotContent] = f.Part(kContent);
             putUnit(t, u, kSidePlayer);
         },
         unitColour},
        {"cursor over unit",
         [&](ViewFixture&, Tile* t, Unit& u) {
             // The cursor frame depends on the occupant: 3 + 1 = 4 here, against a still 3 on the
             // empty tile of the next probe.
             putUnit(t, u, kSidePlayer);
             cursorOn(t, 0);
         },
         [](ViewFixture&) { return CursorColour(3 + kPhase / 4); }},
        {"cursor, mode 0", [&](ViewFixture&, Tile* t, Unit&) { cursorOn(t, 0); }, [](ViewFixture&) { return CursorColour(3); }},
        {"cursor, mode 1: the throw overlay", [&](ViewFixture&, Tile* t, Unit&) { cursorOn(t, 1); },
         [](ViewFixture&) { return CursorColour(15 + kPhase / 4); }},
        {"cursor, mode 2", [&](ViewFixture&, Tile* t, Unit&) { cursorOn(t, 2); }, [](ViewFixture&) { return CursorColour(6); }},
        {"cursor, mode 2 on a unit",
         [&](ViewFixture&, Tile* t, Unit& u) {
             putUnit(t, u, kSideAlien);
             cursorOn(t, 2);
         },
         [](ViewFixture&) { return CursorColour(7 + kPhase / 2); }},
        {"cursor, mode 3: the waypoint overlay", [&](ViewFixture&, Tile* t, Unit&) { cursorOn(t, 3); },
         [](ViewFixture&) { return CursorColour(13 + kPhase / 4); }},
        {"cursor, mode 4: the unit overlay", [&](ViewFixture&, Tile* t, Unit&) { cursorOn(t, 4); },
         [](ViewFixture&) { return CursorColour(11 + kPhase / 4); }},
        {"cursor below the cursor level",
         [&](ViewFixture&, Tile* t, Unit&) {
             cursorOn(t, 0);
             // Replaces the level 1 that centring had set, which puts the cursor level one above
             // this tile.
             gGame.viewLevel = 2;
         },
         [](ViewFixture&) { return CursorColour(5); }},
        {"a waypoint's digit",
         [&](ViewFixture&, Tile* t, Unit&) {
             gGame.mapActionMode = 3;
             // The cursor mark is left off, since its mode 3 overlay could cover the digit. The
             // third waypoint, index 2, shows glyph 49 + 2 = 51, the ASCII code of 3.
             t->flags |= kTileWaypoint;
             gGame.waypointCount = 3;
             gGame.waypoints[2] = t;
         },
         [](ViewFixture&) { return ViewFixture::ProbeColour("font", 49 + 2); }},
        {"smoke, stage 1", [](ViewFixture&, Tile* t, Unit&) { t->SetFireStage(1); },
         [](ViewFixture&) { return ViewFixture::ProbeColour("smoke", 8 + kPhase / 2); }},
        {"smoke, stage 3", [](ViewFixture&, Tile* t, Unit&) { t->SetFireStage(3); },
         [](ViewFixture&) { return ViewFixture::ProbeColour("smoke", 16 + kPhase / 2); }},
        {"smoke, stage 5", [](ViewFixture&, Tile* t, Unit&) { t->SetFireStage(5); },
         [](ViewFixture&) { return ViewFixture::ProbeColour("smoke", 4 + kPhase / 2); }},
        {"fire adds its flames", [](ViewFixture&, Tile* t, Unit&) { t->SetFireStage(4); },
         [](ViewFixture&) { return ViewFixture::ProbeColour("smoke", 8 + kPhase / 2); }},
        {"an explosion flash",
         [](ViewFixture&, Tile* t, Unit&) {
             gActionQueue->explosionAnimation = 1;
             // The frame counts up as the ticks run down: 3 ticks left show frame 8 - 3 = 5.
             t->SetFlashTicks(3);
         },
         [](ViewFixture&) { return ViewFixture::ProbeColour("expl", 8 - 3); }},
        {"a flash of 0 draws nothing",
         [](ViewFixture& f, Tile* t, Unit&) {
             // The floor gives the pixel a known colour, so a flash that draws nothing leaves the
             // floor showing. With 0 ticks the formula would ask for frame 8, and with 9 for frame
             // -1.
             t->parts[kSlotFloor] = f.Part(kFloor);
             gActionQueue->explosionAnimation = 1;
             t->SetFlashTicks(0);
         },
         [](ViewFixture&) { return ViewFixture::PartColour(kFloor); }},
        {"a flash of 9 draws nothing",
         [](ViewFixture& f, Tile* t, Unit&) {
             t->parts[kSlotFloor] = f.Part(kFloor);
             gActionQueue->explosionAnimation = 1;
             t->SetFlashTicks(9);
         },
         [](ViewFixture&) { return ViewFixture::PartColour(kFloor); }},
        {"a sliding door opening",
         [](ViewFixture& f, Tile* t, Unit&) {
             t->parts[kSlotWestWall] = f.Part(kDoor, true);
             t->BeginSlidingDoorOpening(false);
             // The door's picture follows actionFrame while it opens, so 3 shows part 113. Once
             // the opening is finished the last part, 117, shows whatever the frame.
             gGame.actionFrame = 3;
         },
         [](ViewFixture&) { return ViewFixture::PartColour(kDoor + 3); }},
        {"a sliding door open",
         [](ViewFixture& f, Tile* t, Unit&) {
             t->parts[kSlotWestWall] = f.Part(kDoor, true);
             t->BeginSlidingDoorOpening(false);
             t->FinishSlidingDoorOpening();
         },
         [](ViewFixture&) { return ViewFixture::PartColour(kDoor + 7); }},
        {"a sliding door shut", [](ViewFixture& f, Tile* t, Unit&) { t->parts[kSlotWestWall] = f.Part(kDoor, true); },
         [](ViewFixture&) { return ViewFixture::PartColour(kDoor); }},
        {"an alien in the dark is marked",
         [&](ViewFixture&, Tile* t, Unit& u) {
             putUnit(t, u, kSideAlien);
             // Light 10 is dark enough for an alien to get the marker, frame 17, on top. Light 5
             // in the next probe only shades it, and a player's unit ignores the light altogether.
             t->light = 10;
         },
         [](ViewFixture&) { return CursorColour(17); }},
        {"an alien in some light is drawn shaded",
         [&](ViewFixture&, Tile* t, Unit& u) {
             putUnit(t, u, kSideAlien);
             t->light = 5;
         },
         [](ViewFixture&) { return ViewFixture::ProbeColour("kvar_0", 0, 5); }},
        {"an own unit is drawn unshaded, unmarked",
         [&](ViewFixture&, Tile* t, Unit& u) {
             putUnit(t, u, kSidePlayer);
             t->light = 10;
         },
         [](ViewFixture&) { return ViewFixture::ProbeColour("kvar_0", 0); }},
        {"a held item in front of the unit",
         [&](ViewFixture&, Tile* t, Unit& u) {
             // Static because the unit keeps a pointer to it and the view is drawn after this
             // function has returned.
             static BattleItem carbine;
             carbine.itemType = gGame.FindItemType(4);
             putUnit(t, u, kSidePlayer);
             u.pose = kPoseStanding + kPoseTwoHandsOffset;
             // The picture is chosen by facing within a block of eight: 4 * 8 + 2 = 34.
             u.facing = 2;
             u.handA = &carbine;
         },
         [](ViewFixture&) { return ViewFixture::ProbeColour("handob", 4 * 8 + 2); }},
        {"a large unit shows when one of its tiles is seen",
         [&](ViewFixture& f, Tile* t, Unit& u) {
             putUnit(t, u, kSideAlien);
             // Has to follow putUnit, which sets a small unit's type.
             u.unitType = kUnitTankGun;
             t->visibility = 0;
             for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
                 f.At(t->x + dx, t->y + dy, 0)->occupant = &u;
             // Only the corner opposite the unit's own tile is seen. That tile itself is unseen,
             // so a check of it alone would hide the tank.
             f.At(t->x + 1, t->y + 1, 0)->visibility |= kVisibleNow;
         },
         [](ViewFixture&) { return ViewFixture::ProbeColour("tanks", 0); }},
        {"a large unit none of whose tiles is seen is not drawn",
         [&](ViewFixture& f, Tile* t, Unit& u) {
             t->parts[kSlotFloor] = f.Part(kFloor);
             putUnit(t, u, kSideAlien);
             u.unitType = kUnitTankGun;
             t->visibility = 0;
         },
         [](ViewFixture&) { return ViewFixture::PartColour(kFloor); }},
    };

    for (const ProbeCase& p : probes) {
        SCOPED_TRACE(p.what);
        // Each probe starts from a fresh fixture, so a view level, action mode or explosion flag
        // set by one cannot reach the next. The tile is looked up again afterwards for the same
        // reason.
        TearDown();
        SetUp();
        GameObject& g = gGame;
        Tile* t = At(8, 8, 0);
        Light(t);
        g.CentreViewOnTile(t);
        g.animationPhase = kPhase;
        Unit u;
        p.setUp(*this, t, u);
        Draw();
        const Point a = Anchor(8, 8, 0);
        EXPECT_EQ(Pixel(a.x + 14 + p.shiftX, a.y + 30 + p.shiftY), p.expected(*this));
        // Covers the 2 x 2 block of a large unit. Without it the tiles would still point at the
        // unit when the next TearDown runs, after the unit is gone.
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) At(8 + dx, 8 + dy, 0)->occupant = nullptr;
    }
}

// The selected unit's marker: centred over the cell, its foot 1 above the
// anchor plus the bob of the phase; none while the queue runs or it walks.
TEST_F(ViewProbe, SelectedUnitMarkerBobs) {
    GameObject& g = gGame;
    Tile* t = At(8, 8, 0);
    Light(t);
    g.CentreViewOnTile(t);
    Unit u;
    u.unitType = kUnitArmour0;
    u.pose = kPoseStanding;
    u.tile = t;
    t->occupant = &u;
    g.selectedUnit = &u;
    const Picture* m = g.unitMarkerPicture;
    ASSERT_TRUE(m && m->data && m->height > 2);
    const Image image = m->GetImage();
    // A pixel of the marker's middle column that differs from the pixels
    // up to 3 rows above and below it, so a bob of the wrong size shows.
    const int mx = m->width / 2;
    // Rows outside the picture read as 255, the value the search refuses as a pick, so they count
    // as different from any row it may choose.
    auto at = [&](int r) { return r < 0 || r >= m->height ? 255 : image.Pixels()[r * m->width + mx]; };
    int my = -1;
    for (int r = 0; r < m->height && my < 0; ++r) {
        bool apart = at(r) != 255;
        for (int d = 1; d <= 3; ++d) apart = apart && at(r - d) != at(r) && at(r + d) != at(r);
        if (apart) my = r;
    }
    ASSERT_GE(my, 0);
    const uint8_t index = static_cast<uint8_t>(at(my));
    const uint16_t colour = Colour(m->paletteSlot, index);
    const Point a = Anchor(8, 8, 0);
    // The marker is centred in the 32 pixel width of a cell: one 12 wide would start at 10 and
    // have its middle column at 16.
    const int x = a.x + (32 - m->width) / 2 + mx;
    for (auto [phase, bob] : {std::pair{0, 0}, std::pair{3, -3}, std::pair{5, -2}}) {
        g.animationPhase = static_cast<uint8_t>(phase);
        Draw();
        // The picture's last row lands at a.y + bob - 1. At phase 3 the bob is -3, so the foot is
        // 4 above the anchor.
        EXPECT_EQ(Pixel(x, a.y + bob - m->height + my), colour) << "phase " << phase;
    }
    g.animationPhase = 3;
    u.flags |= kUnitWalking;
    Draw();
    // The same pixel held the marker's colour at phase 3 in the loop above, so only the walking
    // flag can have removed it.
    EXPECT_NE(Pixel(x, a.y - 3 - m->height + my), colour);
    u.flags = 0;
    gActionQueue->running = 1;
    Draw();
    EXPECT_NE(Pixel(x, a.y - 3 - m->height + my), colour);
    gActionQueue->running = 0;
    t->occupant = nullptr;
    g.selectedUnit = nullptr;
}

TEST_F(ViewProbe, ATrailPointLandsByTheDoubleFormula) {
    GameObject& g = gGame;
    Tile* t = At(8, 8, 0);
    Light(t);
    g.CentreViewOnTile(t);
    t->flags |= kTileTrail;
    g.shotInProgress = 1;
    g.shotStyle = 2;   // no per-point offset
    g.shotStyleValues = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Parks every point far off the map, so that only point 0, set next, can draw.
    for (size_t k = 0; k < kShotTrailPoints; ++k) g.trailX[k] = g.trailY[k] = g.trailZ[k] = -1000;
    // Trail coordinates count 16 to a tile: 133 and 134 are places 5 and 6 inside tile 8,8, the
    // pair for which ProjectSubTile gives 0,1.
    g.trailX[0] = 16 * 8 + 5;
    g.trailY[0] = 16 * 8 + 6;
    g.trailZ[0] = 0;
    Draw();
    const Point a = Anchor(8, 8, 0);
    const uint16_t bullet = ProbeColour("bullets", 0);
    // sx 0, sy 1: the block's left column is at + 14, not + 13.
    EXPECT_EQ(Pixel(a.x + 14, a.y + 31), bullet);
    EXPECT_EQ(Pixel(a.x + 15, a.y + 32), bullet);
    EXPECT_NE(Pixel(a.x + 13, a.y + 31), bullet);

    // Points parked, far off or not numbers at all are drawn nowhere.
    for (double v : {-1000.0, 1e12, std::nan("")}) {
        // Only x changes, so it alone must keep the point out. Converting 1e12 or a NaN to int is
        // undefined in C++, and a NaN fails every comparison, so the range has to be tested on the
        // double, accepting what lies inside.
        g.trailX[0] = v;
        Draw();
        EXPECT_NE(Pixel(a.x + 14, a.y + 31), bullet) << v;
    }
}

// Off the map only level 0 shows blank ground.
TEST_F(ViewProbe, BlankGroundOffTheMapOnLevelZeroOnly) {
    GameObject& g = gGame;
    g.scrollX = 200;
    g.scrollY = -200;   // far off the map: no cell holds a tile
    auto blanks = [] {
        int n = 0;
        for (int y = 0; y < kBackBufferHeight; ++y)
            for (int x = 0; x < kBackBufferWidth; ++x) n += Pixel(x, y) == ProbeColour("blanks", 0);
        return n;
    };
    g.viewLevel = 1;
    Draw();
    const int one = blanks();
    g.viewLevel = 4;
    Draw();
    // Makes sure ground was drawn at all, or the equal counts could both be 0. At view level 4 the
    // upper levels are drawn too and must add no blanks.
    EXPECT_GT(one, 100);
    EXPECT_EQ(blanks(), one);

    // A damaged view level draws as the nearest one.
    for (int8_t level : {int8_t{0}, int8_t{-3}, int8_t{9}}) {
        g.viewLevel = level;
        Draw();
        // Valid levels give this same count, so a level brought into range must as well. The cast
        // prints a number, where int8_t would print as a character.
        EXPECT_EQ(blanks(), one) << int(level);
    }
}

// ------------------------------------------------------------- border --

TEST_F(ViewProbe, ScrollBorderAndZones) {
    GameObject& g = gGame;
    Tile* t = At(8, 8, 0);
    // The tile is neither lit nor given parts, so the view leaves the fill colour at both probed
    // points and the blends below have a known base.
    g.CentreViewOnTile(t);
    const uint16_t sentinel = 0x1234;
    const uint16_t border = Rgb565(0, 172, 184);
    const int T = 320 / 3;
    auto drawn = [&]() {
        Draw();
        // The first point lies on the border line, the second in the left zone: 320 / 3 is 106, so
        // y 126 falls in the middle third of the screen.
        return std::pair{Pixel(40, 15), Pixel(5, T + 20)};
    };
    g.showborder = 1;
    auto [line, zone] = drawn();
    // The line is blended over the view at 150 and an active zone at 128. The line shows without
    // any zone being active.
    EXPECT_EQ(line, BlendGlobal(sentinel, border, 150));
    EXPECT_EQ(zone, sentinel);
    g.scrollZones[0] = 1;   // left
    std::tie(line, zone) = drawn();
    EXPECT_EQ(zone, BlendGlobal(sentinel, border, 128));
    g.scrollZones[0] = 0;

    struct Off {
        const char* why;
        std::function<void()> set, reset;
    };
    for (const Off& o : {Off{"showborder off", [] { gGame.showborder = 0; }, [] { gGame.showborder = 1; }},
                         Off{"alien turn", [] { gTurnController->alienTurn = 1; }, [] { gTurnController->alienTurn = 0; }},
                         Off{"battle over", [] { gGame.battleOver = 1; }, [] { gGame.battleOver = 0; }}}) {
        o.set();
        std::tie(line, zone) = drawn();
        EXPECT_EQ(line, sentinel) << o.why;
        // Undone at once, so that each condition is shown to hide the border by itself.
        o.reset();
    }
}

}  // namespace
