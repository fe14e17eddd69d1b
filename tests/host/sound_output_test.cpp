// Both sound outputs: the recorder the headless runs use, and the real
// mixer on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/headless_start.h"

namespace {

// These tests drive one set of sound calls against two outputs. The default one in headless runs
// plays nothing and keeps a record of calls and state, which the tests read through
// headless::Sound. The mixer one decodes real data, so small wave and tracker files are built in
// memory for it. In both, SoundOpen has to come before a load can succeed, a load gives a handle
// other than 0, and freeing the handle makes later plays fail.
void StartHeadless(host::SoundOutputKind sound) {
    host::Options o = testsupport::HeadlessOptions();
    o.sound = sound;
    ASSERT_TRUE(testsupport::StartHeadless(o));
}

TEST(HostSoundRecorder, EveryCallIsHarmlessClosedOrWithoutAHandle) {
    StartHeadless(host::SoundOutputKind::kDefault);
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(host::SoundIsOpen());
    // While the output is closed a load gives the handle 0, which stands for no sample or song.
    // Playing it reports -1 or false.
    EXPECT_EQ(host::SampleLoad(bytes, sizeof bytes), 0);
    EXPECT_EQ(host::SamplePlay(0), -1);
    EXPECT_EQ(host::SongLoad(bytes, sizeof bytes), 0);
    EXPECT_FALSE(host::SongPlay(0));
    host::SongSetPaused(0, true);
    host::SongSetVolume(0, 10);
    host::SongFree(0);
    host::SampleFree(0);
    host::SoundSetPausedAll(true);
    host::SoundClose();
    const host::headless::SoundRecord& r = host::headless::Sound();
    EXPECT_FALSE(r.open);
    EXPECT_TRUE(r.played.empty());
    EXPECT_FALSE(r.songPlaying);
    // The pause was asked for while the output was closed, so it left no state behind.
    EXPECT_FALSE(r.effectsPaused);
    // Calls are logged even when they do nothing. Ten were made from SampleLoad to SoundClose; the
    // SoundIsOpen query is not counted.
    EXPECT_EQ(r.calls.size(), 10u);
}

TEST(HostSoundRecorder, RecordsTheCallsAndTheState) {
    StartHeadless(host::SoundOutputKind::kDefault);
    uint8_t bytes[8] = {};
    ASSERT_TRUE(host::SoundOpen(22000, 32));
    host::SampleHandle s0 = host::SampleLoad(bytes, sizeof bytes);
    host::SampleHandle s1 = host::SampleLoad(bytes, 4);
    host::SongHandle song = host::SongLoad(bytes, 6);
    EXPECT_NE(s0, 0);
    EXPECT_NE(s1, 0);
    EXPECT_NE(song, 0);
    // Empty data is refused and leaves the count alone, so two samples are loaded below and not
    // three.
    EXPECT_EQ(host::SampleLoad(bytes, 0), 0);
    host::SongSetLooping(song, true);
    EXPECT_TRUE(host::SongPlay(song));
    host::SongSetPaused(song, true);
    host::SongSetVolume(song, 159);
    host::SoundSetEffectsVolume(111);
    // Playing returns the channel used, counting up from 0. The second sample is played first so
    // that the record has to follow the order of the calls and not that of the loads.
    EXPECT_EQ(host::SamplePlay(s1), 0);
    EXPECT_EQ(host::SamplePlay(s0), 1);
    host::SoundSetPausedAll(true);

    // This is a reference to the live record, so the checks after the frees and the close see the
    // later state without fetching it again.
    const host::headless::SoundRecord& r = host::headless::Sound();
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.openRate, 22000);
    EXPECT_EQ(r.openChannels, 32);
    EXPECT_EQ(r.samplesLoaded, 2);
    EXPECT_EQ(r.songsLoaded, 1);
    EXPECT_EQ(r.played, (std::vector<int>{s1, s0}));
    EXPECT_TRUE(r.songPlaying);
    EXPECT_TRUE(r.songPaused);
    EXPECT_TRUE(r.songLooping);
    EXPECT_EQ(r.songVolume, 159);
    EXPECT_EQ(r.effectsVolume, 111);
    EXPECT_TRUE(r.effectsPaused);
    // The size is asserted first because the lines below index into the list.
    ASSERT_GE(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0], "SoundOpen 22000 32");
    EXPECT_EQ(r.calls[1], "SampleLoad 8 -> " + std::to_string(s0));

    host::SampleFree(s0);
    host::SampleFree(s1);
    host::SongFree(song);
    EXPECT_EQ(host::SamplePlay(s0), -1);   // freed handles play nothing
    EXPECT_FALSE(host::SongPlay(song));
    EXPECT_EQ(r.samplesLoaded, 0);
    EXPECT_EQ(r.songsLoaded, 0);
    // Freeing a song that is playing also ends it in the record.
    EXPECT_FALSE(r.songPlaying);
    host::SoundClose();
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.calls.back(), "SoundClose");
}

