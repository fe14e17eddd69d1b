/*
 * Draws the isometric battle map with its units, shots and effects, and holds the arithmetic that
 * ties scroll position, map tiles and screen pixels together. DrawBattleView paints a frame: the
 * map cells first, then the scroll border, the HUD and its extras, and last the dimming under
 * other screens. DrawMapCells walks the cells from the lowest level up and stores each one's tile,
 * unit, shade and screen position in the renderer's members. The cell drawing methods read those
 * members instead of taking arguments, so they give sensible results only from inside that walk.
 * The GameObject methods set the scroll, view level and cursor marks that the walk then reads.
 */
#include "battleui/battle_view.h"

#include <algorithm>
#include <cmath>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "battleui/screen_state.h"
#include "battleui/unit_sprite_tables.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/tile_part.h"

namespace {

constexpr int32_t kCellWidth = 32;
constexpr int32_t kCellHeight = 40;
// One level up is 24 pixels higher on the screen, which is three of the 8-pixel rows that
// DrawMapCells steps through.
constexpr int32_t kLevelRise = 24;
constexpr int32_t kMinimisedHudTop = 303;
constexpr int32_t kBorderRed = 0;
constexpr int32_t kBorderGreen = 172;
constexpr int32_t kBorderBlue = 184;
constexpr int32_t kBorderAlpha = 150;
constexpr int32_t kZoneAlpha = 128;
constexpr int32_t kDimAlpha = 128;
constexpr int32_t kBlankShade = 0;
constexpr int32_t kUnshaded = 0;
constexpr int32_t kDarknessShade = 7;

// Cursor frames.
constexpr int32_t kCursorOtherLevelBack = 2;
constexpr int32_t kCursorOtherLevelFront = 5;
constexpr int32_t kCursorFrontBase = 3;
constexpr int32_t kCursorTarget = 6;
constexpr int32_t kCursorTargetUnit = 7;
constexpr int32_t kCursorThrowOverlay = 15;
constexpr int32_t kCursorWaypointOverlay = 13;
constexpr int32_t kCursorUnitOverlay = 11;
constexpr int32_t kDarknessFront = 17;
constexpr int32_t kDarknessBack = 18;
constexpr int32_t kWaypointGlyph = 49;

// Map action modes as the cursor shows them.
constexpr uint8_t kModeSelect = 0;
constexpr uint8_t kModeThrow = 1;
constexpr uint8_t kModeFire = 2;
constexpr uint8_t kModeWaypoints = 3;
constexpr uint8_t kModeTargetUnit = 4;

constexpr int32_t kFloorMarkFrame = 7;   // "bullets": something lies here
constexpr int32_t kSmokeBurning = 8;
constexpr int32_t kSmokeImpact = 16;
constexpr int32_t kSmokeCloseAction = 56;
// First smoke frame for each fire stage, indexed by Tile::FireStage. DrawFireAndSmoke leaves
// before the lookup at stage 0, and a stage must stay below 8, the table's length.
constexpr std::array<int32_t, 8> kSmokeFirst = {0, 8, 12, 16, 0, 4, 0, 0};
constexpr int32_t kFlashFrames = 8;
constexpr int32_t kSlidingDoorOpen = 7;

GameObject& G() { return gGame; }

int32_t Named(int32_t slot) { return gSpriteBank.namedFirstFrames[static_cast<size_t>(slot)]; }

void DrawSprite(int32_t x, int32_t y, int32_t namedSlot, int32_t frame, int32_t shade) {
    // Frames count from the start of the named set. A negative frame means nothing to draw and
    // must not reach the bank, where it would pick a frame of the set before.
    if (frame < 0) return;
    gSpriteBank.DrawFrame(x, y, Named(namedSlot) + frame, shade);
}

// At least the ground level is drawn, whatever viewLevel holds. The topmost level drawn is this
// value minus one, which is how the cursor code finds the level in view.
int32_t ViewLevels() { return std::clamp<int32_t>(G().viewLevel, 1, kMapLevels); }

bool QueueRunning() { return gActionQueue && gActionQueue->running; }

// A unit the cursor shows as a target: in play and seen now, or the player's.
bool ShownUnitOn(const Tile& t) {
    return t.HasActiveUnit() && (t.IsVisibleNow() || t.occupant->IsPlayerSide());
}

// Gives the tile's place in the waypoint list, or -1. A tile listed twice gets its earlier place.
int32_t WaypointIndex(const Tile* t) {
    const int32_t count = std::clamp<int32_t>(G().waypointCount, 0, kMaxWaypoints);
    for (int32_t i = 0; i < count; ++i)
        if (G().waypoints[static_cast<size_t>(i)] == t) return i;
    return -1;
}

// A large unit covers two by two tiles, and its own tile is the corner with the smallest x and y.
// Seeing one of the four is enough to show the whole unit.
bool LargeUnitVisible(const Unit& u) {
    if (!u.tile) return false;
    for (int32_t dy = 0; dy < 2; ++dy)
        for (int32_t dx = 0; dx < 2; ++dx)
            if (const Tile* t = G().TileAt(u.tile->x + dx, u.tile->y + dy, u.tile->level))
                if (t->IsVisibleNow()) return true;
    return false;
}

int32_t LargeUnitHeight(const Unit& u) {
    // Offsets are added to screen y, so the most negative one stands highest. All four quarters
    // use this one value, which keeps the unit in one piece over uneven content. The caller must
    // have checked u.tile.
    int32_t lowest = 0;
    for (int32_t dy = 0; dy < 2; ++dy)
        for (int32_t dx = 0; dx < 2; ++dx)
            if (const Tile* t = G().TileAt(u.tile->x + dx, u.tile->y + dy, u.tile->level))
                if (const TilePart* c = t->Content()) lowest = std::min<int32_t>(lowest, c->heightOffset);
    return lowest;
}

// The item type of a battle item, or null.
const ItemType* TypeOf(const BattleItem* item) { return item ? item->itemType : nullptr; }

// The stun rod and the psi amplifier count as two-handed whatever their type record says.
bool HeldWithBothHands(const BattleItem* item) {
    const ItemType* t = TypeOf(item);
    if (!t) return false;
    return t->twoHanded == 1 || t->itemNumber == kItemStunRod || t->itemNumber == kItemPsiAmplifier;
}

// The item that makes the unit armed, or null.
const BattleItem* ArmedItem(const Unit& u) {
    if (u.HasFlag(kUnitFiring)) {
        // Firing a one-handed action item leaves the unit unarmed.
        const BattleItem* action = G().actionItem;
        if (action && (action == u.handA || action == u.handB) && !HeldWithBothHands(action)) return nullptr;
    }
    // Hand A wins when both hands hold a two-handed item. A one-handed item never makes the unit
    // armed, so DrawSmallUnit has to look for it separately.
    if (HeldWithBothHands(u.handA)) return u.handA;
    if (HeldWithBothHands(u.handB)) return u.handB;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------- projection --

int32_t GameObject::ViewOriginX(int32_t x, int32_t y) const { return x + y - 5 * mapWidth; }

// With a map 5 wide and 5 long, scroll (10, 20) gives origin x 10 + 20 - 25 = 5 and origin y 25 +
// 20 - 10 - 1 = 34.
int32_t GameObject::ViewOriginY(int32_t x, int32_t y) const { return 5 * mapLength + y - x - 1; }

int32_t GameObject::ScrollYForOrigin(int32_t ox, int32_t oy) const {
    // Adding the two origin formulas cancels the scroll x and leaves twice the scroll y. For
    // origin (5, 34) on a 5 by 5 map that is (5 + 34 + 1 + 25 - 25) / 2 = 20.
    return (ox + oy + 1 + 5 * mapWidth - 5 * mapLength) / 2;
}

int32_t GameObject::ScrollXForOrigin(int32_t ox, int32_t oy) const {
    // Solves ViewOriginX for x once the scroll y is known: 5 + 25 - 20 = 10 in the same example.
    return ox + 5 * mapWidth - ScrollYForOrigin(ox, oy);
}

void GameObject::ScreenToTileOffset(int32_t x, int32_t y, bool levelCorrection) {
    // Higher levels are drawn further up, so the point is moved down by the rise of the level in
    // view before it is matched to ground tiles. At view level 2 it moves 48 - 20 = 28 pixels.
    if (levelCorrection) y = y + kLevelRise * viewLevel - 20;
    const int32_t dx = (x + 2 * y + 16) / 32;
    const int32_t v = x / 2 - y;
    // Integer division cuts towards zero, so 8 is added on the side of v's sign to round to the
    // nearest tile. Point (120, 100) gives dx = 336 / 32 = 10, v = -40 and dy = -(-48 / 16) = 3.
    const int32_t dy = -((v + (v <= 0 ? -8 : 8)) / 16);
    tileOffsetX = static_cast<int8_t>(dx);
    tileOffsetY = static_cast<int8_t>(dy);
}

void GameObject::CentreViewOnTile(const Tile* tile) {
    if (!tile) return;
    // The offset is taken without level correction, so a tile on level 2 lands 48 pixels above the
    // place of the ground tile under it.
    ScreenToTileOffset(viewWidth / 2, viewHeight / 2, false);
    // Exact for one parity of the wanted origin only: the scroll pair moves
    // the origin on a lattice.
    const int32_t ox = tile->x - tileOffsetX;
    const int32_t oy = tile->y - tileOffsetY;
    // The scroll x is derived from the rounded scroll y, so origin x comes out exact and a parity
    // mismatch shows as one tile in origin y.
    scrollY = ScrollYForOrigin(ox, oy);
    scrollX = ox + 5 * mapWidth - scrollY;
    // viewLevel counts from 1 while tile levels count from 0.
    SetViewLevel(tile->level + 1);
}

void GameObject::SetViewLevel(int32_t level) { viewLevel = static_cast<int8_t>(level); }

void GameObject::SetViewMode(uint8_t mode) {
    if (mode == viewMode) return;
    viewMode = mode;
    // Outside a battle the mode is remembered but the view's size is left alone.
    if (!battleActive) return;
    viewWidth = kViewWidth;
    viewHeight = kViewHeight;
    spanX = kViewColumns;
    // Higher view levels need extra rows at the bottom: level 2 adds 48 / 16 = 3 and level 3 adds
    // 72 / 16 = 4, rounded down.
    spanY = static_cast<uint8_t>(kViewRowsBase + (kLevelRise * viewLevel) / 16);
}

void GameObject::MoveCursorTo(int32_t x, int32_t y) {
    const bool inside = x >= 0 && y >= 0 && x < MapColumns() && y < MapRows();
    // During the alien turn a move to a map tile is ignored, but a position off the map still gets
    // through and takes the cursor away.
    if (AlienTurnRunning() && inside) return;
    // Clears a two by two block on each level even if the cursor covered one tile, because the
    // selection or mode may have changed since the marks were set.
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t dy = 0; dy < 2; ++dy)
            for (int32_t dx = 0; dx < 2; ++dx)
                if (Tile* t = TileAt(cursorX + dx, cursorY + dy, level)) t->SetCursorMark(false);
    // Off the map the marks are gone but cursorX and cursorY keep the last tile.
    if (!inside) return;
    cursorX = x;
    cursorY = y;
    const bool block = selectedUnit && selectedUnit->IsLarge() && mapActionMode == kModeSelect;
    // Marks go on each level of the column, so the cursor can also be drawn on the levels below
    // the one in view.
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t dy = 0; dy < (block ? 2 : 1); ++dy)
            for (int32_t dx = 0; dx < (block ? 2 : 1); ++dx)
                if (Tile* t = TileAt(x + dx, y + dy, level)) t->SetCursorMark(true);
}

