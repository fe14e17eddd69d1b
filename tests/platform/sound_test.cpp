// The sound path against the headless recorder: which sets and songs load,
// the volumes and pauses the host is told, and the focus changes.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "battle/game_object.h"
#include "game/startup.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/wav_writer.h"
#include "tests/support/headless_start.h"

namespace {

// Gives the recorder's view of what the host was told. It is asked again for each check, so the
// values are current, and it can still be read after the sound is closed.
const host::headless::SoundRecord& Record() { return host::headless::Sound(); }

// The length grows with n, so the effects of a set differ from one another.
datakit::Bytes Beep(int n) { return datakit::BuildWav(std::vector<float>(100 + n, 0.25f)); }
datakit::Bytes FakeSong() { return datakit::Bytes(64, 7); }   // the recorder does not decode

// Runs each test on a fresh headless host with a reset gGame. The config directory carries the
// test's name and the process id, so tests running in parallel do not share settings.
class Sound : public testing::Test {
protected:
    void SetUp() override {
        host::Options o = testsupport::HeadlessOptions();
        o.configDir = configDir_ = testing::TempDir() + "korvane_sound_config_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                      std::to_string(getpid());
        ASSERT_TRUE(testsupport::StartHeadless(o));
        gGame = GameObject{};
    }
    void TearDown() override {
        // Sound is released while the host still runs, because the samples and the song are the
        // host's. Some tests have already called FreeSound, so a second call has to be harmless.
        FreeSound();
        host::Stop();
        std::filesystem::remove_all(configDir_);
    }
    std::string configDir_;
    // A "tact" set with the given effect numbers, and back0.it .. back4.it.
    static void Archive(std::initializer_list<int> effects) {
        datakit::DemoSet set;
        for (int n : effects) set.main.Add("tact" + std::to_string(n) + ".wav", Beep(n));
        for (int n = 0; n < 5; ++n) set.main.Add("back" + std::to_string(n) + ".it", FakeSong());
        drawtest::LoadArchives(set);
    }
    // Opens sound in the order the tests depend on: the effect set, then the song, then both
    // volumes. Settings such as musicoff must be in gGame before this call to take effect here.
    static void OpenMode(const char* set, int song) {
        LoadSoundSet(set);
        PlayMusic(song);
        ApplyMusicVolume();
        ApplySoundVolume();
    }
};

TEST_F(Sound, SetEndsAtTheFirstMissingNumber) {
    // Number 5 is left out, so loading stops there with five samples, and 6 and 7 are never
    // reached although they exist.
    Archive({0, 1, 2, 3, 4, 6, 7});
    OpenMode("tact", 1);
    EXPECT_EQ(Record().openRate, 22000);
    EXPECT_EQ(Record().openChannels, 32);
    EXPECT_EQ(gSoundReady, 1);
    EXPECT_EQ(gSampleCount, 5);
    EXPECT_EQ(Record().samplesLoaded, 5);
    for (int n = 0; n < 5; ++n) EXPECT_NE(gSamples[static_cast<size_t>(n)], 0) << n;

    PlaySoundEffect(4);
    ASSERT_EQ(Record().played.size(), 1u);
    // The recorder notes the host's sample handle, not the effect number, and a handle of 0 means
    // no sample.
    EXPECT_EQ(Record().played[0], gSamples[4]);
    // Covers each way a number can be unusable: just past the loaded set, in the archive but not
    // loaded, negative, the last slot while empty, and beyond the slots.
    for (int n : {5, 6, -1, 199, 200, 100000}) PlaySoundEffect(n);
    EXPECT_EQ(Record().played.size(), 1u);

    FreeSound();
    EXPECT_EQ(Record().samplesLoaded, 0);
    EXPECT_EQ(Record().songsLoaded, 0);
    EXPECT_FALSE(Record().open);
    EXPECT_EQ(gSoundReady, 0);
    EXPECT_EQ(gSongLoaded, 0);
    PlaySoundEffect(0);   // closed: nothing
    EXPECT_EQ(Record().played.size(), 1u);
}

TEST_F(Sound, AtMostTwoHundredEffects) {
    datakit::DemoSet set;
    // Numbers are appended without padding, z0 to z204, which is five more than the 200 slots
    // hold.
    for (int n = 0; n < 205; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "z%d.wav", n);
        set.main.Add(name, Beep(0));
    }
    drawtest::LoadArchives(set);
    LoadSoundSet("z");
    EXPECT_EQ(gSampleCount, 200);
    EXPECT_EQ(Record().samplesLoaded, 200);
    PlaySoundEffect(199);
    // The file z200.wav exists, but its number lies past the last slot, so nothing is played.
    PlaySoundEffect(200);
    ASSERT_EQ(Record().played.size(), 1u);
    EXPECT_EQ(Record().played[0], gSamples[199]);
}