// A mono 8-bit PCM wave of a short square tone.
std::vector<uint8_t> TinyWav() {
    // A tenth of a second of sound: 2205 samples at 22050 per second.
    const uint32_t rate = 22050, count = 2205;
    std::vector<uint8_t> w;
    // Wave files store numbers with the low byte first, so the bytes are shifted out by hand and
    // the result does not depend on the machine.
    auto u32 = [&w](uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&w](uint16_t v) {
        w.push_back(static_cast<uint8_t>(v));
        w.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&w](const char* t) { w.insert(w.end(), t, t + 4); };
    tag("RIFF");
    // The size counts everything after its own field: 4 bytes for WAVE, 8 + 16 for the format
    // chunk and 8 for the head of the data chunk make 36, plus the samples.
    u32(36 + count);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);   // PCM
    u16(1);   // mono
    u32(rate);
    // This is the byte rate. It equals the sample rate because a mono 8-bit sample takes one byte.
    u32(rate);
    u16(1);
    u16(8);
    tag("data");
    u32(count);
    // 8-bit wave samples are unsigned around 128, so 56 and 200 lie 72 below and above it. The
    // level changes every 25 samples, which gives 22050 / 50 = 441 Hz.
    for (uint32_t i = 0; i < count; ++i) w.push_back((i / 25) % 2 ? 200 : 56);
    return w;
}

