/*
 * Loads the battle screens' pictures, lays out their buttons, draws the HUD over the map and turns
 * button presses into orders for the selected unit. LoadBattleUiPictures has to run before
 * BuildBattleButtons, which places the HUD by the panel picture's size. Templates and actions
 * stand in parallel tables and are joined by index into the shared button table. DrawHud moves the
 * panel and its buttons to HudTop on each call, so a minimised HUD takes its buttons along. The
 * chosen time unit reserve is held in the states of its four toggles and nowhere else here.
 */
#include "battleui/hud.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bases/research.h"
#include "battle/action_queue.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/action_menu.h"
#include "battleui/battle_controls.h"
#include "battleui/battle_menu.h"
#include "battleui/options_screen.h"
#include "battleui/battle_view.h"
#include "battleui/briefing.h"
#include "battleui/frame_renderer.h"
#include "battleui/inventory.h"
#include "battleui/screen_state.h"
#include "battleui/side_screens.h"
#include "platform/button.h"
#include "platform/button_template.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "platform/timers.h"

// Owned here: null until BuildBattleButtons makes it and null again after FreeBattleButtons, so
// its users test it first.
Button* gLaunchButton = nullptr;
// The panel and the digit pictures. Entry 10 of the digits is the blank that DrawNumber pads with.
HudPictures gHudPictures;

