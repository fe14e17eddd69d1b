// The minimap, the unit statistics, the motion scanner and the pen menu.
#include "battleui/frame_renderer.h"

// These come with their screens' own code; until then they draw nothing.
void FrameRenderer::DrawMinimap() {}
void FrameRenderer::DrawUnitStats() {}
void FrameRenderer::DrawScanner() {}
void FrameRenderer::DrawPenMenu() {}
