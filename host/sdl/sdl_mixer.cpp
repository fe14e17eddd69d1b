// Sound through SDL2_mixer: effects on 32 mixing channels, one tracker song.
// The audio subsystem starts on its own, so headless runs can use it too.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <vector>

#include "host/device.h"

namespace host::detail {

namespace {

// Maps 0..255 onto SDL_mixer's 0..128, clamping first. Adding 127 rounds to nearest: 255 gives
// 128, 128 gives 64, and 1 gives (128 + 127) / 255 = 1, so the quietest step is not lost.
int MixerVolume(int volume) {
    if (volume < 0) volume = 0;
    if (volume > 255) volume = 255;
    return (volume * MIX_MAX_VOLUME + 127) / 255;
}

// There is no destructor that frees music: SongFree and Close must do it, while bytes is still
// alive.
struct Song {
    Mix_Music* music = nullptr;
    std::vector<uint8_t> bytes;   // the decoder reads from these while the song lives
    bool looping = false;
};

// Open starts the audio, loads hand out handles kept in two maps, and the play and free calls look
// them up there. Unknown handles are ignored or reported as failure. Effects share the mixing
// channels, while SDL_mixer has a single music stream, whose song playing_ names.
class Mixer final : public SoundOutput {
public:
    ~Mixer() override { Close(); }

    bool Open(int rate, int channels) override {
        // A second Open succeeds but keeps the first rate and channel count.
        if (open_) return true;
        if (rate <= 0 || channels <= 0) return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // A failure here does not stop the open, as effects need no tracker decoder.
        Mix_Init(MIX_INIT_MOD);
        // The device's own rate is taken when it cannot do ours.
        int asked = rate == 22000 ? 22050 : rate;
        // 16-bit stereo with a 1024-frame buffer, about 46 ms at 22050 Hz.
        if (Mix_OpenAudioDevice(asked, AUDIO_S16SYS, 2, 1024, nullptr,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(channels);
        // New channels start at full volume, so this follows the allocation. It also applies a
        // volume set before Open.
        Mix_Volume(-1, MixerVolume(effectsVolume_));
        open_ = true;
        return true;
    }

    void Close() override {
        if (!open_) return;
        // Playback stops before anything it reads is freed, and chunks and songs are freed before
        // the mixer shuts down.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [handle, chunk] : samples_) Mix_FreeChunk(chunk);
        samples_.clear();
        for (auto& [handle, song] : songs_) Mix_FreeMusic(song.music);
        songs_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

    bool IsOpen() const override { return open_; }

    SampleHandle SampleLoad(const void* data, size_t bytes) override {
        // 0 means failure, and handles start at 1. The size limit is there because SDL takes an
        // int length.
        if (!open_ || data == nullptr || bytes == 0 || bytes > INT32_MAX) return 0;
        // The chunk is decoded whole here, so the caller's block may go at once.
        SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(bytes));
        if (rw == nullptr) return 0;
        // The 1 makes SDL_mixer close rw, on failure as well.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (chunk == nullptr) return 0;
        // Samples and songs draw from one counter, which Close does not reset, so a stale handle
        // cannot match a later load.
        SampleHandle h = nextHandle_++;
        samples_[h] = chunk;
        return h;
    }

    void SampleFree(SampleHandle sample) override {
        auto it = samples_.find(sample);
        if (it == samples_.end()) return;
        // A channel may still be playing it.
        for (int c = 0, n = Mix_AllocateChannels(-1); c < n; ++c) {
            // A channel still names its last chunk after it has finished, hence the second test.
            if (Mix_GetChunk(c) == it->second && Mix_Playing(c)) Mix_HaltChannel(c);
        }
        Mix_FreeChunk(it->second);
        samples_.erase(it);
    }

    int SamplePlay(SampleHandle sample) override {
        auto it = samples_.find(sample);
        if (!open_ || it == samples_.end()) return -1;
        // Takes the first free channel and plays once, with 0 extra repeats. Returns the channel,
        // or -1 when none is free.
        return Mix_PlayChannel(-1, it->second, 0);
    }

    void SetEffectsVolume(int volume) override {
        // Stored even while closed; Open applies it later.
        effectsVolume_ = volume < 0 ? 0 : volume > 255 ? 255 : volume;
        if (open_) Mix_Volume(-1, MixerVolume(effectsVolume_));
    }

    void SetPausedAll(bool paused) override {
        if (!open_) return;
        if (paused) {
            // Reaches the effect channels alone; music is paused through SongSetPaused.
            Mix_Pause(-1);
        } else {
            Mix_Resume(-1);
        }
    }

    SongHandle SongLoad(const void* data, size_t bytes) override {
        if (!open_ || data == nullptr || bytes == 0 || bytes > INT32_MAX) return 0;
        Song song;
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        // Unlike an effect, a song is decoded while it plays, so it needs its own copy of the
        // caller's data.
        song.bytes.assign(begin, begin + bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(song.bytes.data(), static_cast<int>(song.bytes.size()));
        if (rw == nullptr) return 0;
        song.music = Mix_LoadMUS_RW(rw, 1);
        if (song.music == nullptr) return 0;
        SongHandle h = nextHandle_++;
        songs_[h] = std::move(song);   // the vector's buffer moves with it, unchanged
        return h;
    }

    void SongSetLooping(SongHandle song, bool looping) override {
        auto it = songs_.find(song);
        // Read when SongPlay starts the song, so a change does not affect one already playing.
        if (it != songs_.end()) it->second.looping = looping;
    }

    bool SongPlay(SongHandle song) override {
        auto it = songs_.find(song);
        if (!open_ || it == songs_.end()) return false;
        // For music the number is total plays, so 1 means once and -1 means forever.
        if (Mix_PlayMusic(it->second.music, it->second.looping ? -1 : 1) != 0) return false;
        Mix_VolumeMusic(songVolume_);
        playing_ = song;
        return true;
    }

    void SongSetPaused(SongHandle song, bool paused) override {
        if (!open_ || songs_.count(song) == 0 || song != playing_) return;
        if (paused) {
            Mix_PauseMusic();
        } else {
            Mix_ResumeMusic();
        }
    }

    void SongSetVolume(SongHandle song, int volume) override {
        if (!open_ || songs_.count(song) == 0) return;
        // One volume serves all songs. It is heard at once if this song is the current one,
        // otherwise when SongPlay next starts a song.
        songVolume_ = MixerVolume(volume);
        if (song == playing_) Mix_VolumeMusic(songVolume_);
    }

    void SongFree(SongHandle song) override {
        auto it = songs_.find(song);
        if (it == songs_.end()) return;
        // The music must stop before it is freed. 0 is no song's handle, so it marks that none is
        // current.
        if (song == playing_) {
            Mix_HaltMusic();
            playing_ = 0;
        }
        Mix_FreeMusic(it->second.music);
        songs_.erase(it);
    }

private:
    bool open_ = false;
    int nextHandle_ = 1;
    int effectsVolume_ = 255;
    // Already on SDL_mixer's scale, whereas effectsVolume_ stays in 0..255 and is converted on
    // use.
    int songVolume_ = MIX_MAX_VOLUME;
    // The song last started; it stays set when a song ends by itself.
    SongHandle playing_ = 0;
    std::map<int, Mix_Chunk*> samples_;
    std::map<int, Song> songs_;
};

}  // namespace

// The mixer comes back closed: loads return 0 until Open succeeds.
std::unique_ptr<SoundOutput> MakeMixerSound() { return std::make_unique<Mixer>(); }

}  // namespace host::detail