namespace {

constexpr uint8_t kPush = kButtonPush;
constexpr uint8_t kToggle = kButtonToggle;
constexpr uint8_t kHotspot = kButtonHotspot;
constexpr int32_t kMinimisedTop = 303;
constexpr int32_t kTextNotEnoughTimeUnits = 1;
constexpr int32_t kTextLaunch = 67;
// Segments are 4 pixels wide and 6 apart, so the twelve span 70 pixels.
constexpr int32_t kLampSegments = 12;

// The HUD, at the panel's place.
constexpr ButtonTemplate kHudTemplates[] = {
    {8, 20, "", "nextu", "", kPush},
    {46, 20, "", "uplev", "", kPush},
    {84, 20, "", "cuplev", "", kPush},
    {121, 20, "", "map", "", kPush},
    {159, 20, "", "invent", "", kPush},
    {197, 20, "", "endturn", "", kPush},
    {46, 38, "", "dnlev", "", kPush},
    {84, 38, "", "cdnlev", "", kPush},
    {121, 38, "", "sit", "", kPush},
    {159, 38, "", "center", "", kPush},
    {50, 60, "", "alwaysrs", "alwaysr", kToggle},
    {69, 60, "", "singles", "single", kToggle},
    {50, 73, "", "aims", "aim", kToggle},
    {69, 73, "", "autos", "auto", kToggle},
    {0, 3, "", "mainmenu", "", kPush},
    {206, 3, "", "pmenu", "", kPush},
    {92, 60, "", "", "", kHotspot},
    {9, 39, "", "", "", kHotspot},
    {198, 39, "", "", "", kHotspot},
};

// Rows after the third are placed by the menu as it stacks the rows offered.
constexpr ButtonTemplate kActionRowTemplates[] = {
    {27, 67, "firebtn", "cfirebtn", "", kPush},
    {27, 90, "firebtn", "cfirebtn", "", kPush},
    {27, 113, "firebtn", "cfirebtn", "", kPush},
    {27, 136, "firebtn", "cfirebtn", "", kPush},
    {27, 136, "firebtn", "cfirebtn", "", kPush},
    {27, 136, "firebtn", "cfirebtn", "", kPush},
    {27, 136, "firebtn", "cfirebtn", "", kPush},
    {27, 136, "firebtn", "cfirebtn", "", kPush},
    {27, 136, "firebtn", "cfirebtn", "", kPush},
    {27, 136, "firebtn", "cfirebtn", "", kPush},
    {27, 136, "firebtn", "cfirebtn", "", kPush},
};

// A grid of three by three keys, 24 pixels apart, in reading order. The place in this table is the
// value its key passes to OnFuseKey.
constexpr ButtonTemplate kFuseKeyTemplates[] = {
    {84, 124, "initg", "cinitg", "", kPush},
    {108, 124, "initg", "cinitg", "", kPush},
    {132, 124, "initg", "cinitg", "", kPush},
    {84, 148, "initg", "cinitg", "", kPush},
    {108, 148, "initg", "cinitg", "", kPush},
    {132, 148, "initg", "cinitg", "", kPush},
    {84, 172, "initg", "cinitg", "", kPush},
    {108, 172, "initg", "cinitg", "", kPush},
    {132, 172, "initg", "cinitg", "", kPush},
};

// The fourth and fifth entries share one place, and so do the last four. The order has to match
// kPenMenuActions.
constexpr ButtonTemplate kPenMenuTemplates[] = {
    {43, 67, "pushpu", "pushpd", "", kPush},
    {43, 90, "pushpu", "pushpd", "", kPush},
    {43, 113, "pushpu", "pushpd", "", kPush},
    {43, 136, "pushpu", "pushpd", "", kPush},
    {43, 136, "pushpu", "pushpd", "", kPush},
    {43, 159, "pushpu", "pushpd", "", kPush},
    {43, 159, "pushpu", "pushpd", "", kPush},
    {43, 159, "pushpu", "pushpd", "", kPush},
    {43, 159, "pushpu", "pushpd", "", kPush},
};

constexpr ButtonTemplate kMinimapTemplates[] = {
    {224, 1, "bclose", "bcloseu", "", kPush},
    {215, 280, "up", "sup", "", kPush},
    {215, 300, "down", "sdown", "", kPush},
};

constexpr ButtonTemplate kStatsTemplates[] = {
    {223, 2, "bclose", "bcloseu", "", kPush},
    {7, 25, "bprevs", "bprev", "", kPush},
    {203, 25, "bnexts", "bnext", "", kPush},
};

constexpr ButtonTemplate kScannerTemplates[] = {
    {224, 1, "bclose", "bcloseu", "", kPush},
};

// Serves both debriefing pages, which differ in the action bound to the button.
constexpr ButtonTemplate kDebriefingTemplates[] = {
    {46, 290, "pushpu", "pushpd", "", kPush},
};

// The offsets are zero because the real height above the HUD is known after Setup has run;
// BuildBattleButtons fills it in.
constexpr ButtonTemplate kLaunchTemplate = {0, 0, "launch", "claunch", "", kPush};

// HUD actions.
void OnNextUnit();
void OnUnitUp();
void OnViewUp();
void OnOpenMinimap();
void OnOpenInventory() { OpenInventory(); }
void OnEndTurn() {
    if (gTurnController) gTurnController->EndPlayerTurn();
}
void OnUnitDown();
void OnViewDown();
void OnKneel();
void OnCentre() { CentreOnSelectedUnit(); }
void OnReserve(int index);
// A button callback takes no argument, so each reserve button gets a small function that supplies
// its index.
void OnReserveNone() { OnReserve(kHudReserveNone); }
void OnReserveSnap() { OnReserve(kHudReserveSnap); }
void OnReserveAimed() { OnReserve(kHudReserveAimed); }
void OnReserveAuto() { OnReserve(kHudReserveAuto); }
void OnOpenBattleMenu() {
    PlaySoundEffect(14);
    // Changing the state is enough to open the menu: RenderFrame picks the screen to draw from it.
    gScreenState = kBattleMenu;
}
void OnOpenPenMenu() {
    PlaySoundEffect(15);
    gScreenState = kPenMenu;
}
void OnOpenStats();
void OnHand(bool left);
void OnLeftHand() { OnHand(true); }
void OnRightHand() { OnHand(false); }

// Binds the key's value at compile time, which gives each key a callback without arguments.
template <int32_t kValue>
void FuseKeyAction() {
    OnFuseKey(kValue);
}
// Must keep the order of kHudTemplates and of the HUD button indices. The assertions below compare
// counts, so two swapped entries would still compile and bind the wrong actions.
constexpr ButtonAction kHudActions[] = {
    OnNextUnit,    OnUnitUp,   OnViewUp,   OnOpenMinimap,  OnOpenInventory, OnEndTurn,        OnUnitDown,
    OnViewDown,    OnKneel,    OnCentre,   OnReserveNone,  OnReserveSnap,   OnReserveAimed,   OnReserveAuto,
    OnOpenBattleMenu, OnOpenPenMenu, OnOpenStats, OnLeftHand, OnRightHand,
};

constexpr ButtonAction kActionRowActions[] = {
    OnActionAuto,   OnActionSnap,    OnActionAimed,   OnActionPrime,     OnActionPsiPanic, OnActionMindControl,
    OnActionStun,   OnActionGuided,  OnActionUseItem, OnActionUseOnSelf, OnActionThrow,
};

constexpr ButtonAction kFuseKeyActions[] = {
    FuseKeyAction<0>, FuseKeyAction<1>, FuseKeyAction<2>, FuseKeyAction<3>, FuseKeyAction<4>,
    FuseKeyAction<5>, FuseKeyAction<6>, FuseKeyAction<7>, FuseKeyAction<8>,
};

constexpr ButtonAction kPenMenuActions[] = {
    OnPenMenuB,        OnPenMenuA,        OnPenMenuBDownUp,    OnPenMenuC,      OnPenMenuADownUp,
    OnPenMenuMinimise, OnPenMenuRestore,  OnPenMenuBattleMenu, OnPenMenuClose,
};

constexpr ButtonAction kMinimapActions[] = {OnMinimapClose, OnMinimapLevelUp, OnMinimapLevelDown};
constexpr ButtonAction kStatsActions[] = {OnStatsClose, OnStatsPrevious, OnStatsNext};
constexpr ButtonAction kScannerActions[] = {OnScannerClose};
constexpr ButtonAction kDebriefingActions[] = {OnDebriefingContinue};
constexpr ButtonAction kDebriefingPage2Actions[] = {OnDebriefingPage2Continue};

// One run of buttons: where it starts in the button table, and the static tables it is built from.
// It points at those tables and owns nothing.
struct GroupBuild {
    int first;
    const ButtonTemplate* templates;
    const ButtonAction* actions;
    int count;
};

// Takes both lengths from the array types before they decay to pointers, so a template without an
// action stops the build.
template <size_t N, size_t M>
constexpr GroupBuild Group(int first, const ButtonTemplate (&t)[N], const ButtonAction (&a)[M]) {
    static_assert(N == M, "one action per template");
    return {first, t, a, static_cast<int>(N)};
}

// The groups of the screens without their own builder; every group but the
// HUD stands at the screen's origin.
constexpr GroupBuild kScreenGroups[] = {
    Group(kActionRowsFirst, kActionRowTemplates, kActionRowActions),
    Group(kFuseKeysFirst, kFuseKeyTemplates, kFuseKeyActions),
    Group(kPenMenuRowsFirst, kPenMenuTemplates, kPenMenuActions),
    Group(kMinimapButtonsFirst, kMinimapTemplates, kMinimapActions),
    Group(kStatsButtonsFirst, kStatsTemplates, kStatsActions),
    Group(kScannerCloseButton, kScannerTemplates, kScannerActions),
    Group(kDebriefingButton, kDebriefingTemplates, kDebriefingActions),
    Group(kDebriefingPage2Button, kDebriefingTemplates, kDebriefingPage2Actions),
};
// Each screen's templates fill its group of the button table exactly.
constexpr bool ScreenGroupsFit() {
    // Groups are matched by their first index, then their counts must agree. A longer template
    // table would write into the next group's buttons.
    for (const GroupBuild& build : kScreenGroups)
        for (const ButtonGroup& group : kButtonGroups)
            if (group.first == build.first && group.count != build.count) return false;
    return true;
}
static_assert(ScreenGroupsFit());
static_assert(sizeof(kHudTemplates) / sizeof(kHudTemplates[0]) == kHudButtonCount);
static_assert(sizeof(kHudActions) / sizeof(kHudActions[0]) == kHudButtonCount);

Button& Hud(int index) { return gBattleControls.HudButton(index); }

// The caller owns the picture and releases it through FreePicture.
Picture* LoadPicture(const char* name, uint8_t slot, int32_t x = 0, int32_t y = 0) {
    Picture* p = new Picture;
    p->Init();
    p->Load(name, slot);
    p->x = x;
    p->y = y;
    return p;
}

// Nulling the pointer lets the loaders free everything before loading again, and makes the null
// tests in the drawing code work.
void FreePicture(Picture*& p) {
    if (!p) return;
    p->Free();
    delete p;
    p = nullptr;
}

int32_t PanelX() { return gHudPictures.panel ? gHudPictures.panel->x : 0; }

// Gives null for a unit without a tile too, so callers can use the unit's tile after one test.
Unit* SelectedOwnUnitOnMap() {
    Unit* u = gGame.selectedUnit;
    return u && u->tile ? u : nullptr;
}

// The tests of a move one level up (+1) or down (-1) for the unit on `from`.
bool LevelChangeAllowed(const Unit& unit, const Tile& from, int32_t change) {
    GameObject& g = gGame;
    const int32_t x = from.x;
    const int32_t y = from.y;
    const int32_t level = from.level + change;
    // Map levels count from 0 here, while the view level in StepViewLevel counts from 1.
    if (level < 0 || level >= kMapLevels) return false;
    const Tile* other = g.TileAt(x, y, level);
    if (!other) return false;
    // Naming the two tiles by height lets the same floor tests serve both directions. From level 1
    // up to 2 the upper tile is the destination; from 2 down to 1 it is the start.
    const Tile& lower = change > 0 ? from : *other;
    const Tile& upper = change > 0 ? *other : from;
    // Climbing without flight takes a lift in both tiles. Going down has no such test, so a unit
    // can descend through an open gap.
    if (change > 0 && !unit.Flies() && !(lower.TestPart(kTestFloorLift) && upper.TestPart(kTestFloorLift)))
        return false;
    // The upper tile's floor is what separates the levels. It stops flying units as well, unless
    // both tiles are parts of a lift.
    if (upper.Floor() && !(lower.TestPart(kTestFloorLift) && upper.TestPart(kTestFloorLift))) return false;
    if ((other->Content() && other->Content()->IsImpassable()) || other->HasActiveUnit()) return false;
    // A large unit covers two by two tiles with its own tile at the north-west corner, so the
    // other three have to exist on the new level.
    if (unit.IsLarge()) {
        const Tile* east = g.TileAt(x + 1, y, level);
        const Tile* southEast = g.TileAt(x + 1, y + 1, level);
        const Tile* south = g.TileAt(x, y + 1, level);
        if (!east || !southEast || !south) return false;
        // West walls of the eastern pair run between the two columns, and north walls of the
        // southern pair between the two rows. An impassable one would stand inside the unit.
        if (east->TestPart(kTestWestWallImpassable) || southEast->TestPart(kTestWestWallImpassable)) return false;
        if (south->TestPart(kTestNorthWallImpassable) || southEast->TestPart(kTestNorthWallImpassable)) return false;
    }
    return true;
}

void ChangeUnitLevel(int32_t change) {
    // The click sounds even when the move is then refused.
    PlaySoundEffect(17);
    Unit* unit = SelectedOwnUnitOnMap();
    if (!unit || !LevelChangeAllowed(*unit, *unit->tile, change)) return;
    // The step is queued before the queue is started, so that Start finds it there.
    unit->QueueLevelChange(change);
    if (gActionQueue) gActionQueue->Start();
}

void OnUnitUp() { ChangeUnitLevel(1); }
void OnUnitDown() { ChangeUnitLevel(-1); }

// Steps through the side's units in list order and wraps at the end: with three units and the last
// selected, (2 + 1) % 3 gives the first. If the selected unit is not in the list, the first one is
// taken.
void OnNextUnit() {
    GameObject& g = gGame;
    const int32_t count = std::min<int32_t>(g.playerUnitCount, kMaxSideUnits);
    if (count <= 0) return;
    int32_t next = 0;
    for (int32_t i = 0; i < count; ++i)
        if (g.playerUnits[static_cast<size_t>(i)] == g.selectedUnit) next = (i + 1) % count;
    // Drops any other map mode, so an action begun for the previous unit does not pass to the
    // next.
    g.mapActionMode = kMapModeSelectOrWalk;
    g.SelectUnit(g.playerUnits[static_cast<size_t>(next)]);
    CentreOnSelectedUnit();
}

void OnViewUp() { StepViewLevel(1); }
void OnViewDown() { StepViewLevel(-1); }

void OnOpenMinimap() {
    GameObject& g = gGame;
    PlaySoundEffect(16);
    gScreenState = kMinimap;
    // Leaves its result in tileOffsetX and tileOffsetY, which the next two lines read. With a view
    // origin of 10 and an offset of 25, minimapX becomes 10 + 25 - 30 = 5.
    g.ScreenToTileOffset(g.viewWidth / 2, g.viewHeight / 2, false);
    g.minimapX = g.ViewOriginX(g.scrollX, g.scrollY) + g.tileOffsetX - 30;
    g.minimapY = g.ViewOriginY(g.scrollX, g.scrollY) + g.tileOffsetY - 40;
}

void OnKneel() {
    PlaySoundEffect(17);
    Unit* unit = SelectedOwnUnitOnMap();
    // Kneeling and standing up both cost 2 time units. Refusing at 1 or less keeps the unsigned
    // subtraction below from wrapping round.
    if (!unit || !unit->IsSoldier() || !unit->tile->Floor() || unit->timeUnits <= 1) return;
    // A true result means the reserve forbids the cost, and the unit stays as it is.
    if (gActionQueue && gActionQueue->CheckTimeUnitReserve(*unit, 2)) return;
    unit->timeUnits = static_cast<uint16_t>(unit->timeUnits - 2);
    // The flag is flipped, so one button serves both ways, and the pose is updated after it has
    // its new value.
    unit->flags ^= kUnitKneeling;
    unit->UpdatePose();
}

// The reserve toggles by button, and the reserve each keeps back.
constexpr int32_t kReserveOfButton[] = {kReserveNone, kReserveSnap, kReserveAimed, kReserveAuto};

void OnReserve(int index) {
    PlaySoundEffect(17);
    // Relies on the four reserve buttons having consecutive indices in the order of
    // kReserveOfButton.
    ChooseTimeUnitReserve(kReserveOfButton[index - kHudReserveNone]);
}

void OnOpenStats() {
    if (!SelectedOwnUnitOnMap()) return;
    PlaySoundEffect(16);
    gStatsUnit = gGame.selectedUnit;
    // Marks the screen as opened from the map, clearing what an earlier visit may have left.
    gGame.statsFromInventory = 0;
    gScreenState = kUnitStats;
}

void OnHand(bool left) {
    GameObject& g = gGame;
    PlaySoundEffect(17);
    Unit* unit = SelectedOwnUnitOnMap();
    // While another map mode is active, a press on a hand makes its sound and does nothing more.
    if (!unit || g.mapActionMode != kMapModeSelectOrWalk) return;
    BattleItem* item = left ? unit->handA : unit->handB;
    if (!item || !IsItemResearched(item->Type().itemNumber)) return;
    // Set before the menu is built, since BuildActionMenu is not handed the item.
    g.actionItem = item;
    g.BuildActionMenu();
    for (int32_t row = 0; row < kActionRows; ++row) {
        const size_t r = static_cast<size_t>(row);
        // One usable row is enough to open the menu: its accuracy is not zero and the unit can pay
        // for it. With 20 time units a row costing 20 counts and one costing 25 does not.
        if (g.actionAccuracy[r] != 0 && g.actionTuCost[r] <= unit->timeUnits) {
            g.actionMode = kNoActionMode;
            gScreenState = kActionMenu;
            return;
        }
    }
    // Reached when no row passed, which includes the case where all accuracies are zero.
    g.PushStatusMessage(gTexts[kTextNotEnoughTimeUnits].data(), false);
}

// The status light: twelve segments pulsing in one of three patterns.
int32_t LampGreen(int32_t pattern, int32_t c, int32_t segment) {
    if (pattern == 1) {
        // All segments brighten and dim together over 32 counts. Count 16 gives the peak of 160,
        // and count 20 gives 120.
        const int32_t r = c % 32;
        return 10 * (r < 16 ? r : 32 - r);
    }
    if (pattern == 2) {
        // A bright spot runs along the segments and back in 24 counts, losing 10 for each segment
        // of distance. At count 18 the spot is at 6, so segment 6 gets 120 and segment 0 gets 60.
        const int32_t r = c % 24;
        const int32_t v = r <= 12 ? r : 24 - r;
        return 120 - 10 * std::abs(segment - v);
    }
    // One long pulse: it climbs to 150 by count 15, holds to count 113, then falls from 140 at 114
    // to 10 at 127.
    return 10 * (c < 16 ? c : c < 114 ? 15 : 128 - c);
}

void DrawLamp(int32_t px, int32_t py) {
    GameObject& g = gGame;
    // The colour and the counter live in the game object, so values out of range are brought back
    // before they choose a pattern.
    if (g.hudLampColour < 0 || g.hudLampColour > 2) g.hudLampColour = 0;
    if (g.hudLampCounter < 0) g.hudLampCounter = 0;
    // Each run ends on a whole cycle: 120 is five rounds of the 24-count pattern, and 128 is four
    // of the 32-count one or a single long pulse. Another limit would make the light jump.
    const int32_t end = g.hudLampColour == 2 ? 120 : 128;
    if (g.hudLampCounter >= end) {
        g.hudLampCounter = 0;
        g.hudLampColour = Random(3);
    }
    for (int32_t k = 0; k < kLampSegments; ++k) {
        const int32_t green = std::clamp(LampGreen(g.hudLampColour, g.hudLampCounter, k), 0, 255);
        FillRect(px + 85 + 6 * k, py + 13, 4, 2, 0, green, 0);
    }
}

void DrawHand(const Unit& unit, const BattleItem* item, int32_t column, int32_t countX) {
    if (!item) return;
    const ItemType& type = item->Type();
    const int32_t px = PanelX();
    const int32_t py = HudTop();
    if (type.picture > 0) {
        // Centres the item in a hand two cells wide and three high, with cells of 19 by 17 pixels.
        // An item one cell wide moves 9 pixels right, one two cells high moves 8 down, and a
        // full-size one stays put.
        const int32_t x = px + column + (2 - type.width) * 19 / 2;
        const int32_t y = py + 41 + (3 - type.height) * 17 / 2;
        // Picture numbers start at 1, with 0 for none, hence the subtraction.
        gSpriteBank.DrawFrame(x, y, gSpriteBank.namedFirstFrames[kFirstBigobs] + type.picture - 1, 0);
    }
    // Rounds are shown for weapons that use ammunition. For a large unit the weapon test is
    // waived, but the item must still use ammunition.
    const bool weapon = !type.IsClip() && type.category < kCategoryGrenade;
    if ((weapon || unit.IsLarge()) && type.UsesAmmunition()) DrawNumber(px + countX, py + 42, item->rounds, 2, true);
}

}  // namespace

