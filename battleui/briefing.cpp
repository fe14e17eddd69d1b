#include "battleui/briefing.h"

// The briefing and debriefing come with the battle screens; until then
// there are no lists or picture to make.
void CreateBattleListBoxes() {}
void FreeBattleListBoxes() {}
void PrepareBriefing(const std::array<int32_t, kBriefingTexts>&) {}
void FreeBriefingPicture() {}
