/*
 * Draws the pen menu, the unit statistics and the scanner, and handles their buttons and the
 * minimap's. The drawing methods read gGame afresh on each call, while the handlers change it and
 * set gScreenState to choose the next screen. Some pen-menu rows stand in for keys: they return to
 * the map and then call the key handlers. The statistics show the selected unit, so paging moves
 * the selection itself, and LeaveUnitStats hands it back to the probing unit after a probe.
 */
#include "battleui/side_screens.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "battleui/screen_state.h"
#include "platform/button.h"
#include "platform/call_log.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "platform/palette.h"
#include "platform/sound.h"
#include "platform/surface.h"
#include "platform/text.h"

Unit* gStatsUnit = nullptr;

namespace {

// ---------------------------------------------------------- pen menu --

constexpr std::array<int32_t, kPenMenuRowCount> kPenRowTexts = {396, 1108, 1109, 397, 1110, 398, 399, 400, 401};

// Picks the rows that fit the map mode and the HUD. Rows 3 and 4 exclude each other, and so do 5
// and 6. In mode 0 with no waypoints and the HUD not minimised, rows 0, 4, 5, 7 and 8 show.
bool PenRowShown(int row) {
    const GameObject& g = gGame;
    const int32_t mode = g.mapActionMode;
    switch (row) {
        case 1: return mode >= 1 && mode <= 4;
        case 2: return mode == kMapModeWaypoints && g.waypointCount > 0;
        case 3: return mode != 0;
        case 4: return mode == 0;
        case 5: return !g.hudMinimised;
        case 6: return g.hudMinimised;
        default: return true;
    }
}

void BackToMap() { gScreenState = kMapView; }

// ---------------------------------------------------------- statistics --

void DrawGradientRule(int32_t y) {
    // Two ramps of 24 steps, 5 pixels and 5 grey levels a step: up from 100 to 215 on the left,
    // down from 250 to 135 on the right.
    for (int32_t i = 0; i < 24; ++i) {
        FillRect(3 + 5 * i, y, 5, 1, 100 + 5 * i, 100 + 5 * i, 100 + 5 * i);
        FillRect(115 + 5 * i, y, 5, 1, 250 - 5 * i, 250 - 5 * i, 250 - 5 * i);
    }
}

// The first colour serves the text and the bars of DrawHalfBar and DrawFilledBar; the second goes
// to SetTextColours alone.
struct StatRow {
    int32_t y;
    int32_t text;
    uint8_t r, g, b, sr, sg, sb;
};

void DrawRowLabel(const StatRow& row, const char* value) {
    SetTextColours(row.r, row.g, row.b, row.sr, row.sg, row.sb);
    DrawText(10, row.y, TextLine(row.text));
    DrawText(170, row.y, value);
}

void DrawRowLabel(const StatRow& row, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    DrawRowLabel(row, text);
}

// The value out of its full amount, as "v/full".
void DrawRowLabel(const StatRow& row, int32_t value, int32_t full) {
    // Two 32-bit numbers, the slash and the closing zero need at most 24 characters, so nothing is
    // cut off.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", value, full);
    DrawRowLabel(row, text);
}

// A bar of half the value, in the row's colour.
void DrawHalfBar(const StatRow& row, int32_t value) { FillRect(10, row.y + 16, value / 2, 6, row.r, row.g, row.b); }

// A bar of half the full value, with the missing part of the current one
// as a dark strip.
void DrawFilledBar(const StatRow& row, int32_t current, int32_t full) {
    const int32_t length = full / 2;
    FillRect(10, row.y + 16, length, 6, row.r, row.g, row.b);
    // For 40 out of 60 the bar covers x 10 to 39 and the strip 31 to 37, leaving an edge of the
    // bar's colour. For 60 out of 60, from is 41 and to is 38, so there is no strip.
    const int32_t from = current / 2 + 11;
    const int32_t to = 10 + length - 2;
    if (to > from) FillRect(from, row.y + 17, to - from, 4, 20, 20, 20);
}

Unit* StatsUnit() { return gGame.selectedUnit; }

// The next (step 1) or previous (-1) unit of the player list, wrapping;
// from the inventory only soldiers. One lap at most.
void PageStats(int32_t step) {
    GameObject& g = gGame;
    const int32_t n = std::min<int32_t>(g.playerUnitCount, kMaxSideUnits);
    if (n <= 0) return;
    // Stays 0 if the selected unit isn't in the list; paging then counts from the first entry.
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i)
        if (g.playerUnits[static_cast<size_t>(i)] == g.selectedUnit) at = i;
    // The last k comes round to the starting entry, so a lone eligible unit is selected again. The
    // remainder is taken twice because C++ keeps the sign: from entry 0 of 8, step -1 gives -1,
    // then 7.
    for (int32_t k = 1; k <= n; ++k) {
        Unit* u = g.playerUnits[static_cast<size_t>(((at + step * k) % n + n) % n)];
        if (!u || (g.statsFromInventory && !u->IsSoldier())) continue;
        // The selection moves along with the page, so the view and the ground list are brought to
        // the new unit too. A unit without a tile leaves the view where it was.
        g.SelectUnit(u);
        gStatsUnit = u;
        if (u->tile) g.CentreViewOnTile(u->tile);
        g.BuildGroundList();
        return;
    }
}

