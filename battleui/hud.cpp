#include "battleui/hud.h"

#include <array>

#include "battle/action_queue.h"
#include "battle/game_object.h"
#include "battleui/frame_renderer.h"
#include "platform/picture.h"
#include "platform/surface.h"

HudPictures gHudPictures;

namespace {

// A picture on the heap, loaded from name + ".pad"; it stays (without image
// data, drawing nothing) when the entry is missing.
Picture* LoadPicture(const char* name, uint8_t slot, int32_t x = 0, int32_t y = 0) {
    auto* p = new Picture();
    p->Init();
    p->Load(name, slot);
    p->x = x;
    p->y = y;
    return p;
}

void FreePicture(Picture*& p) {
    if (!p) return;
    p->Free();
    delete p;
    p = nullptr;
}

// The four reserve toggles, until they are buttons: which one is on.
int32_t gReserveToggle = kReserveNone;

}  // namespace

int32_t HudPanelHeight() { return gHudPictures.panel ? gHudPictures.panel->height : 0; }

int32_t ChosenTimeUnitReserve() { return gReserveToggle; }

void ChooseTimeUnitReserve(int32_t kind) {
    gReserveToggle = kind >= kReserveAuto && kind <= kReserveAimed ? kind : kReserveNone;
}

// The launch button is built with the battle buttons; until then there is
// nothing to slide.
void SlideLaunchButton() {}

void LoadBattleUiPictures() {
    GameObject& g = gGame;
    FreeBattleUiPictures();
    for (int armour = 0; armour < 4; ++armour)
        for (int female = 0; female < 2; ++female)
            for (int variant = 0; variant < 4; ++variant) {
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
    Picture* cursor = LoadPicture("minimcur", 16);
    cursor->x = (kBackBufferWidth - cursor->width) / 2;
    cursor->y = (kBackBufferHeight - cursor->height) / 2;
    g.minimapCursorPicture = cursor;
    gHudPictures.panel = LoadPicture("dpanelv", 1);
    for (int i = 0; i < kHudDigits; ++i) {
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

// The panel, its buttons and numbers, the enemy tabs and the launch button
// come with the HUD's own code; until then the map shows without them.
void FrameRenderer::DrawHud() {}
void FrameRenderer::DrawEnemyTabs() {}
void FrameRenderer::DrawLaunchButton() {}

// Until the panel's picture is drawn, it stands where the demo panel does.
int32_t HudPanelY() { return gGame.hudMinimised ? 303 : 224; }
