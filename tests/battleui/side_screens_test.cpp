// The side screens on the demo battle: the pen menu's rows, the unit
// statistics (paging, the probed unit, bars and rules), the minimap and the
// scanner's blips, the last three rendered and read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battle/unit_tables.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/screen_state.h"
#include "battleui/side_screens.h"
#include "platform/image.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/screen_writer.h"
#include "platform/surface.h"
#include "platform/sprite_bank.h"
#include "platform/tile_part.h"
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

namespace {

uint16_t Pixel565(int x, int y) {
    return reinterpret_cast<const uint16_t*>(gBackBuffer->pixels)[y * kBackBufferWidth + x];
}
uint16_t Grey(int v) { return Rgb565(v, v, v); }

std::vector<uint16_t> Frame() {
    const uint16_t* p = reinterpret_cast<const uint16_t*>(gBackBuffer->pixels);
    return std::vector<uint16_t>(p, p + kBackBufferWidth * kBackBufferHeight);
}

// Compares the frame with `before`: only the opaque pixels of `picture` (if
// any) placed at (x, y) may differ, and they carry its colours. Returns how
// many pixels changed.
int ExpectOnlyPictureChanged(const std::vector<uint16_t>& before, const Picture* picture, int x, int y) {
    const Image image = picture ? picture->GetImage() : Image{};
    const int w = picture ? image.Width() : 0, h = picture ? image.Height() : 0;
    const Palette& palette = gPalettes[picture ? picture->paletteSlot : 0];
    int changed = 0, wrong = 0;
    for (int py = 0; py < kBackBufferHeight; ++py)
        for (int px = 0; px < kBackBufferWidth; ++px) {
            uint16_t want = before[static_cast<size_t>(py * kBackBufferWidth + px)];
            const int ix = px - x, iy = py - y;
            if (ix >= 0 && iy >= 0 && ix < w && iy < h) {
                const uint8_t index = image.Pixels()[iy * w + ix];
                if (index != 255) want = static_cast<uint16_t>(palette.colours[index]);
            }
            const uint16_t got = Pixel565(px, py);
            changed += got != before[static_cast<size_t>(py * kBackBufferWidth + px)];
            if (got != want && wrong++ == 0) ADD_FAILURE() << "first wrong pixel at " << px << ", " << py;
        }
    EXPECT_EQ(wrong, 0);
    return changed;
}

// One marked unit at a tile offset from the scanning soldier: its blip at the
// given top-left corner, or nowhere on the screen.
TEST_F(SideScreens, ScannerPutsEachBlipAtItsOffset) {
    StartDemoBattle();
    GameObject& g = gGame;
    ASSERT_GE(g.alienCount, 1);
    ASSERT_TRUE(g.scannerSoldierPicture && g.scannerSoldierPicture->data);
    ASSERT_TRUE(g.scannerBlipPicture && g.scannerBlipPicture->data);
    Unit* holder = Soldier(0);
    g.selectedUnit = holder;
    const int hx = g.mapWidth * 5, hy = g.mapLength * 5;
    holder->PlaceOnTiles(hx, hy, 0);
    ASSERT_NE(holder->tile, nullptr);
    for (int i = 0; i < g.playerUnitCount; ++i) Soldier(i)->scannerMark = 0;
    for (int i = 0; i < g.alienCount; ++i) g.alienUnits[static_cast<size_t>(i)]->scannerMark = 0;
    gScreenState = kScanner;
    gFrameRenderer.RenderFrame();
    const std::vector<uint16_t> before = Frame();
    // With no marks: the scanner picture from (0, 0), the close button aside.
    {
        const Picture& screen = *g.scannerPicture;
        const Image image = screen.GetImage();
        ASSERT_EQ(image.Width(), kBackBufferWidth);
        ASSERT_EQ(image.Height(), kBackBufferHeight);
        const Palette& palette = gPalettes[screen.paletteSlot];
        const Button& close = gBattleControls.At(kScannerCloseButton);
        int wrong = 0;
        for (int y = 0; y < kBackBufferHeight; ++y)
            for (int x = 0; x < kBackBufferWidth; ++x) {
                if (x >= close.x && y >= close.y && x < close.x + close.width && y < close.y + close.height) continue;
                const uint8_t index = image.Pixels()[y * kBackBufferWidth + x];
                wrong += Pixel565(x, y) != static_cast<uint16_t>(palette.colours[index]);
            }
        EXPECT_EQ(wrong, 0);
    }

    struct Case {
        bool alien;
        bool large;
        bool marked;
        int dx, dy;
        bool shows;
        int x, y;   // top-left of the blip
    };
    const Case cases[] = {
        {false, false, true, 2, -1, true, 138, 139},
        {true, false, true, 2, -1, true, 138, 140},
        {false, true, true, 2, -1, true, 140, 141},
        {true, true, true, 2, -1, true, 134, 136},
        {false, false, true, -3, 4, true, 83, 194},
        {false, false, false, 2, -1, false, 0, 0},
        {true, false, true, 12, 0, false, 0, 0},
        {false, false, true, 0, -15, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.alien ? "alien" : "soldier") << (c.large ? " large" : "") << " at "
                                        << c.dx << ", " << c.dy << (c.marked ? "" : " unmarked"));
        Unit* u = c.alien ? g.alienUnits[0] : Soldier(1);
        const uint8_t type = u->unitType;
        if (c.large) u->unitType = c.alien ? kUnitXTrod : kUnitTankGun;
        u->PlaceOnTiles(hx + c.dx, hy + c.dy, 0);
        ASSERT_NE(u->tile, nullptr);
        u->scannerMark = c.marked;
        gFrameRenderer.RenderFrame();
        const Picture* p = c.large ? g.scannerBlipPicture : g.scannerSoldierPicture;
        const int changed = ExpectOnlyPictureChanged(before, c.shows ? p : nullptr, c.x, c.y);
        if (c.shows) {
            EXPECT_GT(changed, 0);
        }
        u->scannerMark = 0;
        u->PlaceOnTiles(-1, -1, 0);
        u->unitType = type;
    }
}