// Reads the choice back from the toggles; the first one that is on decides, and none on means no
// reserve.
int32_t ChosenTimeUnitReserve() {
    for (int b = kHudReserveNone; b <= kHudReserveAuto; ++b)
        if (Hud(b).state == kButtonOn) return kReserveOfButton[b - kHudReserveNone];
    return kReserveNone;
}

void ChooseTimeUnitReserve(int32_t kind) {
    // Depends on kReserveAuto being the lowest of the reserve values and kReserveAimed the
    // highest. Anything outside becomes no reserve.
    if (kind < kReserveAuto || kind > kReserveAimed) kind = kReserveNone;
    // All four are written, since switching the others off is what makes the toggles act as one
    // choice.
    for (int b = kHudReserveNone; b <= kHudReserveAuto; ++b)
        Hud(b).state = kReserveOfButton[b - kHudReserveNone] == kind ? kButtonOn : kButtonOff;
}

int32_t HudPanelHeight() { return gHudPictures.panel ? gHudPictures.panel->height : 0; }

// Without a panel picture the height is 0 and the HUD starts at the bottom edge of the buffer.
int32_t HudTop() { return gGame.hudMinimised ? kMinimisedTop : kBackBufferHeight - HudPanelHeight(); }

// The top of the lowest tab. Minimised, that is 283, and a tab 16 high ends at 299, 4 pixels above
// the panel at 303.
int32_t EnemyTabTop() { return gGame.hudMinimised ? 283 : 300 - HudPanelHeight(); }

