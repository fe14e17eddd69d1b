#include "battleui/battle_controls.h"

#include "battle/action_queue.h"
#include "battle/game_object.h"
#include "battle/inventory_moves.h"
#include "battleui/battle_menu.h"
#include "battleui/hud.h"
#include "battleui/inventory.h"
#include "battleui/options_screen.h"
#include "battleui/screen_state.h"
#include "platform/sound.h"

BattleControls gBattleControls;

namespace {

constexpr int32_t kSoundScreen = 16;
constexpr int32_t kSoundMenu = 14;

// A shot, an impact, a throw or a queued action is playing.
bool Busy() {
    const GameObject& g = gGame;
    return g.shotInProgress || g.impactShown || g.throwInFlight || (gActionQueue && gActionQueue->running);
}

bool InBattle() { return gGame.battleActive && !gGame.strategyMode; }

// The button group that sees pen events in the current screen state.
struct Group {
    int first = 0;
    int count = 0;
};

Group GroupOf(uint16_t state) {
    switch (state) {
        case kInventory: return {kInventoryButtonsFirst, kInventoryButtonCount};
        case kBattleMenu: return {kMenuRowsFirst, kMenuRowCount};
        case kSaveList:
        case kLoadList: return {kSlotButtonsFirst, kSlotButtonCount};
        case kOptions: return {kOptionButtonsFirst, kOptionButtonCount};
        default: return {};
    }
}

// The pen's press on a group, or its release, stopping at the first button
// that fires.
void PressGroup(const Group& group, int32_t x, int32_t y) {
    for (int k = 0; k < group.count; ++k) gBattleControls.At(group.first + k).HandleStylus(x, y, true, false);
}

void ReleaseGroup(const Group& group) {
    for (int k = 0; k < group.count; ++k)
        if (gBattleControls.At(group.first + k).HandleStylus(0, 0, false, false)) return;
}

void CloseInventoryByKey() {
    PlaySoundEffect(kSoundScreen);
    CloseInventory();
}

// C in the screens of the battle menu.
void CloseByC() {
    switch (gScreenState) {
        case kInventory: CloseInventoryByKey(); break;
        case kBattleMenu:
            PlaySoundEffect(kSoundMenu);
            gScreenState = kMapView;
            break;
        case kSaveList:
        case kLoadList: CloseSlotList(); break;
        case kOptions: CloseOptions(true); break;
        default: break;
    }
}

}  // namespace

void BattleControls::Construct() {
    for (Button& b : buttons) b.Init();
}

void BattleControls::Destroy() {
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) it->Free();
}

// The routers of the inventory, the battle menu and its screens, and the
// message dialog; the map view's and the other screens' come with them.
void BattleControls::OnStylusDown(int16_t x, int16_t y, int32_t down) {
    lastPenX = x;
    lastPenY = y;
    GameObject& g = gGame;
    if (!InBattle()) return;
    if (g.messageDialog.open) g.messageDialog.pressedButton = g.messageDialog.ButtonAt(x, y);
    if (Busy()) return;
    const uint16_t state = g.screenState;
    if (state == kInventory) {
        if (g.forcenodrag || !g.carrying) PressGroup(GroupOf(state), x, y);
        if (!down) return;
        if (!g.forcenodrag) {
            if (PickInventoryItemAt(x, y)) {
                LiftInventoryItem();
                g.carrying = 1;
            }
        } else if (g.carrying) {
            LiftInventoryItem();
            DropInventoryItem();
            g.carrying = 0;
        } else if (PickInventoryItemAt(x, y)) {
            g.carrying = 1;
        }
        return;
    }
    PressGroup(GroupOf(state), x, y);
}

void BattleControls::OnStylusUp() {
    GameObject& g = gGame;
    if (!InBattle()) return;
    if (Busy() && !g.battleOver) return;
    if (g.messageDialog.open) {
        g.AnswerMessageDialog();
        return;
    }
    const uint16_t state = g.screenState;
    if (state == kInventory) {
        if (g.forcenodrag || !g.carrying) ReleaseGroup(GroupOf(state));
        if (!g.forcenodrag && g.carrying) {
            DropInventoryItem();
            g.carrying = 0;
        }
        return;
    }
    ReleaseGroup(GroupOf(state));
}

void BattleControls::OnKeyUp() {
    if (InBattle() && !Busy() && gScreenState == kInventory) SelectNextSoldier();
}

void BattleControls::OnKeyDown() {
    if (InBattle() && !Busy() && gScreenState == kInventory) SelectPreviousSoldier();
}

void BattleControls::OnKeyLeft() {
    if (InBattle() && !Busy() && gScreenState == kInventory) ScrollGroundLeft();
}

void BattleControls::OnKeyRight() {
    if (InBattle() && !Busy() && gScreenState == kInventory) ScrollGroundRight();
}

void BattleControls::OnKeyADown() {
    if (!InBattle() || Busy()) return;
    if (gScreenState == kInventory) CloseInventoryByKey();
    else if (gScreenState == kOptions) CloseOptions(false);
}

void BattleControls::OnKeyAUp() {
    if (!InBattle()) return;
    if (gScreenState == kConfirmQuit) ConfirmQuit();
    else if (gScreenState == kConfirmAbort) ConfirmAbort();
}

void BattleControls::OnKeyBDown() {
    if (!InBattle() || Busy()) return;
    switch (gScreenState) {
        case kInventory: CloseInventoryByKey(); break;
        case kSaveList:
        case kLoadList: gScreenState = kMapView; break;
        case kOptions: CloseOptions(false); break;
        default: break;
    }
}

void BattleControls::OnKeyBUp() {
    if (InBattle() && (gScreenState == kConfirmQuit || gScreenState == kConfirmAbort)) DeclineConfirmation();
}

void BattleControls::OnKeyCDown() {
    if (InBattle() && !Busy()) CloseByC();
}

void BattleControls::OnKeyCUp() {
    if (!InBattle() || (Busy() && !gGame.battleOver)) return;
    if (gScreenState == kConfirmQuit || gScreenState == kConfirmAbort) DeclineConfirmation();
}

void BattleControls::OnKeyStartDown() {}

void BattleControls::OnKeyStartUp() {
    if (!InBattle() || Busy()) return;
    switch (gScreenState) {
        case kMapView:
            PlaySoundEffect(kSoundMenu);
            gScreenState = kBattleMenu;
            break;
        case kInventory: CloseInventoryByKey(); break;
        case kSaveList:
        case kLoadList: gScreenState = kMapView; break;
        case kOptions: CloseOptions(false); break;
        case kConfirmQuit:
        case kConfirmAbort: DeclineConfirmation(); break;
        default: break;
    }
}

// A battle starts with no time-unit reserve.
void BuildBattleButtons() {
    ChooseTimeUnitReserve(kReserveNone);
    BuildInventoryButtons();
    BuildBattleMenuButtons();
    BuildOptionButtons();
}

void FreeBattleButtons() {
    for (auto it = gBattleControls.buttons.rbegin(); it != gBattleControls.buttons.rend(); ++it) it->Free();
}

// Timer 50003: key repeat, pen scrolling and the long press in a battle, the
// strategic tick while the strategic mode is up. Both come with their screens.
void GameObject::TickBattleInput() {}