void CentreOnSelectedUnit() {
    GameObject& g = gGame;
    // The sound waits for battleReady, so centring while the battle is still being set up is
    // quiet.
    if (g.battleReady) PlaySoundEffect(17);
    if (g.selectedUnit) g.CentreViewOnTile(g.selectedUnit->tile);
}

SubTileOffset ProjectSubTile(int32_t vx, int32_t vy, int32_t vz) {
    // A tile is 16 by 16 by 12 steps. Adding the size before the second remainder keeps negative
    // values in range: -3 becomes 13, not -3.
    const double px = ((vx % 16) + 16) % 16;
    const double py = ((vy % 16) + 16) % 16;
    const double pz = ((vz % 12) + 12) % 12;
    // Evaluated left to right in doubles, as the view always has: the
    // integer shortcut px - py is a pixel off at some points.
    const double sx = px * std::sin(gIsoAngle) * gIsoScale - py * std::sin(gIsoAngle) * gIsoScale;
    // Each step up in z lifts the point two pixels, so the 12 steps of a level match the 24-pixel
    // rise between levels.
    const double sy = (px + py) * std::cos(gIsoAngle) * gIsoScale + 40 - 16 - 2 * pz - 20 - 8;
    return {static_cast<int32_t>(sx), static_cast<int32_t>(sy)};
}