// Keeps the view level between 1 and kMapLevels. At either end the press still sounds but changes
// nothing.
void StepViewLevel(int32_t change) {
    PlaySoundEffect(17);
    if (change > 0 && gGame.viewLevel < kMapLevels) gGame.viewLevel++;
    if (change < 0 && gGame.viewLevel > 1) gGame.viewLevel--;
}

// Moves an enabled button that is still left of the screen edge one step inwards; at x 0 it rests.
void SlideLaunchButton() {
    if (gLaunchButton && gLaunchButton->enabled && gLaunchButton->x < 0)
        gLaunchButton->x = static_cast<int16_t>(SlideTowardZero(gLaunchButton->x));
}

void LoadBattleUiPictures() {
    GameObject& g = gGame;
    // Releases the pictures of an earlier load, whose pointers are about to be overwritten.
    FreeBattleUiPictures();
    for (int armour = 0; armour < 4; ++armour)
        for (int female = 0; female < 2; ++female)
            for (int variant = 0; variant < 4; ++variant) {
                // Name and array place come from the same three numbers. Armour 1, female, variant
                // 2 gives MAN_1F2 at 1 * 8 + 4 + 2 = 14, and the 32 names fill places 0 to 31.
                const char name[] = {'M', 'A', 'N', '_', static_cast<char>('0' + armour), female ? 'F' : 'M',
                                     static_cast<char>('0' + variant), '\0'};
                g.paperDolls[static_cast<size_t>(armour * 8 + female * 4 + variant)] = LoadPicture(name, 18, 50, 55);
            }
    g.inventoryPicture = LoadPicture("invv", 1);
    g.scannerPicture = LoadPicture("mscanv", 16);
    g.unitMarkerPicture = LoadPicture("selsold", 18);
    g.scannerBlipPicture = LoadPicture("sbsold", 16);
    g.scannerSoldierPicture = LoadPicture("ssold", 16);
    g.alienTurnPicture = LoadPicture("enemystp", 9);
    g.debriefingPicture = LoadPicture("endmiss", 11);
    g.groundFramePicture = LoadPicture("twonone", 15);
    g.minimapCursorPicture = LoadPicture("minimcur", 16);
    Picture* cursor = g.minimapCursorPicture;
    // The cursor's size comes from the loaded picture, so it can be centred no earlier than this.
    cursor->x = (kBackBufferWidth - cursor->width) / 2;
    cursor->y = (kBackBufferHeight - cursor->height) / 2;
    gHudPictures.panel = LoadPicture("dpanelv", 1);
    for (int i = 0; i < kHudDigits; ++i) {
        // Index 7 gives "b7" and index 10 gives "b10". For a single digit the third character ends
        // the string early.
        const char name[] = {'b', static_cast<char>(i < 10 ? '0' + i : '1'), static_cast<char>(i < 10 ? '\0' : '0'), '\0'};
        gHudPictures.digits[static_cast<size_t>(i)] = LoadPicture(name, 1);
    }
}

