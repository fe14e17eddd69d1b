/*
 * Turns pen touches, keys and a steady tick into battle actions. Each handler first passes its
 * input to the strategy layer when gStrategyMode is set, if it has a use for it there, and then
 * chooses by gScreenState. A pen press mostly just marks buttons or places the cursor, and letting
 * go makes the buttons fire. The pen, the keys and the tick share gGame: a touch leaves scroll
 * zones and counters there, and TickBattleInput turns them into the same calls that the keys make.
 * ActAtCursor acts on the tile where the cursor already stands, so the cursor must be moved first.
 */
#include "battleui/battle_controls.h"

#include <algorithm>

#include "battle/action_queue.h"
#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/inventory_moves.h"
#include "battle/item_type.h"
#include "battle/path_search.h"
#include "battle/unit.h"
#include "battleui/action_menu.h"
#include "battleui/battle_menu.h"
#include "battleui/briefing.h"
#include "battleui/options_screen.h"
#include "battleui/hud.h"
#include "battleui/inventory.h"
#include "battleui/screen_state.h"
#include "battleui/side_screens.h"
#include "host/host.h"
#include "platform/game_data.h"
#include "platform/sound.h"
#include "platform/tile_part.h"
#include "shell/ending.h"
#include "shell/start_menu.h"
#include "shell/titles.h"
#include "world/strategy_layer.h"

BattleControls gBattleControls;

