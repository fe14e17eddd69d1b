// Sound effects and the looping music of each mode.
#pragma once

#include <cstdint>

#include "host/host.h"

extern uint8_t gSoundReady;
extern uint8_t gSongLoaded;
extern host::SongHandle gSong;

void LoadSoundSet(const char* setPrefix);
void PlayMusic(int n);
void ApplyMusicVolume();
void ApplySoundVolume();
void PlaySoundEffect(int n);
void FreeSound();
