#include "shell/titles.h"

#include "battleui/frame_renderer.h"
#include "platform/call_log.h"

int32_t gTitleScrollCounter = 0;
int32_t gCreditLineCount = 0;

// The sequence draws nothing until it comes.
void FrameRenderer::DrawTitlesFrame() {}

// The sequence comes with the titles; until then ending it is only noted.
void EndTitleSequence() { gCallLog.Add("EndTitleSequence"); }