namespace {

// Ticks a first tap waits for its second; MapTap sets the window and TickBattleInput counts it
// down to 0.
constexpr int32_t kDoubleTapTicks = 8;
// Ticks of penHoldCounter, counted from 0 at the first contact, after which a still pen acts as a
// long press.
constexpr int32_t kLongPressTicks = 15;
// TickBattleInput counts 1, 2, 3, 4 and starts again from 0, so a held scroll button repeats on
// every fourth tick.
constexpr int32_t kRepeatTicks = 4;
constexpr int32_t kScrollZoneWidth = 15;
constexpr int32_t kProbeItem = 23;
// Action items whose waypoints have their tile marks taken off when CancelMapAction runs.
constexpr int32_t kGuidedLauncherItems[] = {13, 35};
constexpr int32_t kTextNotEnoughTimeUnits = 1;
constexpr int32_t kTextNoTarget = 7;
constexpr int32_t kTextTargetTooLarge = 47;
// A content part this much higher than its floor lets the unit on the tile
// below be picked from the tile above it.
constexpr int32_t kTallContentOffset = -24;

// The four HUD buttons that stay live while a map action is being aimed.
constexpr int kAimingHudButtons[] = {kHudViewUp, kHudViewDown, kHudCentre, kHudPenMenu};

// Indices into GameObject::scrollZones. Two may be set at once for a diagonal scroll.
enum ScrollZone : int { kZoneLeft = 0, kZoneRight = 1, kZoneUp = 2, kZoneDown = 3 };

GameObject& G() { return gGame; }

Button& At(int index) { return gBattleControls.At(index); }

// Every button of a range sees a pen point; true when one of them was hit.
bool PressRange(int first, int count, int32_t x, int32_t y) {
    bool hit = false;
    // The button is asked before `hit` is looked at. The other way round, the short circuit would
    // keep the buttons after the first hit from seeing the pen.
    for (int i = first; i < first + count; ++i) hit = At(i).HandleStylus(x, y, true, false) || hit;
    return hit;
}

// The pen left the screen: every pressed button of the range fires.
void ReleaseRange(int first, int count) {
    for (int i = first; i < first + count; ++i) At(i).HandleStylus(0, 0, false, false);
}

// As above, but only the first button that fires does.
bool ReleaseRangeUntilFired(int first, int count) {
    // Stops at the first button that fires, so the later ones do not see this release. Use it
    // where one callback may change the state that the other buttons would act on.
    for (int i = first; i < first + count; ++i)
        if (At(i).HandleStylus(0, 0, false, false)) return true;
    return false;
}

// The screens whose buttons simply see the pen touch and let go.
struct ScreenButtons {
    uint16_t state;
    int first;
    int count;
};

// Looked up only from the default branch of the pen switches. A screen that has its own case in
// OnStylusDown and OnStylusUp gains nothing from a row here.
constexpr ScreenButtons kScreenButtons[] = {
    {kScanner, kScannerCloseButton, 1},
    {kBattleMenu, kMenuRowsFirst, kMenuRowCount},
    {kOptions, kOptionButtonsFirst, kOptionButtonCount},
    {kDebriefing, kDebriefingButton, 1},
    {kPenMenu, kPenMenuRowsFirst, kPenMenuRowCount},
    {kDebriefingPage2, kDebriefingPage2Button, 1},
};

// Returns null for a screen without a row, and the pen then does nothing there.
const ScreenButtons* ButtonsOf(uint16_t state) {
    for (const ScreenButtons& b : kScreenButtons)
        if (b.state == state) return &b;
    return nullptr;
}

// The statistics' previous and next buttons work only on the selected unit.
bool StatsBrowsable() { return !gStatsUnit || gStatsUnit == G().selectedUnit; }

// The first button of the group sees the pen whichever unit is shown; the two after it only when
// browsing is possible.
void PressStats(int32_t x, int32_t y) {
    At(kStatsButtonsFirst).HandleStylus(x, y, true, false);
    if (StatsBrowsable()) PressRange(kStatsButtonsFirst + 1, 2, x, y);
}

void ReleaseStats() {
    At(kStatsButtonsFirst).HandleStylus(0, 0, false, false);
    // Tested after the first button has been let go, so it sees whatever that button's callback
    // left behind.
    if (StatsBrowsable()) ReleaseRange(kStatsButtonsFirst + 1, 2);
}

// While an action is being aimed only the four buttons of kAimingHudButtons answer; those numbers
// count from kHudButtonsFirst.
void PressHud(int32_t x, int32_t y) {
    if (G().mapActionMode == kMapModeSelectOrWalk) {
        PressRange(kHudButtonsFirst, kHudButtonCount, x, y);
        return;
    }
    for (int b : kAimingHudButtons) At(kHudButtonsFirst + b).HandleStylus(x, y, true, false);
}

void ReleaseHud() {
    // The mode is read once, before any button fires. A callback that changes it does not alter
    // which buttons still see this release.
    if (G().mapActionMode == kMapModeSelectOrWalk) {
        ReleaseRange(kHudButtonsFirst, kHudButtonCount);
        return;
    }
    for (int b : kAimingHudButtons) At(kHudButtonsFirst + b).HandleStylus(0, 0, false, false);
}

// The chosen action-menu row; a damaged value reads as none.
int32_t ChosenRow() {
    const int32_t row = G().actionMode;
    // The none value itself passes the range test, so callers must still check the row before
    // using it as an index.
    return row >= 0 && row <= kNoActionMode ? row : kNoActionMode;
}

// A row outside the table costs 0, which lets callers pass the none value without reading past the
// array. RowAccuracy follows the same rule.
int32_t RowCost(int32_t row) {
    return row >= 0 && row < kActionRows ? G().actionTuCost[static_cast<size_t>(row)] : 0;
}

int32_t RowAccuracy(int32_t row) {
    return row >= 0 && row < kActionRows ? G().actionAccuracy[static_cast<size_t>(row)] : 0;
}

// Bounds the stored count so that it can serve as a limit for the waypoints array. The stored
// value itself is not corrected.
int32_t WaypointCount() { return std::clamp(G().waypointCount, 0, kMaxWaypoints); }

bool ActionItemIs(int32_t itemNumber) {
    const BattleItem* item = G().actionItem;
    return item && item->Type().itemNumber == itemNumber;
}

void PushText(int32_t id) { G().PushStatusMessage(gTexts[static_cast<size_t>(id)].data(), false); }

// The tile under the cursor, on the level below the view level.
Tile* CursorTile() {
    // View levels count from 1 and tile levels from 0: view level 3 gives tile level 2, and a view
    // level of 0 is first raised to 1 and gives level 0.
    const int32_t level = std::clamp<int32_t>(G().viewLevel, 1, kMapLevels) - 1;
    return G().TileAt(G().cursorX, G().cursorY, level);
}

void HideLaunchButton() {
    if (gLaunchButton) gLaunchButton->enabled = 0;
}

// Taps on the enemy tabs beside the map centre the view on that enemy.
bool TapEnemyTab(int32_t x, int32_t y) {
    const Unit* unit = G().selectedUnit;
    if (!unit) return false;
    // The count is held to the array's size, and the loop below stops after five tabs even when
    // more units are spotted.
    const int32_t n = std::clamp(unit->spottedCount, 0, kMaxSpottedUnits);
    for (int32_t i = 0; i < n && i <= 4; ++i) {
        // Tabs stack upwards, 18 pixels apart and 17 high. With the first top at 200 it covers 200
        // to 216, and the second covers 182 to 198.
        const int32_t y0 = EnemyTabTop() - 18 * i;
        if (x > 206 && x < 238 && y >= y0 && y <= y0 + 16) {
            const Unit* enemy = unit->spottedUnits[static_cast<size_t>(i)];
            if (enemy && enemy->tile) {
                G().CentreViewOnTile(enemy->tile);
                PlaySoundEffect(17);
            }
            // A tap on a tab is used up even when its unit has no tile to show, so it never
            // reaches the map beneath.
            return true;
        }
    }
    return false;
}

// The pen scroll zones along the map's edges; false when none holds the
// point. H is the map area's height.
bool SetScrollZones(int32_t x, int32_t y, int32_t h) {
    // The height is cut in thirds. With h = 200, t is 66 and b is 134: a pen at (5, 100) scrolls
    // left, while one at (5, 20) lies above the middle third and scrolls up and left.
    const int32_t t = h / 3;
    const int32_t b = h - t;
    const int32_t edge = kScrollZoneWidth;
    const int32_t right = 226;
    std::array<uint8_t, 4>& z = G().scrollZones;
    // Returns true so that each case below can set its flags and report the hit in one statement.
    // Flags are only ever set here; OnStylusDown and OnStylusUp clear them.
    auto set = [&z](std::initializer_list<int> flags) {
        for (int f : flags) z[static_cast<size_t>(f)] = 1;
        return true;
    };
    if (x < edge && t < y && y < b) return set({kZoneLeft});
    if (x >= right && t < y && y < b) return set({kZoneRight});
    if (y < edge && 80 < x && x < 160) return set({kZoneUp});
    if (h - edge < y && y < h && 80 < x && x < 160) return set({kZoneDown});
    // From here on come the corners. Each is L-shaped, reaching along both edges: (70, 5) is in
    // the top left corner because x is below 80, though it is far from the side.
    if ((x < edge && y < t) || (y < edge && x < 80)) return set({kZoneUp, kZoneLeft});
    if ((x >= right && b < y && y < h) || (x >= 161 && h - edge < y && y < h)) return set({kZoneRight, kZoneDown});
    if ((x >= 161 && y < edge) || (x >= right && y < t)) return set({kZoneUp, kZoneRight});
    if ((x < edge && b < y && y < h) || (x < 80 && h - edge < y && y < h)) return set({kZoneLeft, kZoneDown});
    return false;
}

// `down` is 1 for the first contact and something else while the pen moves on. Both move the
// cursor, but only the first contact counts as a tap.
void MapTap(int32_t x, int32_t y, int32_t down) {
    GameObject& g = G();
    // Leaves its result in tileOffsetX and tileOffsetY, which the cursor move below adds to the
    // view's origin, so it has to come first.
    g.ScreenToTileOffset(x, y, true);
    // Kept before the cursor moves; the double tap and the long press both depend on whether the
    // tile has changed.
    const int32_t oldX = g.cursorX;
    const int32_t oldY = g.cursorY;
    g.MoveCursorTo(g.ViewOriginX(g.scrollX, g.scrollY) + g.tileOffsetX, g.ViewOriginY(g.scrollX, g.scrollY) + g.tileOffsetY);
    const bool sameTile = g.cursorX == oldX && g.cursorY == oldY;
    if (g.runbydblclick && down == 1) {
        if (g.doubleTapWindow > 0 && sameTile) {
            // Closed before acting, so a third quick tap opens a new window and does not act
            // again. A tap on another tile also opens a new window.
            g.doubleTapWindow = 0;
            gBattleControls.OnKeyADown();
        } else {
            g.doubleTapWindow = kDoubleTapTicks;
        }
    }
    if (g.turnbypen || g.menubypen) {
        // The first contact starts the long-press count. Sliding to another tile parks the counter
        // at its maximum, where the tick leaves it alone; sliding within the tile lets it run on.
        if (down == 1) g.penHoldCounter = 0;
        else if (!sameTile) g.penHoldCounter = kPenHoldMax;
    }
}

void MapViewStylusDown(int32_t x, int32_t y, int32_t down) {
    GameObject& g = G();
    // The launch button and the enemy tabs lie over the map, so they are asked first. A touch they
    // take does not move the cursor.
    if (gLaunchButton && gLaunchButton->HandleStylus(x, y, true, false)) return;
    if (TapEnemyTab(x, y)) return;
    const int32_t h = HudTop();
    const bool inMap = !g.hudShown || y < h;
    if (inMap) {
        // Scroll zones are tried before the cursor is placed. A touch that sets one falls through
        // to PressHud, where each button tests the point for itself.
        if (!g.scrollbypen || !SetScrollZones(x, y, h)) {
            MapTap(x, y, down);
            return;
        }
    }
    PressHud(x, y);
}

void StartMenuStylusDown(int32_t x, int32_t y) {
    // Worked out afresh on each touch, so a pen that slides off a row unlights it, and letting go
    // outside the rows runs none of them.
    gMenuHighlight.fill(0);
    if (gMenuPage == 0 || gMenuPage == 1) {
        // Rows are 22 pixels apart and 19 high: the first covers y 115 to 133, the second 137 to
        // 155. StartMenuStylusUp reads the lit row to know what to run.
        for (int32_t k = 0; k < 4; ++k)
            if (x >= 50 && x <= 190 && y >= 115 + 22 * k && y <= 133 + 22 * k) gMenuHighlight[static_cast<size_t>(k)] = 1;
    } else if (gMenuPage == 2) {
        for (int32_t k = 0; k < kMenuItems; ++k)
            if (x >= 50 && x <= 190 && y >= 65 + 22 * k && y <= 83 + 22 * k) gMenuHighlight[static_cast<size_t>(k)] = 1;
        if (gStartMenuBackButton) gStartMenuBackButton->HandleStylus(x, y, true, false);
    }
}

// Runs the callback directly, without asking the button about the pen. A hotspot with no callback
// is skipped.
void RunHotspot(int index) {
    if (ButtonAction action = At(index).callback) action();
}

// The hotspots lie one page after another: 0 to 3 for page 0, 4 to 7 for page 1, and from 8 on for
// page 2. The page is tested once, so a callback that changes it does not set off the next page's
// row in the same release.
void StartMenuStylusUp() {
    GameObject& g = G();
    if (gMenuPage == 0) {
        ReleaseRange(kStartMenuHotspotsFirst, 4);
        for (int32_t k = 0; k < 4; ++k) {
            if (!gMenuHighlight[static_cast<size_t>(k)]) continue;
            RunHotspot(kStartMenuHotspotsFirst + k);
            // The row is unlit only after its callback has run, and it stays lit when that
            // callback has posted a quit.
            if (!host::QuitPosted()) gMenuHighlight[static_cast<size_t>(k)] = 0;
            return;
        }
    } else if (gMenuPage == 1) {
        ReleaseRange(kStartMenuHotspotsFirst + 4, 4);
        for (int32_t k = 0; k < 4; ++k) {
            if (!gMenuHighlight[static_cast<size_t>(k)]) continue;
            // Unlit before the callback runs, so the callback does not find its own row still lit.
            gMenuHighlight[static_cast<size_t>(k)] = 0;
            RunHotspot(kStartMenuHotspotsFirst + 4 + k);
        }
    } else if (gMenuPage == 2) {
        ReleaseRange(kStartMenuHotspotsFirst + 8, kMenuItems);
        for (int32_t k = 0; k < kMenuItems; ++k) {
            if (!gMenuHighlight[static_cast<size_t>(k)]) continue;
            gMenuHighlight[static_cast<size_t>(k)] = 0;
            RunHotspot(kStartMenuHotspotsFirst + 8 + k);
        }
        // A load that worked has closed the menu and freed the button.
        if (gScreenState == kStartMenu && gStartMenuBackButton)
            gStartMenuBackButton->HandleStylus(0, 0, false, false);
    } else {
        g.scrollZones = {};
    }
}

void ActionMenuStylusUp() {
    GameObject& g = G();
    // The row that fires sets the choice, which is why ChosenRow is read only after this.
    ReleaseRangeUntilFired(kActionRowsFirst, kActionRowButtonCount);
    int32_t row = ChosenRow();
    // ChosenRow gives no negative values, so this covers rows 0, 1 and 2 alone. Rows that match no
    // branch keep the map mode they already have, and so does row 8 with the probe item.
    if (row <= 2) g.mapActionMode = kMapModeFire;
    else if (row == 8 && !ActionItemIs(kProbeItem)) g.mapActionMode = kMapModeSelectOrWalk;
    else if (row == 10) g.mapActionMode = kMapModeThrow;
    else if (row == kNoActionMode) g.mapActionMode = kMapModeSelectOrWalk;
    // A unit with 20 time units and a row that costs 25 gets the message and no action. The check
    // is skipped when the screen has already become the map or the scanner.
    if (row != kNoActionMode && g.selectedUnit && g.selectedUnit->timeUnits < RowCost(row) &&
        gScreenState != kMapView && gScreenState != kScanner) {
        PushText(kTextNotEnoughTimeUnits);
        // The local copy is reset too, because the last test below uses it: a refused row 3 must
        // go back to the map and not stay on its own screen.
        row = kNoActionMode;
        g.actionMode = kNoActionMode;
        g.mapActionMode = kMapModeSelectOrWalk;
    }
    g.MoveCursorTo(g.cursorX, g.cursorY);
    // Rows 3 and 8 keep the screen they are on by now. The others return to the map, as does
    // letting go without a chosen row.
    if (row != 3 && row != 8) gScreenState = kMapView;
}

// Turns the selected unit towards the cursor, opening the door it faces
// when the cursor is right there.
void TurnTowardsCursor() {
    GameObject& g = G();
    if (!g.IsCursorOnMap()) return;
    Unit* unit = g.selectedUnit;
    if (!unit || !unit->tile) return;
    Tile* own = unit->tile;
    const int32_t f = unit->facing;
    // Only small units with facing 0, 2, 4 or 6 try the door; gDirections then gives the step to
    // the tile in front.
    if (!unit->IsLarge() && f % 2 == 0 && f < 8) {
        const DirectionStep d = gDirections[static_cast<size_t>(f)];
        Tile* faced = g.TileAt(own->x + d.dx, own->y + d.dy, own->level);
        if (faced && (faced->marks & kCursorMark)) g.QueueDoorOpenings(own, faced, f);
    }
    // The door openings above were only queued. This single Start runs them ahead of the turn.
    // With the cursor over the unit's own column there is nothing to turn to.
    if (g.cursorX != own->x || g.cursorY != own->y) {
        unit->QueueTurnTowards(g.cursorX, g.cursorY);
        if (gActionQueue) gActionQueue->Start();
    }
}

void ClearWaypointMark(Tile* tile) {
    // Clears this one bit and leaves the tile's other flags. The cast is needed because ~ widens
    // the value to int.
    if (tile) tile->flags &= static_cast<uint8_t>(~kTileWaypoint);
}

void CancelMapAction() {
    GameObject& g = G();
    HideLaunchButton();
    g.mapActionMode = kMapModeSelectOrWalk;
    g.MoveCursorTo(g.cursorX, g.cursorY);
    // The marks have to go before the count is set to 0 below, since the count tells the loop how
    // many tiles to visit.
    if (ActionItemIs(kGuidedLauncherItems[0]) || ActionItemIs(kGuidedLauncherItems[1]))
        for (int32_t i = 0; i < WaypointCount(); ++i) ClearWaypointMark(g.waypoints[static_cast<size_t>(i)]);
    g.waypointCount = 0;
}

// The tile the minimap's centre stands for, brought onto the map.
Tile* MinimapCentreTile() {
    GameObject& g = G();
    // An empty map would give std::clamp an upper bound below its lower one, which is undefined.
    if (g.MapColumns() <= 0 || g.MapRows() <= 0) return nullptr;
    // Dragging counts four pixels to a tile, so 30 and 40 tiles are 120 and 160 pixels. On a map
    // of 50 columns, minimapX -10 gives column 20, and 35 gives 65, which is brought back to 49.
    const int32_t x = std::clamp(g.minimapX + 30, 0, g.MapColumns() - 1);
    const int32_t y = std::clamp(g.minimapY + 40, 0, g.MapRows() - 1);
    const int32_t level = std::clamp<int32_t>(g.viewLevel - 1, 0, kMapLevels - 1);
    return g.TileAt(x, y, level);
}

void CloseDialogToMap() {
    G().CloseMessageDialog();
    gScreenState = kMapView;
}

// The gate for the A, B and C keys going down. OnKeyCUp has a looser one, as it must still work
// once the battle is over.
bool InBattleAndIdle() { return G().battleActive && !G().IsBusy(); }

// What each arrow key does: on the world map it goes to the strategy layer;
// in battle it scrolls the map view one step (no further than half the view
// past the map's sides, a quarter past its ends), pages the inventory and
// moves the minimap, whose up and down change the view level.
struct ArrowKey {
    void (StrategyLayer::*strategy)();
    void (*inventory)();
    // The step in tiles. One of dx and dy is 0 in each row, and OnArrowKey relies on that when it
    // adds both.
    int32_t dx;
    int32_t dy;
};

enum Arrow : int { kArrowLeft = 0, kArrowRight = 1, kArrowUp = 2, kArrowDown = 3 };

// Indexed by Arrow, so the rows must stay in the order left, right, up, down.
constexpr ArrowKey kArrowKeys[] = {
    {&StrategyLayer::OnLeftKey, ScrollGroundLeft, -1, 0},
    {&StrategyLayer::OnRightKey, ScrollGroundRight, 1, 0},
    {&StrategyLayer::OnUpKey, SelectNextSoldier, 0, -1},
    {&StrategyLayer::OnDownKey, SelectPreviousSoldier, 0, 1},
};

// A step that would leave the bounds on its side is refused; the other bound
// does not hold it back.
bool ScrollStepAllowed(int32_t at, int32_t step, int32_t low, int32_t high) {
    // With low at -10 and the view at -12, a step of -1 is refused but +1 is allowed, so a view
    // outside the bounds can come back. A step of 0 is refused, which leaves the choice to the
    // axis that really moves.
    return step < 0 ? at > low : step > 0 ? at < high : false;
}

void OnArrowKey(Arrow arrow) {
    GameObject& g = G();
    const ArrowKey& key = kArrowKeys[arrow];
    if (gStrategyMode) {
        (gStrategyLayer.*key.strategy)();
        return;
    }
    if (g.IsBusy()) return;
    switch (gScreenState) {
        case kMapView:
            // With a spanX of 20 the view may go to 10 tiles left of the map, and its left edge
            // may stop 10 tiles short of the right side.
            if (ScrollStepAllowed(g.scrollX, key.dx, -(g.spanX / 2), g.mapWidth * kBlockTiles - g.spanX / 2) ||
                ScrollStepAllowed(g.scrollY, key.dy, -(g.spanY / 4), g.mapLength * kBlockTiles - g.spanY / 4)) {
                g.scrollX += key.dx;
                g.scrollY += key.dy;
                g.OnViewScrolled();
            }
            break;
        case kInventory:
            key.inventory();
            break;
        case kMinimap:
            // Not held to the map here; MinimapCentreTile brings the position back inside when the
            // minimap closes.
            g.minimapX += key.dx;
            if (key.dy != 0) StepViewLevel(-key.dy);   // up raises the view level
            break;
        default:
            break;
    }
}

bool IsOwnActiveUnit(const Unit* u) { return u && u->InPlay() && u->IsPlayerSide(); }

// What A, B and Start share on a screen over the map: the inventory, the
// minimap and the statistics close as C does, the scanner and the pen menu
// (and, where `slotLists`, the save and load lists) give the map back, the
// options close keeping nothing. False where the screen is none of these.
bool CloseScreenByKey(bool slotLists) {
    switch (gScreenState) {
        case kInventory:
        case kMinimap:
        case kUnitStats:
            // Passes through the C key's own checks again. True is returned whatever they decide,
            // so the caller takes the key as used.
            gBattleControls.OnKeyCDown();
            return true;
        case kSaveList:
        case kLoadList:
            // False leaves the list open, which is how the A key treats it.
            if (!slotLists) return false;
            gScreenState = kMapView;
            return true;
        case kScanner:
        case kPenMenu:
            gScreenState = kMapView;
            return true;
        case kOptions:
            CloseOptions(false);
            return true;
        default:
            return false;
    }
}

// B and Start let go on a question or a debriefing: the question is
// declined, the debriefing moves on as C does.
void AnswerNoByKey() {
    switch (gScreenState) {
        case kConfirmQuit:
        case kConfirmAbort:
            DeclineConfirmation();
            break;
        case kDebriefing:
            // Goes through the C key's release so that its tests for an active, idle or finished
            // battle hold here too.
            gBattleControls.OnKeyCUp();
            break;
        default:
            break;
    }
}

}  // namespace

