// The minimap: the map from above at 4 pixels a tile.
#include "battleui/frame_renderer.h"

// The top view comes with the minimap's own drawing; until then it draws
// nothing.
void FrameRenderer::DrawMinimap() {}