// ------------------------------------------------------------- drawing --

void FrameRenderer::DrawBlankGround() { DrawSprite(screenX, screenY, kFirstBlanks, 0, kBlankShade); }

void FrameRenderer::DrawFloorPart() {
    if (const TilePart* p = tile->Floor())
        gSpriteBank.DrawTilePart(screenX, screenY - p->drawYOffset, p, G().animationPhase, shade);
}

void FrameRenderer::DrawContentPart() {
    if (const TilePart* p = tile->Content())
        gSpriteBank.DrawTilePart(screenX, screenY - p->drawYOffset, p, G().animationPhase, shade);
}

void FrameRenderer::DrawWall(int32_t slot) {
    const TilePart* p = tile->Part(slot);
    if (!p) return;
    int32_t frame = G().animationPhase;
    // A sliding door does not follow the map's animation. The opening flag is tested before the
    // open one, so a door with both still plays its movement from actionFrame.
    if (p->IsSlidingDoor()) {
        if (tile->flags & kTileDoorOpening) frame = G().actionFrame;
        else if (tile->flags & kTileDoorOpen) frame = kSlidingDoorOpen;
        else frame = 0;
    }
    gSpriteBank.DrawTilePart(screenX, screenY, p, frame, shade);
}

void FrameRenderer::DrawCursorBack() {
    const bool waypoint = (tile->flags & kTileWaypoint) != 0;
    if (QueueRunning() || !((tile->marks & kCursorMark) || waypoint)) return;
    const GameObject& g = G();
    const int32_t phase = g.animationPhase;
    const bool shown = ShownUnitOn(*tile);
    cursorOverlayFrame = -1;
    // A waypoint tile gets the full cursor on whichever level it lies, while a plain cursor mark
    // below the level in view gets the dull frame.
    if (level == ViewLevels() - 1 || waypoint) {
        if (g.mapActionMode == kModeFire) {
            // Phases 0 to 7 give frames 7 to 10 here over a shown unit, and frames 0 and 1 in the
            // plain modes.
            cursorFrame = shown ? kCursorTargetUnit + phase / 2 : kCursorTarget;
        } else if (g.mapActionMode == kModeWaypoints && waypoint) {
            cursorFrame = kCursorTargetUnit;
            const int32_t index = WaypointIndex(tile);
            // The first waypoint shows glyph 49, the next 50, and so on in the order of the list.
            if (index >= 0) cursorOverlayFrame = kWaypointGlyph + index;
        } else {
            cursorFrame = shown ? phase / 4 : 0;
        }
    } else {
        cursorFrame = kCursorOtherLevelBack;
    }
    DrawSprite(screenX, screenY, kFirstCursor, cursorFrame, kUnshaded);
    if (cursorOverlayFrame >= 0) DrawSprite(screenX + 13, screenY + 26, kFirstFont, cursorOverlayFrame, kUnshaded);
}