// The statistics of two units with different values: bar lengths, strips,
// wound boxes and psi rows follow the values; the frame's rules and
// gradients stay put; paging arrows only for the own unit.
TEST_F(SideScreens, UnitStatisticsBarsFollowTheValues) {
    StartDemoBattle();
    GameObject& g = gGame;
    ASSERT_GE(g.alienCount, 1);
    const uint16_t background = Rgb565(0, 0, 30), dark = Rgb565(20, 20, 20);
    struct Case {
        bool probed;
        int tu, maxTu, energy, maxEnergy, health, maxHealth, wounds, bravery, morale, firing, throwing, strength;
        bool psi;
        int psiStrength, psiSkill;
    };
    const Case cases[] = {
        {false, 40, 60, 30, 80, 20, 40, 2, 50, 70, 64, 52, 30, true, 44, 18},
        {true, 72, 72, 0, 51, 13, 35, 0, 110, 100, 121, 87, 45, false, 60, 30},
        {false, 1, 3, 50, 50, 33, 34, 5, 0, 99, 0, 1, 2, true, 0, 199},
        {false, 10, 20, 5, 9, 0, 60, 1, 9, 0, 3, 3, 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tu " << c.tu << "/" << c.maxTu << " morale " << c.morale);
        Unit* u = c.probed ? g.alienUnits[0] : Soldier(1);
        g.probeView = c.probed;
        g.probingUnit = c.probed ? Soldier(0) : nullptr;
        g.selectedUnit = u;
        u->timeUnits = static_cast<uint16_t>(c.tu);
        u->maxTimeUnits = static_cast<uint16_t>(c.maxTu);
        u->energy = static_cast<uint16_t>(c.energy);
        u->maxEnergy = static_cast<uint16_t>(c.maxEnergy);
        u->health = static_cast<uint16_t>(c.health);
        u->maxHealth = static_cast<uint16_t>(c.maxHealth);
        u->fatalWounds = static_cast<uint8_t>(c.wounds);
        u->bravery = static_cast<uint16_t>(c.bravery);
        u->morale = static_cast<uint8_t>(c.morale);
        u->firingAccuracy = static_cast<uint16_t>(c.firing);
        u->throwingAccuracy = static_cast<uint16_t>(c.throwing);
        u->strength = static_cast<uint16_t>(c.strength);
        u->psiCapable = c.psi;
        u->psiStrength = static_cast<uint16_t>(c.psiStrength);
        u->psiSkill = static_cast<uint16_t>(c.psiSkill);
        gScreenState = kUnitStats;
        gFrameRenderer.RenderFrame();

        // A bar of `length` at (10, y + 16), 6 high, with a dark strip over
        // [stripFrom, stripTo) on its middle four rows; then the background.
        auto expectBar = [&](const char* what, int y, uint16_t colour, int length, int stripFrom, int stripTo) {
            SCOPED_TRACE(what);
            int wrong = 0;
            for (int x = 10; x <= 10 + length; ++x)
                for (int row = 0; row < 6; ++row) {
                    uint16_t want = x < 10 + length ? colour : background;
                    if (row >= 1 && row <= 4 && x >= stripFrom && x < stripTo) want = dark;
                    if (Pixel565(x, y + 16 + row) != want && wrong++ == 0)
                        ADD_FAILURE() << "first wrong pixel at " << x << ", " << y + 16 + row;
                }
            EXPECT_EQ(wrong, 0);
        };
        // The missing part of the current value, from its end + 1 to 2 short
        // of the full bar's end.
        auto filled = [&](const char* what, int y, uint16_t colour, int current, int full) {
            expectBar(what, y, colour, full / 2, current / 2 + 11, 10 + full / 2 - 2);
        };
        filled("time units", 45, Rgb565(20, 250, 20), c.tu, c.maxTu);
        filled("energy", 69, Rgb565(250, 250, 20), c.energy, c.maxEnergy);
        filled("health", 93, Rgb565(250, 20, 20), c.health, c.maxHealth);
        expectBar("bravery", 141, Rgb565(255, 156, 190), c.bravery / 2, 0, 0);
        const int moraleStrip = c.morale < 99 ? 2 * (99 - c.morale) : 0;
        expectBar("morale", 165, Rgb565(200, 20, 250), 200, 2 * c.morale + 11, 2 * c.morale + 11 + moraleStrip);
        expectBar("firing", 189, Rgb565(200, 120, 250), c.firing / 2, 0, 0);
        expectBar("throwing", 213, Rgb565(200, 120, 250), c.throwing / 2, 0, 0);
        expectBar("strength", 237, Rgb565(255, 20, 50), c.strength / 2, 0, 0);
        if (c.psi) {
            expectBar("psi strength", 261, Rgb565(210, 210, 250), c.psiStrength / 2, 0, 0);
            expectBar("psi skill", 285, Rgb565(200, 210, 250), c.psiSkill / 2, 0, 0);
        } else {
            // No label, value or bar between the separators.
            int drawn = 0;
            for (int y = 262; y < 309; ++y)
                for (int x = 10; x < 230; ++x) drawn += y != 285 && Pixel565(x, y) != background;
            EXPECT_EQ(drawn, 0) << "psi rows of a unit without psi";
        }
        // One 12 x 6 box per fatal wound, 14 apart.
        for (int i = 0; i <= c.wounds; ++i) {
            const uint16_t box = i < c.wounds ? Rgb565(250, 20, 150) : background;
            for (int x = 10 + 14 * i; x < 10 + 14 * i + 12; ++x)
                for (int y = 133; y < 139; ++y)
                    ASSERT_EQ(Pixel565(x, y), box) << "wound box " << i << " at " << x << ", " << y;
            EXPECT_EQ(Pixel565(10 + 14 * i + 12, 135), background);
        }

        struct Point {
            int x, y;
            uint16_t colour;
        };
        const Point frame[] = {
            {1, 1, Grey(200)},      {100, 3, background},   {23, 5, Grey(120)},     {125, 31, Grey(240)},
            {3, 20, Grey(150)},     {235, 20, Grey(150)},   {13, 117, Grey(110)},   {200, 309, Grey(165)},
            {5, 40, Grey(100)},     {232, 100, Grey(150)},  {5, 200, Grey(210)},    {232, 317, Grey(115)},
            {100, 45, Grey(195)},   {130, 45, Grey(235)},   {7, 60, background},    {238, 160, Grey(200)},
        };
        for (const Point& p : frame) EXPECT_EQ(Pixel565(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;

        // The paging arrows: their faces cover the dark ground, or nothing
        // does (the rule through y 31 aside).
        for (int b = 1; b <= 2; ++b) {
            const Button& button = gBattleControls.At(kStatsButtonsFirst + b);
            int covered = 0, total = 0;
            for (int y = button.y; y < button.y + button.height; ++y)
                for (int x = button.x; x < button.x + button.width; ++x) {
                    if (y == 31) continue;
                    ++total;
                    covered += Pixel565(x, y) != background;
                }
            if (c.probed) {
                EXPECT_EQ(covered, 0) << "arrow " << b;
            } else {
                EXPECT_GT(covered, total / 2) << "arrow " << b;
            }
        }
    }
    g.probeView = 0;
    g.probingUnit = nullptr;
}

}  // namespace

namespace {

// A mixed map for the minimap: on every level some tiles known, some seen
// now, lights from full to past the darkest shade, parts copied up to the
// empty levels, item markers, and a large unit on each side.
void MixTheMap(uint32_t seed, BattleItem* item) {
    GameObject& g = gGame;
    std::mt19937 random(seed);
    auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < g.MapRows(); ++y)
            for (int x = 0; x < g.MapColumns(); ++x) {
                Tile* t = g.TileAt(x, y, level);
                if (level >= 2 && chance(40)) t->parts = g.TileAt(x, y, 0)->parts;
                t->flags = static_cast<uint8_t>(t->flags & ~kTileKnown);
                if (chance(70)) t->MarkKnown();
                t->visibility = chance(50) ? kVisibleNow : 0;
                t->light = static_cast<uint8_t>(chance(20) ? random() % 256 : random() % 20);
                if (!t->firstItem && chance(5)) t->firstItem = item;
            }
    // The alien and a soldier become large, near the map's east edge.
    Unit* alien = g.alienUnits[0];
    Unit* soldier = g.playerUnits[0];
    alien->unitType = kUnitTankBeam;
    soldier->unitType = kUnitTankGun;
    ASSERT_TRUE(alien->IsLarge() && soldier->IsLarge());
    alien->PlaceOnTiles(g.MapColumns() - 2, 3, 0);
    soldier->PlaceOnTiles(g.MapColumns() - 5, 3, 1);
}

// The whole frame, or with a palette base of its own (the frame sets the
// battle's) the minimap alone.
std::vector<uint16_t> MinimapFrame(bool shortcuts, int32_t paletteBase) {
    gSpriteBank.useSquares = shortcuts;
    if (paletteBase < 0) {
        gFrameRenderer.RenderFrame();
    } else {
        gGame.spritePaletteBase = paletteBase;
        gFrameRenderer.DrawMinimap();
    }
    gSpriteBank.useSquares = true;
    return Frame();
}

// The minimap draws square frames from their decoded form and skips what a
// later square covers: neither may change a pixel. Each set-up is drawn
// both ways and the frames compared whole, on the demo art (every square
// covers its cell) and on art with holes, squares that do not fill their
// cell and frames that reach into the neighbouring cells.
TEST_F(SideScreens, MinimapShortcutsChangeNoPixel) {
    StartDemoBattle();
    GameObject& g = gGame;
    BattleItem* item = nullptr;
    for (int level = 0; level < kMapLevels && !item; ++level)
        for (int y = 0; y < g.MapRows() && !item; ++y)
            for (int x = 0; x < g.MapColumns() && !item; ++x) item = g.TileAt(x, y, level)->firstItem;
    ASSERT_NE(item, nullptr);
    std::vector<std::array<BattleItem*, 3600>> itemsBefore(kMapLevels);
    for (int level = 0; level < kMapLevels; ++level)
        for (int i = 0; i < g.MapColumns() * g.MapRows(); ++i)
            itemsBefore[static_cast<size_t>(level)][static_cast<size_t>(i)] =
                g.TileAt(i % g.MapColumns(), i / g.MapColumns(), level)->firstItem;
    MixTheMap(99, item);
    gScreenState = kMinimap;

    SpriteBank& bank = gSpriteBank;
    const int32_t scang = bank.namedFirstFrames[kFirstScang];
    const int32_t groundFrame = scang + 35 + bank.GetTilePart(2)->minimapSymbol;
    ASSERT_NE(groundFrame, scang + 35);
    ASSERT_TRUE(bank.CoversSquare(groundFrame, 0));   // the demo art takes the shortcuts
    // Replacement art: a 6 x 6 block, the top row only, a 3 x 3 square set
    // in by one, a checkerboard, and a frame whose second row starts past
    // the square.
    using Bytes = std::vector<uint8_t>;
    Bytes block = {0, 0};
    for (int r = 0; r < 6; ++r) {
        if (r > 0) block.insert(block.end(), {0xFE, 0});
        for (int c = 0; c < 6; ++c) block.push_back(static_cast<uint8_t>(40 + r));
    }
    block.push_back(0xFF);
    const std::vector<Bytes> art = {
        block,
        {0, 0, 70, 71, 72, 73, 0xFF},
        {1, 1, 80, 80, 80, 0xFE, 1, 81, 81, 81, 0xFE, 1, 82, 82, 82, 0xFF},
        {0, 0, 90, 0, 90, 0, 0xFE, 0, 0, 91, 0, 91, 0xFE, 0, 92, 0, 92, 0, 0xFE, 0, 0, 93, 0, 93, 0xFF},
        {0, 0, 100, 100, 0xFE, 3, 101, 101, 0xFF},
    };
    const int32_t groundSymbol = bank.GetTilePart(2)->minimapSymbol;
    const int32_t other1 = groundSymbol == 1 ? 2 : 1, other2 = groundSymbol == 3 ? 4 : 3;
    const std::array<int32_t, 5> replaced = {groundFrame, scang + 35 + other1, scang + 35 + other2, scang + 9,
                                             scang + 1};
    std::array<RleSprite, 5> kept{};

    struct Case { int level, x, y, phase, paletteBase; };
    const Case cases[] = {
        {1, 0, 0, 0, -1},     {2, 0, 0, 3, -1},    {3, 10, 5, 6, -1},  {4, 0, 0, 7, -1},
        {4, -30, -40, 1, -1}, {4, 50, 90, 4, -1},  {2, -12, 7, 2, -1}, {4, 25, -3, 5, -1},
        {4, 0, 0, 0, 18},     {4, 0, 0, 0, 40},   {3, -30, 20, 6, 50},
    };
    const int32_t paletteBase = g.spritePaletteBase;
    // Slots past the battle's own, so that the squares drawn with a high
    // palette base show: there the darker shades have no slot and draw nothing.
    for (size_t slot = 40; slot < kPaletteSlots; ++slot)
        for (uint32_t i = 1; i < 256; ++i) gPalettes[slot].colours[i] = (static_cast<uint32_t>(slot) * 977 + i * 131) | 1;
    for (bool altered : {false, true}) {
        if (altered) {
            for (size_t k = 0; k < replaced.size(); ++k) {
                kept[k] = bank.frameTable[replaced[k]];
                bank.frameTable[replaced[k]] = RleSprite(art[k]);
            }
            bank.DecodeSquares();
            ASSERT_EQ(bank.Square(replaced[0]), nullptr);
            ASSERT_NE(bank.Square(replaced[2]), nullptr);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "altered " << altered << ", level " << c.level << " at " << c.x
                                            << ", " << c.y << " phase " << c.phase << " palettes " << c.paletteBase);
            g.viewLevel = static_cast<uint8_t>(c.level);
            g.animationPhase = static_cast<uint8_t>(c.phase);
            g.minimapX = c.x;
            g.minimapY = c.y;
            const std::vector<uint16_t> plain = MinimapFrame(false, c.paletteBase);
            g.minimapX = c.x;
            g.minimapY = c.y;
            const std::vector<uint16_t> quick = MinimapFrame(true, c.paletteBase);
            int differ = 0;
            for (size_t i = 0; i < plain.size(); ++i) {
                if (plain[i] != quick[i] && differ++ == 0)
                    ADD_FAILURE() << "first differing pixel at " << i % kBackBufferWidth << ", "
                                  << i / kBackBufferWidth;
            }
            EXPECT_EQ(differ, 0);
            // Something was drawn: the map's squares in many colours.
            std::vector<uint16_t> colours(plain);
            std::sort(colours.begin(), colours.end());
            EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 8);
        }
    }
    for (size_t k = 0; k < replaced.size(); ++k) bank.frameTable[replaced[k]] = kept[k];
    bank.DecodeSquares();
    g.spritePaletteBase = paletteBase;
    for (int level = 0; level < kMapLevels; ++level)
        for (int i = 0; i < g.MapColumns() * g.MapRows(); ++i)
            g.TileAt(i % g.MapColumns(), i / g.MapColumns(), level)->firstItem =
                itemsBefore[static_cast<size_t>(level)][static_cast<size_t>(i)];
}

}  // namespace