void BattleControls::Construct() {
    for (Button& b : buttons) b.Init();
}

void BattleControls::Destroy() {
    // Frees the groups from last to first and each group's buttons the same way. Only buttons that
    // belong to a group in kButtonGroups are reached.
    for (int g = kButtonGroupCount - 1; g >= 0; --g)
        for (int i = kButtonGroups[g].count - 1; i >= 0; --i) At(kButtonGroups[g].first + i).Free();
}

void BattleControls::OnStylusDown(int16_t x, int16_t y, int32_t down) {
    GameObject& g = G();
    // Cleared on each pen event and set again by MapViewStylusDown if the pen is still at an edge,
    // so sliding inwards stops the scroll.
    g.scrollZones = {};
    lastPenX = x;
    lastPenY = y;
    if (gStrategyMode) {
        gStrategyLayer.OnPenDown(x, y, static_cast<uint8_t>(down));
        return;
    }
    if (gScreenState == kStartMenu) {
        StartMenuStylusDown(x, y);
        return;
    }
    if (!g.battleActive) return;
    // Only notes which answer is under the pen. It is given in OnStylusUp, so sliding to another
    // button before letting go changes it.
    if (g.messageDialog.open) g.messageDialog.pressedButton = g.messageDialog.ButtonAt(x, y);
    if (gScreenState == kDebriefing) {
        // Whatever was left running must not keep the last button from working.
        g.shotInProgress = 0;
        g.impactShown = 0;
        g.throwInFlight = 0;
        if (gActionQueue) gActionQueue->running = 0;
    }
    // Has to follow the clearing above, or a leftover shot or throw could turn the debriefing's
    // touch away.
    if (g.IsBusy()) return;
    switch (gScreenState) {
        case kMapView:
            MapViewStylusDown(x, y, down);
            break;
        case kInventory:
            // There are two ways to carry. With forcenodrag one tap picks and the next drops, and
            // the buttons stay live throughout; otherwise the item follows the pen, and the
            // buttons are dead while it is carried.
            if (g.forcenodrag || !g.carrying) PressRange(kInventoryButtonsFirst, kInventoryButtonCount, x, y);
            if (down != 1) break;
            if (!g.forcenodrag) {
                if (PickInventoryItemAt(x, y)) {
                    // Dragging lifts the item at the first contact; OnStylusUp drops it.
                    LiftInventoryItem();
                    g.carrying = 1;
                }
            } else if (g.carrying) {
                // The first tap only picked the item and set `carrying`. The lift waits for this
                // second tap and is followed at once by the drop.
                LiftInventoryItem();
                DropInventoryItem();
                g.carrying = 0;
            } else if (PickInventoryItemAt(x, y)) {
                g.carrying = 1;
            }
            break;
        case kMinimap:
            // A touch on a button neither sets the anchor nor moves the minimap.
            if (PressRange(kMinimapButtonsFirst, kMinimapButtonCount, x, y)) break;
            if (down == 1) {
                // The anchor is the map point under the pen. With minimapX 10 and the pen at 80 it
                // is 30; dragging to 120 makes minimapX 30 - 30 = 0, so the picture follows the
                // pen.
                g.minimapAnchorX = g.minimapX + x / 4;
                g.minimapAnchorY = g.minimapY + y / 4;
            } else {
                g.minimapX = g.minimapAnchorX - x / 4;
                g.minimapY = g.minimapAnchorY - y / 4;
            }
            break;
        case kActionMenu:
            PressRange(kActionRowsFirst, kActionRowButtonCount, x, y);
            break;
        case kUnitStats:
            PressStats(x, y);
            break;
        case kPrimeTimer:
            PressRange(kFuseKeysFirst, kFuseKeyCount, x, y);
            break;
        case kSaveList:
        case kLoadList:
            PressRange(kSlotButtonsFirst, kSlotButtonCount, x, y);
            break;
        default:
            if (const ScreenButtons* b = ButtonsOf(gScreenState)) PressRange(b->first, b->count, x, y);
            break;
    }
}