void FrameRenderer::DrawCursorFront() {
    // A tile that is only a waypoint has no front half; this needs the cursor mark itself.
    if (QueueRunning() || !(tile->marks & kCursorMark)) return;
    const GameObject& g = G();
    const int32_t phase = g.animationPhase;
    const bool shown = ShownUnitOn(*tile);
    cursorOverlayFrame = -1;
    if (level == ViewLevels() - 1) {
        cursorFrame = shown ? kCursorFrontBase + phase / 4 : kCursorFrontBase;
        switch (g.mapActionMode) {
            case kModeThrow: cursorOverlayFrame = kCursorThrowOverlay + phase / 4; break;
            case kModeFire: cursorFrame = shown ? kCursorTargetUnit + phase / 2 : kCursorTarget; break;
            case kModeWaypoints: cursorOverlayFrame = kCursorWaypointOverlay + phase / 4; break;
            case kModeTargetUnit: cursorOverlayFrame = kCursorUnitOverlay + phase / 4; break;
            default: break;
        }
    } else {
        cursorFrame = kCursorOtherLevelFront;
    }
    DrawSprite(screenX, screenY, kFirstCursor, cursorFrame, kUnshaded);
    if (cursorOverlayFrame >= 0) DrawSprite(screenX, screenY, kFirstCursor, cursorOverlayFrame, kUnshaded);
}

// Draws a mark if the pile holds an item that is not hidden, and then the picture of the first
// item alone. Both sit on top of the tile's content. The guard count bounds the walk, so links
// that formed a loop could not hang the frame.
void FrameRenderer::DrawFloorItems() {
    const BattleItem* first = tile->firstItem;
    if (!first) return;
    const int32_t y = screenY + contentHeight;
    bool marked = false;
    int32_t guard = 0;
    for (const BattleItem* i = first; i && guard <= kMaxBattleItems; i = i->next, ++guard)
        if (i->Type().itemKind != kItemKindHidden) {
            marked = true;
            break;
        }
    if (marked) DrawSprite(screenX, y, kFirstBullets, kFloorMarkFrame, shade);
    floorSprite = first->Type().floorSprite;
    // Floor sprites count from 1, with 0 for an item that has no picture.
    if (floorSprite != 0) DrawSprite(screenX, y, kFirstFloorob, floorSprite - 1, shade);
}

