/*
 * Plays numbered sound effects and one song through the host, with volume and pausing taken from
 * gSettings. LoadSoundSet opens the device and fills the sample table that PlaySoundEffect
 * indexes; PlayMusic loads and starts the song. A changed setting takes effect on the host when
 * the matching Apply call runs. FreeSound gives everything back and must come before another load,
 * because the loaders overwrite the handles they find.
 */
#include "platform/sound.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/data_entry.h"
#include "platform/settings.h"

std::array<host::SampleHandle, kMaxSoundEffects> gSamples{};
int32_t gSampleCount = 0;
uint8_t gSoundReady = 0;
uint8_t gSongLoaded = 0;
host::SongHandle gSong = 0;

namespace {

// The host takes 0..255; "off" (-1) is silence.
int HostVolume(int32_t value) { return std::clamp(value, 0, 255); }

}  // namespace

int32_t SoundVolumeValue(int32_t setting, uint8_t off) {
    if (off) return -1;
    // Each step of the setting adds 48: 3 gives (36 + 4) x 4 - 1 = 159.
    return (setting * 12 + 4) * 4 - 1;
}

void LoadSoundSet(const char* setPrefix) {
    for (int32_t attempt = 0; attempt < kSoundStartAttempts; ++attempt) {
        if (host::SoundOpen(kSoundRate, kSoundChannels)) break;
        // No wait follows the last attempt, so a device that never opens costs ten waits of 100
        // ms.
        if (attempt + 1 < kSoundStartAttempts) host::Sleep(kSoundRetryMs);
    }
    // Ready even when the device never opened: the calls then simply fail.
    gSoundReady = 1;

    gSampleCount = 0;
    gSamples.fill(0);
    if (!setPrefix) return;
    for (int32_t i = 0; i < kMaxSoundEffects; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%.16s%d.wav", setPrefix, i);
        bool found = false;
        std::vector<uint8_t> block = ReadWholeEntry(name, &found);
        // Only a missing entry ends the set; one that is present but empty still takes its number,
        // so later effects keep theirs.
        if (!found) break;
        // An entry that does not decode keeps its number but plays nothing.
        gSamples[static_cast<size_t>(i)] = block.empty() ? 0 : host::SampleLoad(block.data(), block.size());
        gSampleCount = i + 1;
    }
}

void PlayMusic(int32_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "back%d.it", n);
    bool found = false;
    std::vector<uint8_t> block = ReadWholeEntry(name, &found);
    gSong = block.empty() ? 0 : host::SongLoad(block.data(), block.size());
    if (gSong) {
        host::SongSetLooping(gSong, true);
        host::SongPlay(gSong);
        // The song is started even when music is off, so ApplyMusicVolume can bring it in later
        // just by lifting the pause.
        if (gSettings.musicoff) host::SongSetPaused(gSong, true);
    }
    // Set even when loading failed: whether there is a song shows in gSong, which is 0 then.
    gSongLoaded = 1;
}

void ApplyMusicVolume() {
    host::SongSetVolume(gSong, HostVolume(SoundVolumeValue(gSettings.musicvolume, gSettings.musicoff)));
    if (gSongLoaded) host::SongSetPaused(gSong, gSettings.musicoff != 0);
}

void ApplySoundVolume() {
    host::SoundSetEffectsVolume(HostVolume(SoundVolumeValue(gSettings.soundvolume, gSettings.soundoff)));
    if (gSoundReady) host::SoundSetPausedAll(gSettings.soundoff != 0);
}

void PlaySoundEffect(int32_t n) {
    if (!gSoundReady || gSettings.soundoff) return;
    if (n < 0 || n >= gSampleCount) return;
    host::SampleHandle sample = gSamples[static_cast<size_t>(n)];
    if (sample) host::SamplePlay(sample);
}

void FreeSound() {
    // Samples and song are released before the device that they were loaded under is closed.
    for (int32_t i = 0; i < gSampleCount; ++i) {
        if (gSamples[static_cast<size_t>(i)]) host::SampleFree(gSamples[static_cast<size_t>(i)]);
        gSamples[static_cast<size_t>(i)] = 0;
    }
    gSampleCount = 0;
    if (gSongLoaded && gSong) host::SongFree(gSong);
    gSong = 0;
    host::SoundClose();
    gSoundReady = 0;
    gSongLoaded = 0;
}
