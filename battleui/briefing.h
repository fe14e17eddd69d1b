// The briefing shown before the final mission's battle, and the list boxes
// of the briefing and the debriefing.
#pragma once

#include <array>
#include <cstdint>

constexpr int kBriefingTexts = 4;
// The briefing picture's palette, loaded with the world map's.
constexpr uint8_t kBriefingPaletteSlot = 14;

// The five list boxes of the briefing and the debriefing, made at every
// battle start and freed when it closes.
void CreateBattleListBoxes();
void FreeBattleListBoxes();
// Loads the briefing picture ("baseinfo") and fills its list with the texts.
void PrepareBriefing(const std::array<int32_t, kBriefingTexts>& textIds);
void FreeBriefingPicture();

// Page 2 when a soldier was promoted and page 1 is up; else the battle
// closes back to the world map.
void LeaveDebriefing();
// The debriefing's continue buttons: page 1 and page 2.
void OnDebriefingContinue();
void OnDebriefingPage2Continue();