void DrawPicture(const Picture* p, int32_t x, int32_t y) {
    // A missing picture, one without data or one with a slot past the palettes draws nothing, so
    // callers needn't test.
    if (!p || !p->data || p->paletteSlot >= kPaletteSlots) return;
    DrawImageKeyed(x, y, p->GetImage(), p->paletteSlot, 255);
}

}  // namespace

// Closes up the shown rows, so a button's place depends on the rows above it. Position and enabled
// flag are written into the buttons themselves, and a hidden row is disabled so that it doesn't
// stay active at its old place. With rows 0, 4, 5, 7 and 8 shown, row 4 lands at y 106 and row 5
// at 125.
void FrameRenderer::DrawPenMenu() {
    int shown = 0;
    for (int row = 0; row < kPenMenuRowCount; ++row) {
        Button& b = gBattleControls.At(kPenMenuRowsFirst + row);
        b.enabled = 0;
        if (!PenRowShown(row)) continue;
        b.enabled = 1;
        b.y = static_cast<int16_t>(87 + 19 * shown++);
        b.Draw();
        const char* label = TextLine(kPenRowTexts[static_cast<size_t>(row)]);
        SetTextColours(26, 244, 252, 13, 122, 126);
        DrawText(b.x + (b.width - GetTextWidth(label)) / 2, b.y + 1, label);
    }
}

void OnPenMenuB() {
    PlaySoundEffect(16);
    // The map view must be back before the key handlers run, so that they find the map as the
    // current screen and not this menu. Rows A and C keep the same order.
    BackToMap();
    gBattleControls.OnKeyBDown();
    gBattleControls.OnKeyBUp();
}
void OnPenMenuA() {
    PlaySoundEffect(16);
    BackToMap();
    gBattleControls.OnKeyADown();
    gBattleControls.OnKeyAUp();
}
void OnPenMenuBDownUp() { OnPenMenuB(); }
void OnPenMenuC() {
    PlaySoundEffect(16);
    BackToMap();
    gBattleControls.OnKeyCDown();
    gBattleControls.OnKeyCUp();
}
void OnPenMenuADownUp() { OnPenMenuA(); }
void OnPenMenuMinimise() {
    PlaySoundEffect(16);
    PlaySoundEffect(7);
    gGame.hudMinimised = 1;
    BackToMap();
}
void OnPenMenuRestore() {
    PlaySoundEffect(16);
    PlaySoundEffect(7);
    gGame.hudMinimised = 0;
    BackToMap();
}
void OnPenMenuBattleMenu() {
    gScreenState = kBattleMenu;
    PlaySoundEffect(16);
    PlaySoundEffect(14);
}
void OnPenMenuClose() {
    PlaySoundEffect(15);
    BackToMap();
}