TEST_F(Sound, VolumesForEachSetting) {
    Archive({0});
    OpenMode("tact", 0);
    struct Case { int setting; int volume; };
    // The volume rises by 48 per step and ends at 255: setting 1 gives 63, and setting 4 gives 63
    // + 3 * 48 = 207.
    for (const Case& c : {Case{1, 63}, Case{2, 111}, Case{3, 159}, Case{4, 207}, Case{5, 255}}) {
        SCOPED_TRACE(c.setting);
        gGame.soundvolume = c.setting;
        // The music setting runs opposite to the effects setting, so a mix-up of the two volumes
        // shows in every case but 3, where both are 159.
        gGame.musicvolume = 6 - c.setting;
        ApplySoundVolume();
        ApplyMusicVolume();
        EXPECT_EQ(Record().effectsVolume, c.volume);
        EXPECT_EQ(Record().songVolume, SoundVolumeValue(6 - c.setting, 0));
    }
    gGame.soundvolume = 3;
    gGame.musicvolume = 5;
    ApplySoundVolume();
    ApplyMusicVolume();
    EXPECT_EQ(Record().effectsVolume, 159);
    EXPECT_EQ(Record().songVolume, 255);
    // With the off argument set, the function returns -1 whatever the level. The Apply functions
    // have to turn that into 0 before it reaches the host.
    EXPECT_EQ(SoundVolumeValue(4, 1), -1);
    // Off reaches the host as silence, never as a negative volume.
    gGame.soundoff = 1;
    gGame.musicoff = 1;
    ApplySoundVolume();
    ApplyMusicVolume();
    EXPECT_EQ(Record().effectsVolume, 0);
    EXPECT_EQ(Record().songVolume, 0);
    EXPECT_TRUE(Record().effectsPaused);
    EXPECT_TRUE(Record().songPaused);
}

TEST_F(Sound, MusicOffLoadsThePausedSongAndClearingItResumes) {
    Archive({0});
    gGame.musicoff = 1;
    OpenMode("tact", 2);
    EXPECT_EQ(gSongLoaded, 1);
    EXPECT_NE(gSong, 0);
    EXPECT_EQ(Record().songsLoaded, 1);
    EXPECT_TRUE(Record().songLooping);
    // Playing and paused are separate states. With music off the song is still loaded and started,
    // then held, which is why ApplyMusicVolume alone can bring it back without another PlayMusic.
    EXPECT_TRUE(Record().songPlaying);
    EXPECT_TRUE(Record().songPaused);
    gGame.musicoff = 0;
    ApplyMusicVolume();
    EXPECT_FALSE(Record().songPaused);
    EXPECT_TRUE(Record().songPlaying);
}

TEST_F(Sound, MissingSongPlaysNothing) {
    Archive({0});
    // The archive holds songs 0 to 4 only. The missing song leaves the handle at 0 and is not an
    // error.
    OpenMode("tact", 7);
    EXPECT_EQ(gSong, 0);
    EXPECT_EQ(Record().songsLoaded, 0);
    EXPECT_FALSE(Record().songPlaying);
}

TEST_F(Sound, SoundOffPlaysNothing) {
    Archive({0, 1, 2});
    gGame.soundoff = 1;
    OpenMode("tact", 0);
    // The samples load even with sound off, so turning it on later needs no reload.
    EXPECT_EQ(gSampleCount, 3);
    for (int n = 0; n < 3; ++n) PlaySoundEffect(n);
    EXPECT_TRUE(Record().played.empty());
    EXPECT_TRUE(Record().effectsPaused);
    gGame.soundoff = 0;
    ApplySoundVolume();
    PlaySoundEffect(2);
    // Only the effect asked for after sound came back is recorded; the three requested while it
    // was off were dropped, not queued.
    ASSERT_EQ(Record().played.size(), 1u);
    EXPECT_FALSE(Record().effectsPaused);
}

TEST_F(Sound, FocusPausesAndResumesBySetting) {
    Archive({0});
    ConstructGlobals();
    OpenMode("tact", 0);
    host::Message lost, gained;
    lost.type = host::MessageType::kFocusLost;
    gained.type = host::MessageType::kFocusGained;
    // The second pass reuses the open set and song, so it also checks that turning music off after
    // a focus change still holds.
    for (uint8_t musicoff : {0, 1}) {
        SCOPED_TRACE(int(musicoff));
        gGame.musicoff = musicoff;
        ApplyMusicVolume();
        MainWindowProc(lost);
        EXPECT_TRUE(Record().effectsPaused);
        EXPECT_TRUE(Record().songPaused);
        MainWindowProc(gained);
        EXPECT_FALSE(Record().effectsPaused);
        // Regaining focus lifts the pause only if the player has music on. Effects resume in both
        // passes because soundoff stays 0.
        EXPECT_EQ(Record().songPaused, musicoff == 1);
    }
    DestroyGlobals();
}

}  // namespace
