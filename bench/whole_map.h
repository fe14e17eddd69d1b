// The heaviest map view the battle has, for the frame benchmarks.
#pragma once

#include "battle/game_object.h"
#include "battle/tile.h"

namespace benchsupport {

// Every tile known, lit and seen, the view on the top level centred
// mid-map; false if the view did not reach the top level.
inline bool ShowWholeMap() {
    GameObject& g = gGame;
    for (int level = 0; level < kMapLevels; ++level)
        for (int y = 0; y < g.MapRows(); ++y)
            for (int x = 0; x < g.MapColumns(); ++x)
                if (Tile* t = g.TileAt(x, y, level)) {
                    t->MarkKnown();
                    t->visibility |= kVisibleNow;
                    t->light = 0;
                }
    g.CentreViewOnTile(g.TileAt(g.MapColumns() / 2, g.MapRows() / 2, kMapLevels - 1));
    return g.viewLevel == kMapLevels;
}

}  // namespace benchsupport
