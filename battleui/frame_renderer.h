// Draws every screen outside the strategic mode and presents the frame; the
// per-frame scratch of the battle view and of every screen drawer.
#pragma once

#include <array>
#include <cstdint>

struct Tile;
struct Unit;

// One global, zero-initialised: no constructor, nothing kept between frames
// but what the fade fields of the game object hold.
struct FrameRenderer {
    // The cell being drawn.
    Tile* tile;
    int32_t screenX;
    int32_t screenY;
    int32_t mapX;
    int32_t mapY;
    int32_t column;
    int32_t row;
    int32_t level;
    uint8_t offMap;
    // The view origin's tile.
    int32_t originX;
    int32_t originY;
    int32_t cursorFrame;
    int32_t cursorOverlayFrame;
    int32_t contentHeight;        // signed; negative stands higher
    Unit* unit;
    int32_t shade;                // 0 lit .. 255 dark
    int32_t projectileX;          // sub-tile offsets of a projectile
    int32_t projectileY;
    int32_t floorSprite;
    int32_t loopCounter;
    // Set for one frame: the alien-turn picture will cover the map whole.
    uint8_t mapHidden;
    std::array<char, 64> text;

    // Timer 50001: one frame.
    void RenderFrame();
    // The alien-turn overlay: one step per battle frame, and a new level
    // and step when its target changes.
    void StepTurnFade();
    void StartTurnFade();

    // The battle map, then its border, HUD and overlays.
    void DrawBattleView();
    void DrawMapCells();
    void DrawScrollBorder();

    // The screens; each lives with its own screen's code.
    void DrawTitlesFrame();
    void DrawStartMenu();
    void DrawEnding();
    void DrawInventory();
    void DrawInventoryItems();
    void DrawMinimap();
    void DrawUnitStats();
    void DrawScanner();
    void DrawPenMenu();
    void DrawActionMenu();
    void DrawPrimeTimer();
    void DrawBattleMenu();
    void DrawOptions();
    void DrawSaveList();
    void DrawLoadList();
    void DrawDebriefing();
    void DrawDebriefingPage2();
    void DrawBriefing();
    void DrawMessageLog();
    // The HUD's parts over the map.
    void DrawHud();
    void DrawEnemyTabs();
    void DrawLaunchButton();

    // The parts of the current cell, in drawing order.
    void DrawFloorPart();
    void DrawCursorBack();
    void DrawWall(int32_t slot);
    void DrawContentPart();
    void DrawFloorItems();
    void DrawCellUnit();
    void DrawProjectiles();
    void DrawImpact();
    void DrawFireAndSmoke();
    void DrawCursorFront();
    void DrawExplosionFlash();
    void DrawBlankGround();
    void DrawLargeUnit(const Unit& u, int32_t shadeUsed);
    void DrawSmallUnit(const Unit& u, int32_t shadeUsed);
    void DrawUnitMarker(const Unit& u, int32_t bob);
};

extern FrameRenderer gFrameRenderer;

// The fade target: the alien turn runs with nothing on it to watch.
bool AlienTurnUnwatched();
