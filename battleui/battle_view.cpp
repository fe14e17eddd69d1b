#include "battleui/battle_view.h"

#include "battle/game_object.h"
#include "battle/tile.h"

// The view comes with the battle screens; until then a battle start leaves
// it as it is.
void SetViewMode(GameObject&, uint8_t) {}
void CentreOnSelectedUnit() {}

// Until the view scrolls, centring shows the tile's level; the cursor keeps
// its tile, and a negative column only hides it.
void GameObject::CentreViewOnTile(const Tile* tile) {
    if (tile) SetViewLevel(tile->level + 1);
}
void GameObject::MoveCursorTo(int32_t x, int32_t y) {
    if (x < 0) return;
    cursorX = x;
    cursorY = y;
}
void GameObject::SetViewLevel(int32_t level) { viewLevel = static_cast<int8_t>(level); }
