#include "platform/sound.h"

uint8_t gSoundReady = 0;
uint8_t gSongLoaded = 0;
host::SongHandle gSong = 0;

void LoadSoundSet(const char*) {}
void PlayMusic(int) {}
void ApplyMusicVolume() {}
void ApplySoundVolume() {}
void PlaySoundEffect(int) {}
void FreeSound() {}