void FreeBattleUiPictures() {
    GameObject& g = gGame;
    for (Picture*& p : g.paperDolls) FreePicture(p);
    for (Picture** p : {&g.inventoryPicture, &g.scannerPicture, &g.unitMarkerPicture, &g.scannerBlipPicture,
                        &g.scannerSoldierPicture, &g.alienTurnPicture, &g.debriefingPicture, &g.groundFramePicture,
                        &g.minimapCursorPicture, &gHudPictures.panel})
        FreePicture(*p);
    for (Picture*& p : gHudPictures.digits) FreePicture(p);
}

void BuildBattleButtons() {
    // The button is allocated once; a later call sets the same one up again.
    if (!gLaunchButton) {
        gLaunchButton = new Button;
        gLaunchButton->Init();
    }
    gLaunchButton->Setup(0, 0, kLaunchTemplate);
    // Needs the height that Setup has established, so that the button stands right on top of the
    // HUD.
    gLaunchButton->y = static_cast<int16_t>(HudTop() - gLaunchButton->height);
    gLaunchButton->callback = OnLaunchButton;
    gLaunchButton->keyed = 1;
    // Starts disabled, and SlideLaunchButton leaves it alone in that state.
    gLaunchButton->enabled = 0;

    int32_t panelY = kBackBufferHeight;
    if (Picture* panel = gHudPictures.panel) {
        // The panel has to be placed before the loop below, because PanelX reads its position for
        // each HUD button.
        panel->x = (kBackBufferWidth - panel->width) / 2;
        panel->y = kBackBufferHeight - panel->height;
        panelY = panel->y;
    }
    for (int i = 0; i < kHudButtonCount; ++i) {
        Button& b = Hud(i);
        b.callback = kHudActions[i];
        b.Setup(PanelX(), panelY, kHudTemplates[i]);
    }
    BuildInventoryButtons();
    BuildBattleMenuButtons();
    BuildOptionButtons();
    for (const GroupBuild& group : kScreenGroups)
        for (int i = 0; i < group.count; ++i) {
            Button& b = gBattleControls.At(group.first + i);
            b.callback = group.actions[i];
            b.Setup(0, 0, group.templates[i]);
        }

    // The hotspot templates name no picture to take a size from, so the touch areas are given
    // here, after Setup.
    Hud(kHudStats).width = 100;
    Hud(kHudStats).height = 30;
    for (int hand : {kHudLeftHand, kHudRightHand}) {
        Hud(hand).width = 34;
        Hud(hand).height = 53;
    }
    Hud(kHudBattleMenu).keyed = 1;
    Hud(kHudPenMenu).keyed = 1;
    // Comes after the HUD buttons are set up, because it writes the toggles' states. A battle
    // starts with no reserve.
    ChooseTimeUnitReserve(kReserveNone);
}

