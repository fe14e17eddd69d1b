// Where on the screen to tap for a tile: the battle view's own projection
// run backwards over the map area.
#pragma once

#include "battle/game_object.h"

namespace testsupport {

struct Point {
    int x;
    int y;
};

// The middle of the screen points in rows y0 to y1 - 1 (columns 20 to 219)
// whose map tap lands on tile (x, y) at the cursor level, (-1, -1) if none
// does; `hits` is how many do.
inline Point MiddleTapPoint(int x, int y, int y0, int y1, long& hits) {
    GameObject& g = gGame;
    long sx = 0, sy = 0, n = 0;
    for (int py = y0; py < y1; ++py)
        for (int px = 20; px < 220; ++px) {
            g.ScreenToTileOffset(px, py, true);
            if (g.ViewOriginX(g.scrollX, g.scrollY) + g.tileOffsetX == x &&
                g.ViewOriginY(g.scrollX, g.scrollY) + g.tileOffsetY == y) {
                sx += px;
                sy += py;
                ++n;
            }
        }
    hits = n;
    return n ? Point{static_cast<int>(sx / n), static_cast<int>(sy / n)} : Point{-1, -1};
}

}  // namespace testsupport
