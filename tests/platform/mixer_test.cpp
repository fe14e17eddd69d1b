// The sound path through the real mixer, on SDL's dummy and disk audio
// drivers so it runs without a sound card: the demo set decodes and plays,
// the songs are audible, pauses silence them, and bad entries stay silent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "battle/game_object.h"
#include "game/startup.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/game_data.h"
#include "platform/sound.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/wav_writer.h"
#include "tests/support/headless_start.h"

namespace {

void RealSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Unique per process, so the debug and sanitizer runs never share a file.
std::string TestName() {
    return std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(getpid());
}

class Mixer : public testing::Test {
protected:
    // driver: SDL's audio driver; the disk driver writes its mix to `out`.
    void StartHost(const char* driver, const std::string& out = "") {
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (!out.empty()) setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        host::Options o = testsupport::HeadlessOptions();
        o.sound = host::SoundOutputKind::kMixer;
        o.configDir = configDir_ = testing::TempDir() + "korvane_mixer_config_" + TestName();
        ASSERT_TRUE(testsupport::StartHeadless(o));
        gGame = GameObject{};
    }
    void TearDown() override {
        FreeSound();
        UnloadGameData();
        host::Stop();
        if (!configDir_.empty()) std::filesystem::remove_all(configDir_);
    }
    std::string configDir_;
    static void UseDemoArchives() {
        const std::string dir = KORVANE_DEMO_DIR;
        const std::string paths[2] = {dir + "/lang.dat", dir + "/main.dat"};
        for (size_t k = 0; k < 2; ++k) {
            ASSERT_LT(paths[k].size(), gArchivePaths[k].size());
            std::memcpy(gArchivePaths[k].data(), paths[k].c_str(), paths[k].size() + 1);
        }
        LoadGameData();
    }
    static void OpenMode(const char* set, int song) {
        LoadSoundSet(set);
        PlayMusic(song);
        ApplyMusicVolume();
        ApplySoundVolume();
    }
    std::string OutFile(const std::string& what) const {
        return testing::TempDir() + "korvane_mixer_" + TestName() + "_" + what + ".raw";
    }
};

// The disk driver's output, signed 16-bit frames of both channels; the file
// is removed once read.
std::vector<int16_t> ReadMix(const std::string& path) {
    std::vector<int16_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t b[2];
    while (std::fread(b, 1, 2, f) == 2) out.push_back(static_cast<int16_t>(b[0] | b[1] << 8));
    std::fclose(f);
    std::remove(path.c_str());
    return out;
}

int NonZero(const std::vector<int16_t>& mix, size_t from = 0, size_t to = SIZE_MAX) {
    int n = 0;
    for (size_t i = from; i < std::min(to, mix.size()); ++i) n += mix[i] != 0;
    return n;
}

// The whole set, 32 channels at a time: a channel must be free for each.
void PlayEverySample(const char* set) {
    for (int32_t i = 0; i < gSampleCount; ++i) {
        if (i > 0 && i % kSoundChannels == 0) {
            FreeSound();
            LoadSoundSet(set);
        }
        EXPECT_GE(host::SamplePlay(gSamples[static_cast<size_t>(i)]), 0) << set << i;
    }
}

TEST_F(Mixer, EveryDemoEffectDecodesAndPlays) {
    StartHost("dummy");
    UseDemoArchives();
    struct Case { const char* set; int atLeast; };
    for (const Case& c : {Case{"tact", 35}, Case{"z", 1}}) {
        SCOPED_TRACE(c.set);
        LoadSoundSet(c.set);
        ASSERT_TRUE(host::SoundIsOpen());
        EXPECT_GE(gSampleCount, c.atLeast);
        for (int32_t i = 0; i < gSampleCount; ++i) EXPECT_NE(gSamples[static_cast<size_t>(i)], 0) << i;
        PlayEverySample(c.set);
        FreeSound();
    }
}

TEST_F(Mixer, EveryDemoSongIsAudible) {
    StartHost("disk");
    UseDemoArchives();
    gGame.musicvolume = 5;
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const std::string out = OutFile("back" + std::to_string(n));
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        std::vector<int16_t> mix;
        // The audio thread runs on the real clock: on a loaded machine it
        // may have mixed next to nothing yet, so it gets longer until it has.
        for (int ms = 120; mix.size() <= 2048u && ms <= 3840; ms *= 2) {
            OpenMode("z", n);
            ASSERT_NE(gSong, 0);
            RealSleep(ms);
            FreeSound();   // closes the device, and so the file
            mix = ReadMix(out);
        }
        EXPECT_GT(mix.size(), 2048u);
        EXPECT_GT(NonZero(mix), static_cast<int>(mix.size() / 4));
    }
}