// Builds the unit from layers in the order the table gives for its facing and for being armed or
// not, so that nearer parts cover farther ones. Each body layer looks up an animation record by
// type and pose, and the hand item is slotted in between where the order says.
void FrameRenderer::DrawSmallUnit(const Unit& u, int32_t shadeUsed) {
    const GameObject& g = G();
    const int32_t type = u.unitType;
    const int32_t slot = SpriteBank::GetUnitSetSlot(type);
    if (slot < 0 || slot >= kNamedFirstFrames) return;
    const BattleItem* armedItem = ArmedItem(u);
    const int32_t armed = armedItem ? 1 : 0;
    const bool walking = u.HasFlag(kUnitWalking);
    const bool kneeling = u.HasFlag(kUnitKneeling);
    const int32_t counter = walking ? g.animationPhase : g.actionFrame;
    const int32_t bob = walking && !u.HasFlag(kUnitAirborne)
                            ? gUnitBob[static_cast<size_t>(type)][static_cast<size_t>(g.actionFrame & 7)]
                            : 0;
    const int32_t x = screenX + u.drawOffsetX;
    const int32_t y = screenY + u.drawOffsetY + u.verticalOffset + bob + contentHeight;
    const auto& order = gUnitLayerOrder[static_cast<size_t>(armed)][u.facing];
    for (uint8_t kind : order) {
        if (kind == kLayerNone) continue;
        if (kind == kLayerHandItem) {
            // Poses outside this range show no item in the hand.
            if (u.pose < kPoseOneHandOffset || u.pose >= kPoseDown) continue;
            const bool firing = u.HasFlag(kUnitFiring);
            // While firing, the item in use is shown. Otherwise the two-handed item comes first,
            // then hand A, then hand B.
            const BattleItem* item = firing ? g.actionItem : armedItem ? armedItem : u.handA ? u.handA : u.handB;
            const ItemType* t = TypeOf(item);
            if (!t) continue;
            int32_t facing = u.facing;
            int32_t hx = 0;
            int32_t hy = gHandItemHeight[static_cast<size_t>(type)];
            if (firing) {
                // A two-handed item is turned two of the eight facings while firing, wrapping
                // round: facing 7 becomes 1.
                if (armed) facing = (facing + 2) % 8;
                hx += gHandFiringOffset[u.facing][0];
                hy += gHandFiringOffset[u.facing][1];
            }
            DrawSprite(x + hx, y + hy, kFirstHandob, t->handSprite + facing, shadeUsed);
            continue;
        }
        const size_t row = static_cast<size_t>(gUnitPartRowBase[static_cast<size_t>(type)]) + u.pose;
        if (row >= gUnitPartRows.size()) continue;
        int32_t pose = u.pose;
        int32_t record = gUnitPartRows[row][kind];
        // Firing without a two-handed item, the arms are those of pose 6.
        if (kind == 3 && !armed && pose >= kPoseFiringKneeling && pose <= kPoseFiringAirborne) {
            pose = 6;
            record = gUnitPartRows[static_cast<size_t>(gUnitPartRowBase[static_cast<size_t>(type)]) + 6][kind];
        }
        // Records count from 1, and 0 means the pose has no such layer. The step to the female
        // record comes before the range check, so the check covers it as well.
        if (record == 0) continue;
        if (kind == 1 && u.female && type <= kLastSoldierType) ++record;
        if (record > static_cast<int32_t>(gUnitAnimationRecords.size())) continue;
        const UnitAnimationRecord& a = gUnitAnimationRecords[static_cast<size_t>(record - 1)];
        // Each facing has its own run of frames, and the counter's eight steps are spread over the
        // count: with 4 frames, counter 5 gives 2.5, cut to frame 2.
        const int32_t frame = a.first + u.facing * a.perFacing + static_cast<int32_t>(counter * 0.125 * a.count);
        // Kneeling has no frames of its own in a one-frame record, so those layers drop 4 pixels
        // instead, except layer 2.
        const int32_t lower = (a.count == 1 && kneeling && kind != 2) ? 4 : 0;
        DrawSprite(x, y + lower, slot, frame, shadeUsed);
    }
}

// Draws the part of a large unit that belongs to the current tile. The walk calls this once for
// each of the four tiles, which lets walls and items between them cover or be covered correctly.
void FrameRenderer::DrawLargeUnit(const Unit& u, int32_t shadeUsed) {
    const GameObject& g = G();
    const int32_t type = u.unitType;
    const int32_t slot = SpriteBank::GetUnitSetSlot(type);
    if (slot < 0 || slot >= kNamedFirstFrames || !u.tile) return;
    const int32_t dx = mapX - u.tile->x;
    const int32_t dy = mapY - u.tile->y;
    if (dx < 0 || dx > 1 || dy < 0 || dy > 1) return;
    // Rows follow dx + 2 * dy: the tile one step along x draws quarters 1 and 5. The last tile
    // also draws entry 8, and -1 marks an unused place.
    static constexpr int32_t kQuarters[4][3] = {{0, 4, -1}, {1, 5, -1}, {2, 6, -1}, {3, 7, 8}};
    // Lying down wins over walking if both hold.
    const int32_t motion = u.pose == kPoseDown ? 2 : u.HasFlag(kUnitWalking) ? 1 : 0;
    const bool machine = type == kUnitXFang || type == kUnitXTrod;
    const int32_t counter = machine ? g.actionFrame : g.animationPhase;
    const int32_t x = screenX + u.drawOffsetX;
    const int32_t y = screenY + u.drawOffsetY + u.verticalOffset + LargeUnitHeight(u);
    for (int32_t q : kQuarters[dx + 2 * dy]) {
        if (q < 0) continue;
        const int32_t record =
            gLargeUnitQuarters[static_cast<size_t>(type)][static_cast<size_t>(motion)][static_cast<size_t>(q)];
        if (record == 0 || record > static_cast<int32_t>(gUnitAnimationRecords.size())) continue;
        const UnitAnimationRecord& a = gUnitAnimationRecords[static_cast<size_t>(record - 1)];
        const int32_t frame = a.first + u.facing * a.perFacing + static_cast<int32_t>(counter * 0.125 * a.count);
        DrawSprite(x, y - (q == 8 ? 4 : 0), slot, frame, shadeUsed);
    }
}