void BattleControls::OnStylusUp() {
    GameObject& g = G();
    g.scrollZones = {};
    // Parks the counter, so a pen lifted early does not become a long press.
    g.penHoldCounter = kPenHoldMax;
    if (gStrategyMode) {
        gStrategyLayer.OnPenUp();
        return;
    }
    // These screens are served before the test for an active battle, as they do not need one.
    switch (gScreenState) {
        case kStartMenu:
            StartMenuStylusUp();
            return;
        case kTitles:
            EndTitleSequence();
            ShowStartMenu();
            return;
        case kEnding:
            CloseEndGameScreen();
            return;
        default:
            break;
    }
    if (!g.battleActive) return;
    // Once the battle is over, running actions no longer hold the pen back.
    if (g.IsBusy() && !g.battleOver) return;
    if (g.messageDialog.open) {
        // An open dialog takes the release for itself; the screen behind it sees nothing.
        g.AnswerMessageDialog();
        return;
    }
    switch (gScreenState) {
        case kMapView:
            // The launch button is asked first, and when it takes the release the HUD buttons do
            // not see it.
            if (g.hudShown && !(gLaunchButton && gLaunchButton->HandleStylus(0, 0, false, false))) ReleaseHud();
            break;
        case kInventory:
            if (g.forcenodrag || !g.carrying) ReleaseRange(kInventoryButtonsFirst, kInventoryButtonCount);
            if (!g.forcenodrag && g.carrying) {
                DropInventoryItem();
                g.carrying = 0;
            }
            break;
        case kMinimap:
            ReleaseRange(kMinimapButtonsFirst, kMinimapButtonCount);
            break;
        case kActionMenu:
            ActionMenuStylusUp();
            break;
        case kUnitStats:
            ReleaseStats();
            break;
        case kPrimeTimer:
            ReleaseRange(kFuseKeysFirst, kFuseKeyCount);
            // Letting go anywhere closes the keypad, even when no key was hit.
            gScreenState = kMapView;
            break;
        case kSaveList:
        case kLoadList:
            // Only one slot can act on a release; its callback may already have changed the
            // screen.
            ReleaseRangeUntilFired(kSlotButtonsFirst, kSlotButtonCount);
            break;
        case kBriefing:
        case kBriefingAlt:
            gScreenState = static_cast<uint16_t>(g.savedScreenState);
            break;
        default:
            if (const ScreenButtons* b = ButtonsOf(gScreenState)) ReleaseRange(b->first, b->count);
            break;
    }
}