// Goes through the C key's handler, so that the button and the key act alike.
void OnMinimapClose() { gBattleControls.OnKeyCDown(); }
void OnMinimapLevelUp() { StepViewLevel(1); }
void OnMinimapLevelDown() { StepViewLevel(-1); }

// Rows stand 24 pixels apart from y 45. With no unit selected the frame, the rules and the buttons
// are still drawn.
void FrameRenderer::DrawUnitStats() {
    GameObject& g = gGame;
    FillRect(0, 0, kBackBufferWidth, kBackBufferHeight, 200, 200, 200);
    FillRect(2, 2, 236, 316, 0, 0, 30);
    DrawGradientRule(5);
    DrawGradientRule(31);
    FillRect(3, 5, 1, 27, 150, 150, 150);
    FillRect(235, 5, 1, 27, 150, 150, 150);
    Unit* u = StatsUnit();
    if (u) {
        SetTextColours(255, 255, 255, 90, 90, 90);
        DrawText(10, 10, u->FormatDisplayName());
        const StatRow tu{45, 56, 20, 250, 20, 4, 90, 4};
        DrawRowLabel(tu, u->timeUnits, u->maxTimeUnits);
        DrawFilledBar(tu, u->timeUnits, u->maxTimeUnits);
        const StatRow energy{69, 57, 250, 250, 20, 90, 90, 4};
        DrawRowLabel(energy, u->energy, u->maxEnergy);
        DrawFilledBar(energy, u->energy, u->maxEnergy);
        const StatRow health{93, 58, 250, 20, 20, 90, 4, 4};
        DrawRowLabel(health, u->health, u->maxHealth);
        DrawFilledBar(health, u->health, u->maxHealth);
        const StatRow wounds{117, 59, 250, 20, 150, 90, 4, 30};
        DrawRowLabel(wounds, u->fatalWounds);
        // At most 16 blocks fit: the last starts at x 220 and ends before 232, while a 17th would
        // run past the right edge. The number above still gives the full count.
        for (int32_t i = 0; i < std::min<int32_t>(u->fatalWounds, 16); ++i) FillRect(10 + 14 * i, 133, 12, 6, 250, 20, 150);
        const StatRow bravery{141, 60, 255, 156, 190, 90, 31, 38};
        DrawRowLabel(bravery, u->bravery);
        DrawHalfBar(bravery, u->bravery);
        const StatRow morale{165, 61, 200, 20, 250, 80, 5, 90};
        DrawRowLabel(morale, u->morale, 100);
        // Morale is out of a fixed 100 and drawn at two pixels a point. At 80 the bar covers x 10
        // to 209 and the dark strip 171 to 208.
        FillRect(10, morale.y + 16, 200, 6, morale.r, morale.g, morale.b);
        // Full morale leaves no strip.
        if (u->morale < 99) FillRect(2 * u->morale + 11, morale.y + 17, 2 * (99 - u->morale), 4, 20, 20, 20);
        const StatRow firing{189, 62, 200, 120, 250, 80, 40, 90};
        DrawRowLabel(firing, u->firingAccuracy);
        DrawHalfBar(firing, u->firingAccuracy);
        const StatRow throwing{213, 63, 200, 120, 250, 80, 40, 90};
        DrawRowLabel(throwing, u->throwingAccuracy);
        DrawHalfBar(throwing, u->throwingAccuracy);
        const StatRow strength{237, 64, 250, 20, 20, 90, 4, 4};
        DrawRowLabel(strength, u->strength);
        FillRect(10, strength.y + 16, u->strength / 2, 6, 255, 20, 50);
        // Without psi these two rows stay empty, though their rules are drawn below.
        if (u->psiCapable) {
            const StatRow psiStrength{261, 65, 200, 210, 250, 20, 20, 20};
            DrawRowLabel(psiStrength, u->psiStrength);
            FillRect(10, psiStrength.y + 16, u->psiStrength / 2, 6, 210, 210, 250);
            const StatRow psiSkill{285, 66, 200, 210, 250, 20, 20, 20};
            DrawRowLabel(psiSkill, u->psiSkill);
            DrawHalfBar(psiSkill, u->psiSkill);
        }
    }
    // Twelve rules for eleven rows, from y 45 to 309; the last one closes the row at 285.
    for (int32_t k = 0; k < 12; ++k) DrawGradientRule(45 + 24 * k);
    for (int32_t i = 0; i < 24; ++i) {
        const int32_t up = 100 + 5 * i, down = 230 - 5 * i;
        FillRect(5, 38 + 6 * i, 1, 6, up, up, up);
        FillRect(232, 38 + 6 * i, 1, 6, up, up, up);
        FillRect(5, 174 + 6 * i, 1, 6, down, down, down);
        FillRect(232, 174 + 6 * i, 1, 6, down, down, down);
    }
    gBattleControls.At(kStatsButtonsFirst).Draw();
    // A probe shows one unit, so the paging buttons are left out; OnStatsPrevious and OnStatsNext
    // return at once in that case.
    if (!g.probeView) {
        gBattleControls.At(kStatsButtonsFirst + 1).Draw();
        gBattleControls.At(kStatsButtonsFirst + 2).Draw();
    }
}

