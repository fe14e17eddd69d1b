// Writes Impulse Tracker modules: the looping music of the game's modes.
// Sample mode (no instruments), 8-bit signed samples, packed patterns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr int kItMaxChannels = 64;
constexpr int kItMaxRows = 200;
constexpr int16_t kItNoteOff = 255;
constexpr int16_t kItNoteCut = 254;
constexpr int16_t kItMiddleC = 60;   // C-5

struct ItSample {
    std::string name;
    std::vector<int8_t> data;
    uint32_t c5Speed = 8363;   // playback rate of C-5, in Hz
    uint8_t volume = 64;       // 0..64
    bool loop = false;
    uint32_t loopBegin = 0;
    uint32_t loopEnd = 0;      // one past the last looped sample
};

// One pattern cell; absent fields are not written.
struct ItCell {
    int16_t note = -1;         // -1 none, 0..119, or kItNoteOff / kItNoteCut
    uint8_t sample = 0;        // 1-based sample number, 0 none
    int16_t volume = -1;       // -1 none, else the volume column byte
    uint8_t command = 0;       // 0 none, 1 = A, 2 = B, ...
    uint8_t param = 0;
};

struct ItPattern {
    int rows = 64;
    int channels = 4;
    std::vector<ItCell> cells;   // rows x channels

    void Resize(int rowCount, int channelCount);
    ItCell& At(int row, int channel) { return cells[static_cast<size_t>(row * channels + channel)]; }
    const ItCell& At(int row, int channel) const {
        return cells[static_cast<size_t>(row * channels + channel)];
    }
};

struct ItModule {
    std::string name;
    uint8_t speed = 6;          // ticks per row
    uint8_t tempo = 125;        // BPM
    uint8_t globalVolume = 128;
    uint8_t mixVolume = 48;
    int channels = 4;           // channels that are enabled
    std::vector<uint8_t> orders;   // pattern numbers; the end marker is added
    std::vector<ItSample> samples;
    std::vector<ItPattern> patterns;

    Bytes Build() const;
};

// The packed form of one pattern's rows (without the 8-byte pattern header).
Bytes PackItPattern(const ItPattern& pattern);

}  // namespace datakit