TEST_F(Mixer, FocusSilencesTheSongAndMusicOffKeepsItSilent) {
    const std::string out = OutFile("focus");
    StartHost("disk", out);
    UseDemoArchives();
    ConstructGlobals();
    host::Message lost, gained;
    lost.type = host::MessageType::kFocusLost;
    gained.type = host::MessageType::kFocusGained;
    // Sound, a silence, sound again, and silence to the end, each part ms
    // long on the real clock; the mix as the disk driver wrote it.
    auto play = [&](int ms) {
        gGame.musicoff = 0;
        OpenMode("tact", 1);
        EXPECT_NE(gSong, 0);
        RealSleep(ms);            // playing
        MainWindowProc(lost);
        RealSleep(ms);            // paused
        MainWindowProc(gained);
        RealSleep(ms);            // playing again
        gGame.musicoff = 1;
        MainWindowProc(lost);
        MainWindowProc(gained);
        RealSleep(ms);            // still paused
        FreeSound();
        return ReadMix(out);
    };
    // The runs of silence of at least 40 ms (both channels).
    auto silencesIn = [](const std::vector<int16_t>& mix) {
        const size_t minRun = 2 * 22050 / 25;
        std::vector<std::pair<size_t, size_t>> silences;
        for (size_t i = 0; i < mix.size();) {
            size_t j = i;
            while (j < mix.size() && mix[j] == 0) ++j;
            if (j - i >= minRun) silences.push_back({i, j});
            i = j + 1;
        }
        return silences;
    };
    auto shows = [&](const std::vector<int16_t>& mix) {
        const auto silences = silencesIn(mix);
        if (silences.size() < 2) return false;
        const auto& pause = silences[silences.size() - 2];
        const auto& tail = silences.back();
        return NonZero(mix, 0, pause.first) > 0 && NonZero(mix, pause.second, tail.first) > 0 &&
               tail.second == mix.size();
    };
    // A loaded machine may starve the audio thread for a whole part: then
    // the parts get longer. A pause that does not silence fails them all.
    std::vector<int16_t> mix;
    for (int ms = 120; ms <= 1080; ms *= 3) {
        mix = play(ms);
        if (shows(mix)) break;
    }
    DestroyGlobals();

    const auto silences = silencesIn(mix);
    ASSERT_GE(silences.size(), 2u);
    const auto& pause = silences[silences.size() - 2];
    const auto& tail = silences.back();
    EXPECT_GT(NonZero(mix, 0, pause.first), 0);
    EXPECT_GT(NonZero(mix, pause.second, tail.first), 0);
    EXPECT_EQ(tail.second, mix.size());
}

TEST_F(Mixer, EntriesThatDoNotDecodePlayNothing) {
    StartHost("dummy");
    datakit::DemoSet demo;
    datakit::AddDemoSound(demo);
    datakit::Bytes song;
    for (const auto& e : demo.main.entries)
        if (e.name == "back0.it") song = e.bytes;
    ASSERT_FALSE(song.empty());

    datakit::Bytes wav = datakit::BuildWav(std::vector<float>(500, 0.5f));
    datakit::Bytes shortWav(wav.begin(), wav.begin() + 60);   // claims 500 samples, has 16
    datakit::Bytes headerOnlySong(song.begin(), song.begin() + 200);
    datakit::Bytes halfSong(song.begin(), song.begin() + static_cast<long>(song.size() / 2));
    datakit::DemoSet set;
    set.main.Add("tact0.wav", datakit::Bytes(300, 0x5A));
    set.main.Add("tact1.wav", shortWav);
    set.main.Add("tact2.wav", {});
    set.main.Add("tact3.wav", wav);
    set.main.Add("back0.it", datakit::Bytes(300, 0x5A));
    set.main.Add("back1.it", headerOnlySong);
    set.main.Add("back2.it", halfSong);
    set.main.Add("back3.it", {});
    drawtest::LoadArchives(set);

    LoadSoundSet("tact");
    EXPECT_EQ(gSampleCount, 4);   // bad entries keep their numbers
    EXPECT_EQ(gSamples[0], 0);
    EXPECT_EQ(gSamples[2], 0);
    EXPECT_NE(gSamples[3], 0);
    for (int n = 0; n < 4; ++n) PlaySoundEffect(n);
    for (int n : {0, 3}) {
        SCOPED_TRACE(n);
        PlayMusic(n);
        EXPECT_EQ(gSong, 0);
        ApplyMusicVolume();
        ApplySoundVolume();
        FreeSound();
        LoadSoundSet("tact");
    }
    // Cut-short modules: whatever the decoder makes of them, nothing breaks.
    for (int n : {1, 2}) {
        PlayMusic(n);
        ApplyMusicVolume();
        RealSleep(30);
        FreeSound();
        LoadSoundSet("tact");
    }
}

TEST_F(Mixer, DeviceThatNeverOpensLeavesTheGameSilent) {
    StartHost("no-such-driver");
    UseDemoArchives();
    const uint64_t before = host::headless::Now();
    OpenMode("tact", 1);
    // Eleven attempts, 100 ms apart.
    EXPECT_EQ(host::headless::Now() - before, 1000u);
    EXPECT_FALSE(host::SoundIsOpen());
    EXPECT_EQ(gSoundReady, 1);
    EXPECT_EQ(gSong, 0);
    for (int32_t i = 0; i < gSampleCount; ++i) EXPECT_EQ(gSamples[static_cast<size_t>(i)], 0);
    PlaySoundEffect(0);
    FreeSound();
    EXPECT_EQ(gSoundReady, 0);
}

}  // namespace