// An Impulse Tracker module in sample mode: one 8-bit sample, one pattern
// of 64 rows that strikes the note once, an order list that loops it.
std::vector<uint8_t> TinyIt() {
    // The fixed header takes 0xC0 bytes, and its last 128 hold the pan and volume of the 64
    // channels. The parts that follow are appended, and their offsets are written once they are
    // known.
    std::vector<uint8_t> m(0xC0, 0);
    // Both helpers write by index into the vector itself, so they stay valid when it grows and its
    // storage moves.
    auto put16 = [&m](size_t at, uint16_t v) {
        m[at] = static_cast<uint8_t>(v);
        m[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&m](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) m[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(m.data(), "IMPM", 4);
    put16(0x20, 2);        // orders
    put16(0x22, 0);        // instruments
    put16(0x24, 1);        // samples
    put16(0x26, 1);        // patterns
    put16(0x28, 0x0214);
    put16(0x2A, 0x0200);
    put16(0x2C, 0x0001);   // stereo, sample mode
    m[0x30] = 128;         // global volume
    m[0x31] = 48;          // mix volume
    m[0x32] = 6;           // speed
    m[0x33] = 125;         // tempo
    m[0x34] = 128;
    for (int c = 0; c < 64; ++c) {
        m[0x40 + static_cast<size_t>(c)] = c < 4 ? 32 : 0xA0;   // the rest disabled
        m[0x80 + static_cast<size_t>(c)] = 64;
    }
    m.push_back(0);        // order list: pattern 0, end
    m.push_back(255);
    size_t sampleOffsetAt = m.size();
    // Room for two 4-byte offsets, first the sample header and then the pattern. Behind 192 header
    // bytes and 2 orders they start at 194, which puts the sample header at 202.
    m.resize(m.size() + 8);
    size_t sampleHeader = m.size();
    put32(sampleOffsetAt, static_cast<uint32_t>(sampleHeader));
    m.resize(sampleHeader + 0x50, 0);
    std::memcpy(&m[sampleHeader], "IMPS", 4);
    m[sampleHeader + 0x11] = 64;   // global volume
    m[sampleHeader + 0x12] = 1;    // has data
    m[sampleHeader + 0x13] = 64;
    m[sampleHeader + 0x2E] = 1;    // signed
    m[sampleHeader + 0x2F] = 32;
    const uint32_t length = 64;
    put32(sampleHeader + 0x30, length);
    put32(sampleHeader + 0x3C, 8363);
    size_t pattern = m.size();
    put32(sampleOffsetAt + 4, static_cast<uint32_t>(pattern));
    // 0x81 names channel 1 and announces a mask byte; mask 3 says that a note and a sample number
    // follow. The 0 ends the row.
    std::vector<uint8_t> rows = {0x81, 0x03, 60, 1, 0};   // channel 1: note C-5, sample 1
    // An empty row is a single 0, so the packed pattern has 5 + 63 = 68 bytes.
    for (int r = 1; r < 64; ++r) rows.push_back(0);
    m.resize(pattern + 8, 0);
    // The length covers the packed rows without the 8-byte pattern header in front of them.
    put16(pattern, static_cast<uint16_t>(rows.size()));
    put16(pattern + 2, 64);
    m.insert(m.end(), rows.begin(), rows.end());
    size_t data = m.size();
    // The data position is known only now: 282 for the pattern, 8 for its header and 68 for the
    // rows give 358.
    put32(sampleHeader + 0x48, static_cast<uint32_t>(data));
    // The samples are signed, so 0x40 is 64 and 0xC0 is -64: one square wave of 32 samples each.
    for (uint32_t i = 0; i < length; ++i) m.push_back(i < length / 2 ? 0x40 : 0xC0);
    return m;
}

TEST(HostSoundMixer, LoadsWavesFromMemoryAndRefusesWhatItCannotDecode) {
    // SDL reads this variable when audio is initialised, so it has to be set before the output
    // opens. The dummy driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    StartHeadless(host::SoundOutputKind::kMixer);
    std::vector<uint8_t> wav = TinyWav();
    EXPECT_EQ(host::SampleLoad(wav.data(), wav.size()), 0);   // nothing open yet
    ASSERT_TRUE(host::SoundOpen(22000, 32));
    EXPECT_TRUE(host::SoundIsOpen());

    std::vector<uint8_t> copy = wav;
    host::SampleHandle sample = host::SampleLoad(copy.data(), copy.size());
    // The handle must still play after its source bytes are wiped, which shows that the loader
    // keeps no pointer into the caller's block.
    std::memset(copy.data(), 0, copy.size());   // the game frees its block at once
    EXPECT_NE(sample, 0);
    EXPECT_GE(host::SamplePlay(sample), 0);
    host::SoundSetEffectsVolume(159);
    host::SoundSetPausedAll(true);
    host::SoundSetPausedAll(false);

    std::vector<uint8_t> garbage(3000);
    // A fixed pattern that starts with the bytes 11 and 48, so it does not pass for a wave file by
    // its first letters.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    EXPECT_EQ(host::SampleLoad(garbage.data(), garbage.size()), 0);
    EXPECT_EQ(host::SongLoad(garbage.data(), garbage.size()), 0);
    EXPECT_EQ(host::SamplePlay(0), -1);
    EXPECT_FALSE(host::SongPlay(0));
    // A tracker song, played from a block the caller frees at once.
    std::vector<uint8_t> it = TinyIt();
    host::SongHandle song = host::SongLoad(it.data(), it.size());
    std::memset(it.data(), 0, it.size());
    ASSERT_NE(song, 0);
    host::SongSetLooping(song, true);
    host::SongSetVolume(song, 207);
    EXPECT_TRUE(host::SongPlay(song));
    host::SongSetPaused(song, true);
    host::SongSetPaused(song, false);
    host::SongFree(song);
    EXPECT_FALSE(host::SongPlay(song));

    // The recorder stays out of it.
    EXPECT_TRUE(host::headless::Sound().calls.empty());

    host::SampleFree(sample);
    EXPECT_EQ(host::SamplePlay(sample), -1);
    host::SoundClose();
    EXPECT_FALSE(host::SoundIsOpen());
    // Closing an output that is already closed must do no harm.
    host::SoundClose();
}

}  // namespace