void FrameRenderer::DrawUnitMarker(const Unit& u, int32_t bob) {
    const Picture* marker = G().unitMarkerPicture;
    if (!marker || !marker->data) return;
    int32_t y = screenY + contentHeight + bob - marker->height;
    if (u.IsLarge()) {
        // Without this test the marker would appear on each of the four tiles.
        if (u.tile != tile) return;
        y += 8;
    }
    DrawImageKeyed(screenX + (kCellWidth - marker->width) / 2, y, marker->GetImage(), marker->paletteSlot, 255);
}

void FrameRenderer::DrawCellUnit() {
    if (!unit) return;
    const Unit& u = *unit;
    // Past the tables there is nothing to draw the unit with.
    if (u.unitType >= kUnitTypeCount || u.pose >= kPoseCount || u.facing >= 8) return;
    const bool large = u.IsLarge();
    // A large unit shows in full when one of its tiles is seen; a small one needs its own tile
    // seen now.
    if (large ? !LargeUnitVisible(u) : !tile->IsVisibleNow()) return;
    // The player's units are drawn at full brightness even on dark tiles, so they can be found at
    // night.
    const int32_t shadeUsed = u.IsPlayerSide() ? kUnshaded : shade;
    // Marks an enemy that is seen but stands in the dark. Shade 255, used for tiles not yet known,
    // counts as dark only at night.
    const bool darkness = !u.IsPlayerSide() && shade > kDarknessShade && tile->IsVisibleNow() &&
                          (G().night || shade != 255);
    const int32_t px = screenX + u.drawOffsetX;
    const int32_t py = screenY + u.drawOffsetY + u.verticalOffset + contentHeight;
    // The two darkness frames go behind and in front of the unit, so it appears to stand inside
    // them.
    if (darkness) DrawSprite(px, py, kFirstCursor, kDarknessBack, kUnshaded);
    if (large) DrawLargeUnit(u, shadeUsed);
    else DrawSmallUnit(u, shadeUsed);
    if (darkness) DrawSprite(px, py, kFirstCursor, kDarknessFront, kUnshaded);
    if (&u == G().selectedUnit && !QueueRunning() && !u.HasFlag(kUnitWalking))
        DrawUnitMarker(u, gMarkerBob[G().animationPhase & 7]);
}

void FrameRenderer::DrawProjectiles() {
    // Tiles without the trail flag are skipped, so whoever moves a shot or throw must flag the
    // tiles it passes or nothing shows there.
    if (!(tile->flags & kTileTrail)) return;
    const GameObject& g = G();
    if (gActionQueue && gActionQueue->closeActionRunning && unit)
        DrawSprite(screenX + unit->drawOffsetX, screenY + unit->drawOffsetY + contentHeight, kFirstSmoke,
                   kSmokeCloseAction + gActionQueue->effectCounter % 4, shade);
    auto inThisTile = [this](double vx, double vy, double vz) {
        // Parked points (-1000) and anything off the map, NaN too, are in no tile.
        constexpr double kSide = 16.0 * kMapMaxTiles;
        constexpr double kHeight = 12.0 * kMapLevels;
        // Written as a negated range test because comparisons with NaN are false. It must come
        // before the casts: a value too large for an int has no defined conversion, and -0.5 would
        // be cut to 0 and land in tile 0. After it, x 37 falls in tile 37 / 16 = 2.
        if (!(vx >= 0 && vx < kSide && vy >= 0 && vy < kSide && vz >= 0 && vz < kHeight)) return false;
        return static_cast<int32_t>(vx) / 16 == mapX && static_cast<int32_t>(vy) / 16 == mapY &&
               static_cast<int32_t>(vz) / 12 == level;
    };
    if (g.shotInProgress) {
        // Clamped because it indexes the offset table; the style values themselves are read by
        // trail point.
        const size_t style = static_cast<size_t>(std::clamp<int32_t>(g.shotStyle, 0, 5));
        for (size_t k = 0; k < kShotTrailPoints; ++k) {
            // Frames count from 1 here, and 0 or less leaves that trail point out.
            const int32_t f = g.shotStyleValues[k];
            if (f <= 0 || !inThisTile(g.trailX[k], g.trailY[k], g.trailZ[k])) continue;
            const SubTileOffset o = ProjectSubTile(static_cast<int32_t>(g.trailX[k]), static_cast<int32_t>(g.trailY[k]),
                                                   static_cast<int32_t>(g.trailZ[k]));
            projectileX = o.x;
            projectileY = o.y;
            DrawSprite(screenX + o.x + gProjectileOffset[style][k], screenY + o.y + gProjectileOffset[style][k],
                       kFirstBullets, f - 1, shade);
        }
    }
    // A thrown item uses trail point 0 as its position and is drawn with its floor picture.
    if (g.throwInFlight && g.thrownItem && inThisTile(g.trailX[0], g.trailY[0], g.trailZ[0])) {
        const SubTileOffset o =
            ProjectSubTile(static_cast<int32_t>(g.trailX[0]), static_cast<int32_t>(g.trailY[0]), static_cast<int32_t>(g.trailZ[0]));
        projectileX = o.x;
        projectileY = o.y;
        const int32_t n = g.thrownItem->Type().floorSprite;
        if (n > 0) DrawSprite(screenX + o.x, screenY + o.y, kFirstFloorob, n - 1, shade);
    }
}

