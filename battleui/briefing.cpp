#include "battleui/briefing.h"

#include "battleui/frame_renderer.h"

// The briefing and debriefing come with the battle screens; until then
// there are no lists or picture to make.
void CreateBattleListBoxes() {}
void FreeBattleListBoxes() {}
void PrepareBriefing(const std::array<int32_t, kBriefingTexts>&) {}
void FreeBriefingPicture() {}

// The pictures and lists of both screens come with them; until then they
// draw nothing.
void FrameRenderer::DrawDebriefing() {}
void FrameRenderer::DrawDebriefingPage2() {}
void FrameRenderer::DrawBriefing() {}
