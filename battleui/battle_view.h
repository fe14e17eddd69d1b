// The isometric battle view: its size, scrolling and centring. The view's
// own operations are the game object's (ViewOriginX .. SetViewLevel) and
// the frame renderer's (DrawBattleView, DrawScrollBorder).
#pragma once

#include <cstdint>

constexpr int32_t kViewWidth = 240;
constexpr int32_t kViewHeight = 320;
constexpr int32_t kViewColumns = 9;
constexpr int32_t kViewRowsBase = 47;

// Scrolls the view onto the selected unit and shows its level.
void CentreOnSelectedUnit();

// The screen offset of a point inside its tile, from its voxel coordinates.
struct SubTileOffset {
    int32_t x;
    int32_t y;
};
SubTileOffset ProjectSubTile(int32_t vx, int32_t vy, int32_t vz);
