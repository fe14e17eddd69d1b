// Saved games: the seven slots, their captions, saving and loading, and the
// battle part read back when a battle saved in progress is restored.
#pragma once

#include <array>
#include <cstdint>

constexpr int kSaveSlots = 7;
constexpr int kSlotCaptionBytes = 40;
using SlotCaptions = std::array<std::array<char, kSlotCaptionBytes>, kSaveSlots>;

// The labels of the slot lists.
extern SlotCaptions gSaveSlotCaptions;
// Labels the seven slots.
void BuildSaveSlotList(SlotCaptions& captions);
// Writes the slot's file; in a battle the view comes back afterwards.
void SaveGame(int32_t slot);
// Replaces the running game by the slot's file; false when there is none.
bool LoadGame(int32_t slot);

// The mission block and map size of the saved battle.
void ReadSavedBattleParameters();
// Its tiles, units, items and route nodes.
void ReadSavedBattleSections();
