// Sound effects and the looping music of each mode.
#pragma once

#include <array>
#include <cstdint>

#include "host/host.h"

constexpr int32_t kMaxSoundEffects = 200;
constexpr int32_t kSoundRate = 22000;
constexpr int32_t kSoundChannels = 32;
constexpr int32_t kSoundStartAttempts = 11;
constexpr int32_t kSoundRetryMs = 100;

extern std::array<host::SampleHandle, kMaxSoundEffects> gSamples;
extern int32_t gSampleCount;
extern uint8_t gSoundReady;
extern uint8_t gSongLoaded;
extern host::SongHandle gSong;

// (v x 12 + 4) x 4 - 1 for the settings 1..5 (63 .. 255); -1 when off.
int32_t SoundVolumeValue(int32_t setting, uint8_t off);

// Starts the sound system and loads the effects prefix + "0.wav", "1.wav",
// ... up to the first missing number.
void LoadSoundSet(const char* setPrefix);
// Loads "back" + n + ".it" and starts it looping (paused while musicoff).
void PlayMusic(int32_t n);
void ApplyMusicVolume();
void ApplySoundVolume();
void PlaySoundEffect(int32_t n);
void FreeSound();
