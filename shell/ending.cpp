// The victory and defeat endings.
#include "battleui/frame_renderer.h"

// The endings draw nothing until they come.
void FrameRenderer::DrawEnding() {}