void BattleControls::OnKeyLeft() { OnArrowKey(kArrowLeft); }
void BattleControls::OnKeyRight() { OnArrowKey(kArrowRight); }
void BattleControls::OnKeyUp() { OnArrowKey(kArrowUp); }
void BattleControls::OnKeyDown() { OnArrowKey(kArrowDown); }

void BattleControls::OnKeyADown() {
    if (gStrategyMode) {
        gStrategyLayer.OnActionKey();
        return;
    }
    if (!InBattleAndIdle()) return;
    switch (gScreenState) {
        case kMapView:
            ActAtCursor();
            break;
        default:
            // A does not close the save and load lists, whereas B and Start do.
            CloseScreenByKey(false);
            break;
    }
}

void BattleControls::OnKeyAUp() {
    if (gStrategyMode) return;
    switch (gScreenState) {
        case kConfirmQuit:
            // Questions are answered when the key comes up; the press itself does nothing on these
            // screens.
            ConfirmQuit();
            break;
        case kConfirmAbort:
            ConfirmAbort();
            break;
        case kDebriefing:
            OnKeyCUp();
            break;
        default:
            break;
    }
}

void BattleControls::OnKeyBDown() {
    GameObject& g = G();
    if (gStrategyMode) {
        gStrategyLayer.OnBKey();
        return;
    }
    if (!InBattleAndIdle()) return;
    switch (gScreenState) {
        case kMapView:
            if (g.mapActionMode == kMapModeWaypoints) {
                const int32_t count = WaypointCount();
                if (count > 0) {
                    // B takes back the newest waypoint. The mark is removed while the count still
                    // points at it, and the launch button goes with the last one.
                    ClearWaypointMark(g.waypoints[static_cast<size_t>(count - 1)]);
                    g.waypointCount = count - 1;
                    if (g.waypointCount == 0) HideLaunchButton();
                }
            } else {
                TurnTowardsCursor();
            }
            break;
        default:
            CloseScreenByKey(true);
            break;
    }
}