void FreeBattleButtons() {
    for (const ButtonGroup& group : kButtonGroups) {
        // The start menu's hotspots share the table but are not part of the battle, so they are
        // left in place.
        if (group.first == kStartMenuHotspotsFirst) continue;
        for (int i = 0; i < group.count; ++i) gBattleControls.At(group.first + i).Free();
    }
    if (gLaunchButton) {
        gLaunchButton->Free();
        delete gLaunchButton;
        gLaunchButton = nullptr;
    }
}

// Draws with one picture per digit, padded on the left to the given width. The value 7 at width 3
// shows two blanks and 7, or 007 without blank padding. A longer value is drawn in full, and a
// negative one as 0.
void DrawNumber(int32_t x, int32_t y, int32_t value, int32_t digits, bool blankPad) {
    char text[16];
    const int32_t length = std::snprintf(text, sizeof text, "%d", std::max(value, 0));
    // The position is captured by reference and moves on after each digit. The picture is placed
    // and drawn at once, so one picture can serve a repeated digit such as in 55.
    auto draw = [&x, y](int32_t index) {
        Picture* p = gHudPictures.digits[static_cast<size_t>(index)];
        if (!p) return;
        p->x = x;
        p->y = y;
        p->DrawKeyed(0);
        x += p->width + 1;
    };
    for (int32_t i = length; i < digits; ++i) draw(blankPad ? 10 : 0);
    for (int32_t i = 0; i < length; ++i) draw(text[i] - '0');
}

