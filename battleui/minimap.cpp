// The minimap: the map from above at 4 pixels a tile.
#include <algorithm>
#include <array>
#include <cstdio>

#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/tile_part.h"
#include "platform/text.h"

namespace {

constexpr int32_t kTileFramesFirst = 35;   // a part's minimap symbol counts from here
constexpr int32_t kItemMarker = 9;
constexpr int32_t kEnemyMarker = 3;
constexpr int32_t kLargeQuarters = 12;
constexpr int32_t kEnemyQuarters = 12;
constexpr int32_t kUnshaded = 0;
constexpr int32_t kUnseenShade = 255;

// The squares one minimap cell draws, in order: global "scang" frames and
// their shades.
struct MinimapCell {
    static constexpr int kMost = 1 + kMapLevels * 6;   // the ground, then four parts, items and a unit a level
    // Left unset: only the first count entries are ever read, and clearing
    // them cost more than the drawing, cell after cell.
    std::array<int32_t, kMost> frames;
    std::array<int32_t, kMost> shades;
    int count = 0;

    void Add(int32_t frame, int32_t shade) {
        frames[static_cast<size_t>(count)] = gSpriteBank.namedFirstFrames[kFirstScang] + frame;
        shades[static_cast<size_t>(count)] = shade;
        ++count;
    }
    void AddPart(const TilePart* part, int32_t shade) {
        if (part && part->minimapSymbol != 0) Add(kTileFramesFirst + part->minimapSymbol, shade);
    }
    // An active unit's marker on a tile seen right now; a large unit shows
    // the quarter that stands on this tile.
    void AddUnit(const Tile& tile, int32_t phase) {
        const Unit& u = *tile.occupant;
        const int32_t step = phase / 3;
        if (!u.IsLarge()) {
            Add(step + (u.IsPlayerSide() ? 0 : kEnemyMarker), kUnshaded);
            return;
        }
        const Tile* home = u.tile ? u.tile : &tile;
        const int32_t q = (home->x != tile.x ? 1 : 0) + (home->y != tile.y ? 2 : 0);
        Add(kLargeQuarters + 4 * step + q + (u.IsPlayerSide() ? 0 : kEnemyQuarters), kUnshaded);
    }

    // Every square is a plain overwrite, so a square that covers the whole
    // cell hides what was drawn there before it: of the earlier ones only
    // the frames that may reach past the cell are drawn.
    void Draw(int32_t x, int32_t y) const {
        const SpriteBank& bank = gSpriteBank;
        int first = 0;
        for (int i = count - 1; i > 0; --i) {
            if (bank.CoversSquare(frames[static_cast<size_t>(i)], shades[static_cast<size_t>(i)])) {
                first = i;
                break;
            }
        }
        for (int i = 0; i < count; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (i >= first || !bank.Square(frames[k])) bank.DrawFrame(x, y, frames[k], shades[k]);
        }
    }
};

}  // namespace

// The ground first, then each level under the view level: what was never
// seen stays at the darkest shade, and units show only where seen now.
void FrameRenderer::DrawMinimap() {
    GameObject& g = gGame;
    FillRect(0, 0, kBackBufferWidth, kBackBufferHeight, 0, 0, 0);
    g.minimapX = std::max(std::min(g.minimapX, kBlockTiles * g.mapWidth - 30), -30);
    g.minimapY = std::max(std::min(g.minimapY, kBlockTiles * g.mapLength - 40), -40);
    const int32_t ox = g.minimapX, oy = g.minimapY;
    const TilePart* ground = gSpriteBank.GetTilePart(2);
    const int32_t phase = g.animationPhase & 7;
    const int32_t levels = std::clamp<int32_t>(g.viewLevel, 0, kMapLevels);
    // Only the window's part of the map: every tile is visited once a level.
    const int32_t x0 = std::max(ox, 0), x1 = std::min(ox + 60, g.MapColumns());
    const int32_t y0 = std::max(oy, 0), y1 = std::min(oy + 80, g.MapRows());
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            MinimapCell cell;
            for (int32_t level = 0; level < std::max(levels, 1); ++level) {
                const Tile* t = g.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)];
                if (!t) continue;
                if (level == 0) cell.AddPart(ground, t->light);
                if (level >= levels) break;
                const int32_t shade = t->IsKnown() ? t->light : kUnseenShade;
                for (const TilePart* part : t->parts) cell.AddPart(part, shade);
                if (t->IsKnown() && t->firstItem) cell.Add(kItemMarker + phase / 3, shade);
                if (t->IsVisibleNow() && t->HasActiveUnit()) cell.AddUnit(*t, phase);
            }
            cell.Draw((x - ox) * 4, (y - oy) * 4);
        }
    if (const Picture* cursor = g.minimapCursorPicture; cursor && cursor->data) cursor->DrawKeyed(63);
    char label[kTextSlotSize + 8];
    std::snprintf(label, sizeof label, "%s%d", gTexts[17].data(), g.viewLevel);
    SetTextColours(255, 255, 255, 90, 90, 90);
    DrawText(0, 0, label);
    for (int i = 0; i < kMinimapButtonCount; ++i) gBattleControls.At(kMinimapButtonsFirst + i).Draw();
}