void BattleControls::OnKeyBUp() {
    if (!gStrategyMode) AnswerNoByKey();
}

void BattleControls::OnKeyCDown() {
    GameObject& g = G();
    if (gStrategyMode) {
        gStrategyLayer.Back();
        return;
    }
    if (!InBattleAndIdle()) return;
    switch (gScreenState) {
        case kMapView:
            // C first drops the action being aimed; only with none under way does it fold or
            // unfold the HUD.
            if (g.mapActionMode != kMapModeSelectOrWalk) {
                CancelMapAction();
            } else {
                PlaySoundEffect(7);
                g.hudMinimised = g.hudMinimised ? 0 : 1;
            }
            break;
        case kInventory:
            PlaySoundEffect(16);
            CloseInventory();
            break;
        case kMinimap:
            // The view moves to where the minimap was looking. With no tile there the screen still
            // closes and the view stays put.
            if (Tile* t = MinimapCentreTile()) g.CentreViewOnTile(t);
            gScreenState = kMapView;
            PlaySoundEffect(16);
            break;
        case kUnitStats:
            LeaveUnitStats();
            PlaySoundEffect(16);
            break;
        case kActionMenu:
        case kPrimeTimer:
        case kPenMenu:
            CloseDialogToMap();
            break;
        case kSaveList:
        case kLoadList:
            CloseSlotList();
            break;
        case kScanner:
            PlaySoundEffect(16);
            gScreenState = kMapView;
            break;
        case kBattleMenu:
            PlaySoundEffect(14);
            gScreenState = kMapView;
            break;
        case kOptions:
            // C passes true where A, B and Start pass false, so it is the key that leaves the
            // options differently.
            CloseOptions(true);
            break;
        default:
            break;
    }
}

