// The action menu of a hand item and the grenade's fuse keypad.
#include "battleui/frame_renderer.h"

// Both come with the action menu's own code; until then they draw nothing.
void FrameRenderer::DrawActionMenu() {}
void FrameRenderer::DrawPrimeTimer() {}
