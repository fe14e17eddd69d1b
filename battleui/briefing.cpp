#include "battleui/briefing.h"

#include "battleui/frame_renderer.h"
#include "platform/call_log.h"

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

// The continue buttons come with the debriefing; until then they only note
// that they fired.
void OnDebriefingContinue() { gCallLog.Add("OnDebriefingContinue"); }
void OnDebriefingPage2Continue() { gCallLog.Add("OnDebriefingPage2Continue"); }