void BattleControls::OnKeyCUp() {
    GameObject& g = G();
    if (gStrategyMode) return;
    if (!g.battleActive) return;
    // A finished battle must be left even while something still runs, so battleOver overrides the
    // busy test.
    if (g.IsBusy() && !g.battleOver) return;
    switch (gScreenState) {
        case kConfirmQuit:
        case kConfirmAbort:
            DeclineConfirmation();
            break;
        case kDebriefing:
        case kDebriefingPage2:
            LeaveDebriefing();
            break;
        case kBriefing:
        case kBriefingAlt:
            gScreenState = static_cast<uint16_t>(g.savedScreenState);
            break;
        default:
            break;
    }
}

// Start does its work when it is let go.
void BattleControls::OnKeyStartDown() {}

void BattleControls::OnKeyStartUp() {
    if (G().IsBusy()) return;
    switch (gScreenState) {
        case kMapView:
            PlaySoundEffect(14);
            gScreenState = kBattleMenu;
            break;
        default:
            // The questions and the debriefing are tried only when no screen was closed, so one
            // release does not do both.
            if (!CloseScreenByKey(true)) AnswerNoByKey();
            break;
    }
}

// Reached with the A key, and with a double tap through the same handler. The unit's own tile is
// refused in every mode.
void BattleControls::ActAtCursor() {
    GameObject& g = G();
    if (!g.IsCursorOnMap()) return;
    Unit* unit = g.selectedUnit;
    Tile* c = CursorTile();
    if (!unit || !unit->tile || !c || c == unit->tile) return;
    const int32_t row = ChosenRow();
    // A mode beyond the last known one is treated as select or walk.
    const uint8_t mode = g.mapActionMode <= kMapModeTargetUnit ? g.mapActionMode : uint8_t{kMapModeSelectOrWalk};
    switch (mode) {
        case kMapModeSelectOrWalk: {
            // Selecting goes before walking: a unit of one's own under the cursor is chosen and
            // never walked to.
            if (IsOwnActiveUnit(c->occupant)) {
                g.SelectUnit(c->occupant);
                return;
            }
            if (c->level > 0) {
                const Tile* below = g.TileAt(c->x, c->y, c->level - 1);
                // Tall content, say with an offset of -24 or -30, reaches into this tile, so the
                // click is meant for the unit below. If that is an enemy the click ends here
                // without a walk.
                if (below && below->Content() && below->Content()->heightOffset <= kTallContentOffset &&
                    below->occupant) {
                    if (below->occupant->IsPlayerSide()) g.SelectUnit(below->occupant);
                    return;
                }
            }
            // A spotted enemy stops the order. One that is not spotted does not, and the walk is
            // ordered as if the tile were free.
            if (c->HasActiveUnit() && !c->occupant->IsPlayerSide() && c->occupant->spottedMark) return;
            int32_t level = c->level;
            // A walker's goal drops to the nearest floor: with none on levels 3 and 2 and one on
            // level 1, the goal is level 1. Level 0 is taken with or without a floor. Fliers keep
            // the level under the cursor.
            if (!unit->Flies()) {
                // A level without its tile counts as floorless too.
                while (level > 0 && (!g.TileAt(c->x, c->y, level) || !g.TileAt(c->x, c->y, level)->Floor())) --level;
            }
            const Tile* target = g.TileAt(c->x, c->y, level);
            // Tested again because the drop may have ended on the unit's own tile, as when the
            // cursor hangs in the air above it.
            if (target == unit->tile) return;
            g.WalkSelectedUnitTo(c->x, c->y, level, 1);
            return;
        }
        case kMapModeThrow:
            // A row past the table has no cost or accuracy to throw with, so nothing is queued.
            // Firing has the same guard.
            if (row >= kActionRows) return;
            unit->QueueThrow(g.actionItem, c->x, c->y, c->level, RowCost(row), RowAccuracy(row));
            if (gActionQueue) gActionQueue->Start();
            return;
        case kMapModeFire:
            if (row >= kActionRows) return;
            unit->QueueShot(g.actionItem, row, c->x, c->y, c->level, RowCost(row), RowAccuracy(row));
            if (gActionQueue) gActionQueue->Start();
            return;
        case kMapModeWaypoints:
            if (gLaunchButton && !gLaunchButton->enabled) {
                // The first waypoint brings the button in, starting with its whole width to the
                // left of x = 0.
                gLaunchButton->x = static_cast<int16_t>(-gLaunchButton->width);
                gLaunchButton->enabled = 1;
                PlaySoundEffect(14);
            }
            // With the list full the tile is neither marked nor stored. Otherwise the count is
            // also the next free slot: with 2 waypoints the new one goes to index 2 and the count
            // becomes 3.
            if (WaypointCount() < kMaxWaypoints) {
                c->flags |= kTileWaypoint;
                g.waypoints[static_cast<size_t>(WaypointCount())] = c;
                g.waypointCount = WaypointCount() + 1;
            }
            return;
        case kMapModeTargetUnit: {
            // An empty tile and a unit of one's own both count as no target.
            Unit* target = c->HasActiveUnit() && !c->occupant->IsPlayerSide() ? c->occupant : nullptr;
            if (target && !target->IsLarge()) {
                g.closeTargetX = c->x;
                g.closeTargetY = c->y;
                g.closeTargetLevel = c->level;
                unit->QueueCloseAction(target, g.actionItem, RowCost(row), row);
                if (gActionQueue) gActionQueue->Start();
                // Only a queued action ends the targeting. After either message below the mode
                // stays, so another tile can be tried.
                g.mapActionMode = kMapModeSelectOrWalk;
            } else {
                PushText(target ? kTextTargetTooLarge : kTextNoTarget);
            }
            return;
        }
        default:
            return;
    }
}