void FrameRenderer::DrawHud() {
    GameObject& g = gGame;
    const int32_t panelY = HudTop();
    if (gHudPictures.panel) gHudPictures.panel->y = panelY;
    // Done before the early return, so the buttons follow the minimised state even when the HUD is
    // not drawn.
    for (int i = 0; i < kHudButtonCount; ++i) Hud(i).y = static_cast<int16_t>(panelY + kHudTemplates[i].dy);
    Unit* unit = g.selectedUnit;
    if (!g.hudShown || !unit || !unit->IsPlayerSide()) return;
    const int32_t px = PanelX();
    if (gHudPictures.panel) gHudPictures.panel->DrawKeyed(0);
    // The items go over the panel and under the buttons. The last two numbers are the columns of
    // the item and of its round count.
    DrawHand(*unit, unit->handA, 9, 22);
    DrawHand(*unit, unit->handB, 198, 211);
    for (int i = 0; i < kHudButtonCount; ++i) Hud(i).Draw();
    DrawNumber(px + 109, panelY + 60, unit->timeUnits, 3, true);
    DrawNumber(px + 109, panelY + 75, unit->energy, 3, true);
    DrawNumber(px + 160, panelY + 60, unit->health, 3, true);
    DrawNumber(px + 160, panelY + 75, unit->morale, 3, true);
    DrawLamp(px, panelY);
}