void FrameRenderer::DrawImpact() {
    const GameObject& g = G();
    const int32_t kind = g.shotStyleValues[10];
    if (!g.impactShown || kind <= 0) return;
    if (mapX != g.impactTileX || mapY != g.impactTileY || level != g.impactTileLevel) return;
    // The wait counter doubles as the animation clock: values 1 to 10 show frames 0 to 9, and
    // outside them nothing is drawn.
    const int32_t frame = g.afterShotWait - 1;
    if (frame < 0 || frame > 9) return;
    const SubTileOffset o = ProjectSubTile(g.endVoxelX, g.endVoxelY, g.endVoxelZ);
    // Each kind has ten frames in a row, so kind 1 uses smoke frames 26 to 35.
    DrawSprite(screenX + o.x, screenY + o.y + 15, kFirstSmoke, kSmokeImpact + 10 * kind + frame, 1);
}

void FrameRenderer::DrawFireAndSmoke() {
    const int32_t s = tile->FireStage();
    if (s <= 0) return;
    const int32_t half = G().animationPhase / 2;
    // Stage 2 starts at frame 12, and phases 0 to 7 play frames 12 to 15. A burning tile gets the
    // flames, frames 8 to 11, drawn over its smoke.
    DrawSprite(screenX, screenY, kFirstSmoke, kSmokeFirst[static_cast<size_t>(s)] + half, shade);
    if (tile->IsBurning()) DrawSprite(screenX, screenY, kFirstSmoke, kSmokeBurning + half, shade);
}

void FrameRenderer::DrawExplosionFlash() {
    if (!gActionQueue || !gActionQueue->explosionAnimation) return;
    const int32_t f = tile->FlashTicks();
    if (f < 1 || f > kFlashFrames) return;
    // The ticks run against the frames: 8 ticks show frame 0 and 1 tick shows frame 7.
    DrawSprite(screenX - 48, screenY - 12, kFirstExpl, kFlashFrames - f, kUnshaded);
}

void FrameRenderer::DrawScrollBorder() {
    const GameObject& g = G();
    if (g.battleOver || !g.showborder || !g.hudShown || AlienTurnRunning()) return;
    // The border ends where the HUD begins. With the HUD minimised H is 303, so T is 101 and B is
    // 202, and the side strips split into three equal parts.
    const int32_t H = g.hudMinimised ? kMinimisedHudTop : kBackBufferHeight - HudPanelHeight();
    const int32_t T = H / 3;
    const int32_t B = H - T;
    struct Rect {
        int32_t x, y, w, h;
    };
    const Rect lines[] = {
        {15, 15, 210, 1}, {15, 15, 1, H - 30}, {15, H - 15, 211, 1}, {225, 15, 1, H - 30}, {80, 0, 1, 15},
        {0, T, 15, 1},    {160, 0, 1, 15},     {225, T, 15, 1},      {225, B, 15, 1},      {160, H - 15, 1, 15},
        {80, H - 15, 1, 15}, {0, B, 15, 1},    {0, H, 240, 1},
    };
    for (const Rect& r : lines) BlendRectRgb(r.x, r.y, r.w, r.h, kBorderRed, kBorderGreen, kBorderBlue, kBorderAlpha);
    const bool left = g.scrollZones[0], right = g.scrollZones[1], up = g.scrollZones[2], down = g.scrollZones[3];
    auto zone = [](const Rect& r) { BlendRectRgb(r.x, r.y, r.w, r.h, kBorderRed, kBorderGreen, kBorderBlue, kZoneAlpha); };
    // Corners are tested before single sides, or a diagonal would light one edge strip instead of
    // the corner. Each corner is two rectangles that meet without overlapping, since blending
    // twice would darken the shared part.
    if (down && left) {
        zone({0, B, 15, T - 15});
        zone({0, H - 15, 80, 15});
    } else if (down && right) {
        zone({225, B, 15, T - 15});
        zone({160, H - 15, 80, 15});
    } else if (down) {
        zone({80, H - 15, 80, 15});
    } else if (up && left) {
        zone({0, 15, 15, T - 14});
        zone({0, 0, 80, 15});
    } else if (up && right) {
        zone({225, 15, 15, T - 14});
        zone({160, 0, 80, 15});
    } else if (up) {
        zone({80, 0, 80, 15});
    } else if (left) {
        zone({0, T, 15, B - T});
    } else if (right) {
        zone({225, T, 15, B - T});
    }
}

