// Sound calls go to one output: the mixer that plays them, or the recorder
// that keeps them for tests. Every call is harmless with nothing open.
#include <cstdio>
#include <map>
#include <string>

#include "host/device.h"
#include "host/headless/headless.h"

namespace host {

namespace {

headless::SoundRecord gRecord;

class Recorder final : public detail::SoundOutput {
public:
    bool Open(int rate, int channels) override {
        Log("SoundOpen " + std::to_string(rate) + " " + std::to_string(channels));
        if (gRecord.open || rate <= 0 || channels <= 0) return gRecord.open;
        gRecord.open = true;
        gRecord.openRate = rate;
        gRecord.openChannels = channels;
        return true;
    }
    void Close() override {
        Log("SoundClose");
        CloseAll();
    }
    bool IsOpen() const override { return gRecord.open; }

    SampleHandle SampleLoad(const void* data, size_t bytes) override {
        SampleHandle h = 0;
        if (gRecord.open && data != nullptr && bytes > 0) {
            h = nextHandle_++;
            samples_[h] = bytes;
            gRecord.samplesLoaded = static_cast<int>(samples_.size());
        }
        Log("SampleLoad " + std::to_string(bytes) + " -> " + std::to_string(h));
        return h;
    }
    void SampleFree(SampleHandle sample) override {
        Log("SampleFree " + std::to_string(sample));
        samples_.erase(sample);
        gRecord.samplesLoaded = static_cast<int>(samples_.size());
    }
    int SamplePlay(SampleHandle sample) override {
        int channel = -1;
        if (gRecord.open && samples_.count(sample) != 0) {
            channel = static_cast<int>(gRecord.played.size() % static_cast<size_t>(gRecord.openChannels));
            gRecord.played.push_back(sample);
        }
        Log("SamplePlay " + std::to_string(sample) + " -> " + std::to_string(channel));
        return channel;
    }
    void SetEffectsVolume(int volume) override {
        Log("SoundSetEffectsVolume " + std::to_string(volume));
        if (volume >= 0 && volume <= 255) gRecord.effectsVolume = volume;
    }
    void SetPausedAll(bool paused) override {
        Log(std::string("SoundSetPausedAll ") + (paused ? "1" : "0"));
        if (gRecord.open) gRecord.effectsPaused = paused;
    }

    SongHandle SongLoad(const void* data, size_t bytes) override {
        SongHandle h = 0;
        if (gRecord.open && data != nullptr && bytes > 0) {
            h = nextHandle_++;
            songs_[h] = bytes;
            gRecord.songsLoaded = static_cast<int>(songs_.size());
        }
        Log("SongLoad " + std::to_string(bytes) + " -> " + std::to_string(h));
        return h;
    }
    void SongSetLooping(SongHandle song, bool looping) override {
        Log("SongSetLooping " + std::to_string(song) + (looping ? " 1" : " 0"));
        if (Live(song)) gRecord.songLooping = looping;
    }
    bool SongPlay(SongHandle song) override {
        Log("SongPlay " + std::to_string(song));
        if (!Live(song)) return false;
        gRecord.songPlaying = true;
        gRecord.songPaused = false;
        return true;
    }
    void SongSetPaused(SongHandle song, bool paused) override {
        Log("SongSetPaused " + std::to_string(song) + (paused ? " 1" : " 0"));
        if (Live(song)) gRecord.songPaused = paused;
    }
    void SongSetVolume(SongHandle song, int volume) override {
        Log("SongSetVolume " + std::to_string(song) + " " + std::to_string(volume));
        if (Live(song) && volume >= 0 && volume <= 255) gRecord.songVolume = volume;
    }
    void SongFree(SongHandle song) override {
        Log("SongFree " + std::to_string(song));
        if (!Live(song)) return;
        songs_.erase(song);
        gRecord.songsLoaded = static_cast<int>(songs_.size());
        gRecord.songPlaying = false;
        gRecord.songPaused = false;
    }

private:
    static void Log(const std::string& line) { gRecord.calls.push_back(line); }
    bool Live(SongHandle song) const { return gRecord.open && songs_.count(song) != 0; }
    void CloseAll() {
        samples_.clear();
        songs_.clear();
        gRecord.open = false;
        gRecord.samplesLoaded = 0;
        gRecord.songsLoaded = 0;
        gRecord.songPlaying = false;
        gRecord.songPaused = false;
        gRecord.effectsPaused = false;
    }

    int nextHandle_ = 1;
    std::map<int, size_t> samples_;   // handle -> bytes
    std::map<int, size_t> songs_;
};

std::unique_ptr<detail::SoundOutput> gSound;

detail::SoundOutput& Output() {
    if (gSound == nullptr) gSound = detail::MakeRecorderSound();
    return *gSound;
}

}  // namespace

namespace detail {

std::unique_ptr<SoundOutput> MakeRecorderSound() { return std::make_unique<Recorder>(); }

void StartSound(const Options& options) {
    if (gSound != nullptr && gSound->IsOpen()) gSound->Close();
    gRecord = headless::SoundRecord{};
    SoundOutputKind kind = options.sound;
    if (kind == SoundOutputKind::kDefault)
        kind = options.backend == Backend::kHeadless ? SoundOutputKind::kRecorder : SoundOutputKind::kMixer;
    gSound = kind == SoundOutputKind::kMixer ? MakeMixerSound() : MakeRecorderSound();
}

// The game leaves its sound open at the end; the mixer closes itself as it
// goes, and the record is left as the game made it.
void StopSound() {
    const std::string& log = gHost.options.soundLogPath;
    if (!log.empty()) {
        FILE* f = std::fopen(log.c_str(), "w");
        if (f != nullptr) {
            std::string text = SoundLogText();
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        } else {
            std::fprintf(stderr, "korvane: cannot write the sound log %s\n", log.c_str());
        }
    }
    gSound.reset();
}

std::string SoundLogText() {
    std::string text;
    for (const std::string& line : gRecord.calls) text += line + "\n";
    return text;
}

}  // namespace detail

const headless::SoundRecord& headless::Sound() { return gRecord; }

bool SoundOpen(int rate, int channels) { return Output().Open(rate, channels); }
void SoundClose() { Output().Close(); }
bool SoundIsOpen() { return Output().IsOpen(); }
SampleHandle SampleLoad(const void* data, size_t bytes) { return Output().SampleLoad(data, bytes); }
void SampleFree(SampleHandle sample) { Output().SampleFree(sample); }
int SamplePlay(SampleHandle sample) { return Output().SamplePlay(sample); }
void SoundSetEffectsVolume(int volume) { Output().SetEffectsVolume(volume); }
void SoundSetPausedAll(bool paused) { Output().SetPausedAll(paused); }
SongHandle SongLoad(const void* data, size_t bytes) { return Output().SongLoad(data, bytes); }
void SongSetLooping(SongHandle song, bool looping) { Output().SongSetLooping(song, looping); }
bool SongPlay(SongHandle song) { return Output().SongPlay(song); }
void SongSetPaused(SongHandle song, bool paused) { Output().SongSetPaused(song, paused); }
void SongSetVolume(SongHandle song, int volume) { Output().SongSetVolume(song, volume); }
void SongFree(SongHandle song) { Output().SongFree(song); }

}  // namespace host