void OnStatsClose() {
    LeaveUnitStats();
    PlaySoundEffect(16);
}
void OnStatsPrevious() {
    if (gGame.probeView) return;
    PlaySoundEffect(17);
    PageStats(-1);
}
void OnStatsNext() {
    if (gGame.probeView) return;
    PlaySoundEffect(17);
    PageStats(1);
}

// The flags are read before they are cleared: probeView decides whether the selection goes back,
// statsFromInventory which screen comes next. Clearing them keeps the next visit from inheriting
// this one's state.
void LeaveUnitStats() {
    GameObject& g = gGame;
    if (g.probeView && g.probingUnit) g.SelectUnit(g.probingUnit);
    gScreenState = g.statsFromInventory ? kInventory : kMapView;
    g.probeView = 0;
    g.probingUnit = nullptr;
    g.statsFromInventory = 0;
    gStatsUnit = nullptr;
}

// Marks are placed relative to the selected unit's tile by column and row; the level plays no
// part. Aliens come second and so cover soldiers' marks on the same spot.
void FrameRenderer::DrawScanner() {
    GameObject& g = gGame;
    if (g.scannerPicture && g.scannerPicture->data) g.scannerPicture->Draw();
    const Unit* holder = g.selectedUnit;
    if (holder && holder->tile) {
        // A tile is 11 pixels. With baseY 154, a small unit two columns right and one row up gives
        // 142, 143, and its picture is drawn from 138, 139. Units without a mark or a tile are
        // skipped.
        auto blip = [&](const Unit& u, int32_t baseY, int32_t largeShift) {
            if (!u.scannerMark || !u.tile) return;
            const int32_t x = 120 + 11 * (u.tile->x - holder->tile->x);
            const int32_t y = baseY + 11 * (u.tile->y - holder->tile->y);
            if (u.IsLarge()) DrawPicture(g.scannerBlipPicture, x - largeShift, y - largeShift);
            else DrawPicture(g.scannerSoldierPicture, x - 4, y - 4);
        };
        for (int32_t i = 0; i < std::min<int32_t>(g.playerUnitCount, kMaxSideUnits); ++i)
            if (const Unit* u = g.playerUnits[static_cast<size_t>(i)]) blip(*u, 154, 2);
        for (int32_t i = 0; i < std::min<int32_t>(g.alienCount, kMaxSideUnits); ++i)
            if (const Unit* u = g.alienUnits[static_cast<size_t>(i)]) blip(*u, 155, 8);
    }
    gBattleControls.At(kScannerCloseButton).Draw();
}

void OnScannerClose() {
    PlaySoundEffect(16);
    BackToMap();
}