void FrameRenderer::DrawBattleView() {
    GameObject& g = G();
    // Under a picture that will hide all of it, the map costs a frame's
    // worth of sprites for nothing; everything after it still runs, for
    // what it sets besides pixels.
    if (!mapHidden) DrawMapCells();
    DrawScrollBorder();
    DrawHud();
    if (g.selectedUnit && g.selectedUnit->IsPlayerSide()) DrawEnemyTabs();
    DrawMessageLog();
    DrawLaunchButton();
    // Comes last so that the map and the HUD are dimmed together behind the open screen. The
    // debriefing is left undimmed.
    if (g.screenState != kMapView && g.screenState != kDebriefing)
        BlendRectRgb(0, 0, kBackBufferWidth, kBackBufferHeight, 55, 55, 140, kDimAlpha);
}

void FrameRenderer::DrawMapCells() {
    GameObject& g = G();
    originX = g.ViewOriginX(g.scrollX, g.scrollY);
    originY = g.ViewOriginY(g.scrollX, g.scrollY);
    const int32_t levels = ViewLevels();
    for (int32_t L = 0; L < levels; ++L) {
        level = L;
        // The first pass lays the level's floors and the second draws what stands on them, so the
        // floor of a nearer cell cannot cut off a unit in the cell behind it.
        for (int32_t pass = 0; pass < 2; ++pass) {
            for (int32_t r = 0; r < g.spanY; ++r) {
                // Rows are 8 pixels apart, and each level is shifted up by three rows, or 24
                // pixels.
                const int32_t y = 8 * (r - 3 * L - 4);
                if (y + kCellHeight <= 0) continue;
                // Nothing of a cell this far down reaches the screen.
                if (y >= kBackBufferHeight + 128) break;
                row = r;
                screenY = y;
                for (int32_t c = 0; c < g.spanX; ++c) {
                    column = c;
                    // Odd rows are shifted half a cell to the left, which makes the diamonds
                    // interlock.
                    screenX = (r & 1) ? kCellWidth * c - 32 : kCellWidth * c - 16;
                    mapX = originX + c + r / 2;
                    // Going right raises map x and lowers map y; going down two rows raises both.
                    // Row 3, column 2 is the tile at origin x + 3, origin y + 0.
                    mapY = originY + r / 2 - c + (r & 1);
                    tile = g.TileAt(mapX, mapY, L);
                    offMap = tile ? 0 : 1;
                    if (!tile) {
                        // Off the map, blank ground is drawn on the lowest level alone, as on
                        // higher ones it would cover the map below.
                        if (L == 0) DrawBlankGround();
                        continue;
                    }
                    unit = tile->occupant;
                    const TilePart* content = tile->Content();
                    contentHeight = content ? content->heightOffset : 0;
                    // Unknown tiles take the darkest value, 255, and burning tiles light
                    // themselves with 0. The known test comes first, so an unseen fire does not
                    // give itself away by brightness.
                    shade = !tile->IsKnown() ? 255 : tile->IsBurning() ? 0 : tile->light;
                    if (pass == 0) {
                        DrawFloorPart();
                        continue;
                    }
                    // The cell is painted from back to front. The back of the cursor goes before
                    // the walls and the unit, and its front after them, so the cursor box encloses
                    // what stands in the tile.
                    DrawCursorBack();
                    DrawWall(kSlotWestWall);
                    DrawWall(kSlotNorthWall);
                    DrawContentPart();
                    DrawFloorItems();
                    DrawCellUnit();
                    DrawProjectiles();
                    DrawImpact();
                    DrawFireAndSmoke();
                    DrawCursorFront();
                    DrawExplosionFlash();
                }
            }
        }
    }
}
