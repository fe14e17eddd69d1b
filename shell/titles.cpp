#include "shell/titles.h"

#include "battleui/frame_renderer.h"

int32_t gTitleScrollCounter = 0;
int32_t gCreditLineCount = 0;

// The sequence draws nothing until it comes.
void FrameRenderer::DrawTitlesFrame() {}