// The arrow keys call this after each scroll step on the map; nothing has to follow the step here.
void GameObject::OnViewScrolled() {}

bool GameObject::IsCursorOnMap() const {
    // The map's size is kept in blocks and the cursor in tiles, hence the factor.
    return cursorX >= 0 && cursorX < mapWidth * kBlockTiles && cursorY >= 0 && cursorY < mapLength * kBlockTiles;
}

void GameObject::TickBattleInput() {
    if (gStrategyMode) {
        gStrategyLayer.Tick();
        return;
    }
    if (!battleActive) return;
    BattleControls& c = gBattleControls;
    inputTickCounter = inputTickCounter < kRepeatTicks ? inputTickCounter + 1 : 0;
    if (inputTickCounter > kRepeatTicks - 1) {
        // A held ground-list scroll button scrolls again.
        At(kInventoryButtonsFirst + 3).HandleStylus(0, 0, false, true);
        At(kInventoryButtonsFirst + 4).HandleStylus(0, 0, false, true);
        inputTickCounter = 0;
    }
    // An edge zone acts as its arrow key on each tick. A corner sets two zones and makes two
    // calls, one for each axis.
    if (scrollZones[kZoneLeft]) c.OnKeyLeft();
    if (scrollZones[kZoneRight]) c.OnKeyRight();
    if (scrollZones[kZoneUp]) c.OnKeyUp();
    if (scrollZones[kZoneDown]) c.OnKeyDown();
    // Held arrow keys repeat from here on the map alone, so they do not race through the inventory
    // or the view levels.
    if (gScreenState == kMapView) {
        if (c.upHeld) c.OnKeyUp();
        if (c.downHeld) c.OnKeyDown();
        if (c.leftHeld) c.OnKeyLeft();
        if (c.rightHeld) c.OnKeyRight();
    }
    if (doubleTapWindow > 0) doubleTapWindow--;
    if (penHoldCounter < kPenHoldMax) {
        // The count passes kLongPressTicks on a single tick, so one hold acts once and not again
        // while the pen stays down.
        penHoldCounter++;
        // Only a pen held still on the idle map opens the pen menu or turns.
        if (penHoldCounter == kLongPressTicks && gScreenState == kMapView && !IsBusy()) {
            if (menubypen) {
                gScreenState = kPenMenu;
                PlaySoundEffect(15);
            } else {
                // The pen menu wins when both options are on. Otherwise the hold does what B does,
                // which while waypoints are being set takes back the last one and does not turn
                // the unit.
                c.OnKeyBDown();
            }
        }
    }
}
