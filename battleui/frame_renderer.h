// Draws every screen outside the strategic mode and presents the frame.
#pragma once

struct FrameRenderer {
    void RenderFrame();

    // The screens' drawers.
    void DrawInventory();
    void DrawInventoryItems();
    void DrawBattleMenu();
    void DrawOptions();
    void DrawSaveList();
    void DrawLoadList();
    // The status messages above the HUD.
    void DrawMessageLog();
};

extern FrameRenderer gFrameRenderer;