void FrameRenderer::DrawEnemyTabs() {
    const Unit* unit = gGame.selectedUnit;
    if (!unit || !unit->IsPlayerSide()) return;
    // Five tabs at most, which also keeps each label a single digit from 1 to 5.
    const int32_t n = std::clamp(unit->spottedCount, 0, 5);
    for (int32_t i = 0; i < n; ++i) {
        // Tabs stack upwards, 18 pixels apart and 16 high, which leaves gaps of 2.
        const int32_t y = EnemyTabTop() - 18 * i;
        FillRect(207, y, 30, 16, 128 + 10 * gGame.animationPhase, 0, 0);
        const char label[2] = {static_cast<char>('1' + i), 0};
        SetTextColours(55, 255, 55, 0, 0, 0);
        DrawText(207 + (30 - GetTextWidth(label)) / 2, y + 4, label);
    }
}

void FrameRenderer::DrawLaunchButton() {
    if (!gLaunchButton) return;
    SetTextColours(26, 244, 252, 13, 122, 126);
    gLaunchButton->Draw();
    // The button's own Draw comes first; the light and the caption are added just for an enabled
    // one.
    if (!gLaunchButton->enabled) return;
    const int32_t bx = gLaunchButton->x;
    const int32_t by = gLaunchButton->y;
    // Whole-number division holds the light for three phases at a time: phases 0 to 2 at the top,
    // 3 to 5 six pixels lower.
    FillRect(bx + 50, by + 2 + 6 * (gGame.animationPhase / 3), 2, 4, 220, 0, 0);
    const char* text = gTexts[kTextLaunch].data();
    DrawText(bx + (51 - GetTextWidth(text)) / 2, by + 3, text);
}

void GameObject::SelectUnit(Unit* unit) {
    if (!unit) return;
    // Selecting the same unit again does not repeat its name in the messages.
    if (unit != selectedUnit && unit->IsPlayerSide()) PushStatusMessage(unit->FormatDisplayName(), false);
    // Takes the cursor off the map while the old unit is still the selected one. If the new unit
    // has no tile, the cursor stays there.
    if (selectedUnit) MoveCursorTo(-2, -2);
    selectedUnit = unit;
    if (unit->tile) MoveCursorTo(unit->tile->x, unit->tile->y);
}
