/*
 * Serialises a module to bytes in one forward pass: header, order list, offset tables, sample
 * headers, packed patterns, then sample data. Offsets are not known when their fields are written,
 * so zeros go out first and Patch32 fills them in once the position is reached. PackItPattern
 * shrinks each pattern by keeping the same per-channel memory as the player, so cells must be
 * visited in the order they are played. Numbers are written low byte first.
 */
#include "tools/datakit/it_writer.h"

#include <algorithm>
#include <array>

namespace datakit {

namespace {

constexpr size_t kHeaderBytes = 0xC0;
constexpr size_t kSampleHeaderBytes = 0x50;
constexpr uint8_t kOrderEnd = 255;

// Keeps the low 8 bits and drops the rest, which Put16 relies on: 0x0214 goes out as 0x14, 0x02.
void Put8(Bytes& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
void Put16(Bytes& out, uint32_t v) {
    Put8(out, v);
    Put8(out, v >> 8);
}
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Overwrites four bytes that must already exist; it does not grow the output.
void Patch32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// A fixed-size text field, NUL-padded (and always NUL-terminated).
void PutText(Bytes& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i) Put8(out, i + 1 < size && i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

}  // namespace

// Clamps both sizes before they are multiplied and resets every cell, so notes set earlier are
// lost. Call it before At, since a new pattern has sizes but no cells.
void ItPattern::Resize(int rowCount, int channelCount) {
    rows = std::clamp(rowCount, 1, kItMaxRows);
    channels = std::clamp(channelCount, 1, kItMaxChannels);
    cells.assign(static_cast<size_t>(rows * channels), ItCell{});
}

Bytes PackItPattern(const ItPattern& pattern) {
    // The player remembers, per channel, the last mask and the last value of
    // each field; repeating one costs only a mask bit.
    std::array<int, kItMaxChannels> lastMask, lastNote, lastSample, lastVolume, lastCommand;
    // -1 matches no real value, so the first use of a field in a channel is written out in full.
    lastMask.fill(-1);
    lastNote.fill(-1);
    lastSample.fill(-1);
    lastVolume.fill(-1);
    lastCommand.fill(-1);

    const int channels = std::min(pattern.channels, kItMaxChannels);
    Bytes out;
    for (int row = 0; row < pattern.rows; ++row) {
        for (int ch = 0; ch < channels; ++ch) {
            // The stride is the pattern's own channel count, not the clamped one, so a wider
            // pattern still reads the right cells and loses just the channels beyond the limit.
            size_t index = static_cast<size_t>(row * pattern.channels + ch);
            // A cell list that is too short counts as empty cells; the row still gets its end
            // byte.
            if (index >= pattern.cells.size()) break;
            const ItCell& cell = pattern.cells[index];
            // Bits 1, 2, 4 and 8 announce a new note, sample, volume and command; the same bits
            // times 16 mean "as last time". Note 60 with sample 1 on channel 0 packs as 0x81, 3,
            // 60, 1. The same cell in the next row has mask 48 and packs as 0x81, 48, and a third
            // one as the single byte 1.
            int mask = 0;
            if (cell.note >= 0) {
                if (lastNote[ch] == cell.note) mask |= 16;
                else { mask |= 1; lastNote[ch] = cell.note; }
            }
            if (cell.sample != 0) {
                if (lastSample[ch] == cell.sample) mask |= 32;
                else { mask |= 2; lastSample[ch] = cell.sample; }
            }
            if (cell.volume >= 0) {
                if (lastVolume[ch] == cell.volume) mask |= 64;
                else { mask |= 4; lastVolume[ch] = cell.volume; }
            }
            if (cell.command != 0) {
                // Command and parameter are compared as one number, so a changed parameter sends
                // both again. A parameter without a command is dropped.
                int command = cell.command << 8 | cell.param;
                if (lastCommand[ch] == command) mask |= 128;
                else { mask |= 8; lastCommand[ch] = command; }
            }
            // An empty cell writes nothing and leaves the channel's memory as it was.
            if (mask == 0) continue;
            if (mask == lastMask[ch]) {
                // Channels count from 1 because 0 ends a row. The highest is 64, which leaves bit
                // 0x80 free to say that a mask byte follows.
                Put8(out, static_cast<uint32_t>(ch + 1));
            } else {
                Put8(out, static_cast<uint32_t>((ch + 1) | 0x80));
                Put8(out, static_cast<uint32_t>(mask));
                lastMask[ch] = mask;
            }
            // The values follow in this fixed order, and only for the new-value bits; a repeat bit
            // has no data.
            if (mask & 1) Put8(out, static_cast<uint32_t>(cell.note));
            if (mask & 2) Put8(out, cell.sample);
            if (mask & 4) Put8(out, static_cast<uint32_t>(cell.volume));
            if (mask & 8) {
                Put8(out, cell.command);
                Put8(out, cell.param);
            }
        }
        Put8(out, 0);   // end of row
    }
    return out;
}

Bytes ItModule::Build() const {
    const int channelCount = std::clamp(channels, 1, kItMaxChannels);
    // A copy, because Build is const and the end marker must be added. The count in the header
    // includes the marker: two orders are written as 3.
    std::vector<uint8_t> orderList(orders);
    orderList.push_back(kOrderEnd);

    Bytes out;
    out.reserve(4096);
    out.insert(out.end(), {'I', 'M', 'P', 'M'});
    PutText(out, name, 26);
    Put8(out, 4);                                     // row highlight: beat
    Put8(out, 16);                                    // and bar
    Put16(out, static_cast<uint32_t>(orderList.size()));
    Put16(out, 0);                                    // no instruments
    Put16(out, static_cast<uint32_t>(samples.size()));
    Put16(out, static_cast<uint32_t>(patterns.size()));
    Put16(out, 0x0214);                               // written as version 2.14
    Put16(out, 0x0214);                               // and readable as it
    Put16(out, 0x0001 | 0x0008);                      // stereo, linear slides
    Put16(out, 0);                                    // no message
    Put8(out, globalVolume);
    Put8(out, mixVolume);
    Put8(out, speed);
    Put8(out, tempo);
    Put8(out, 128);                                   // panning separation
    Put8(out, 0);                                     // pitch wheel depth
    Put16(out, 0);                                    // message length
    Put32(out, 0);                                    // message offset
    Put32(out, 0);                                    // reserved
    for (int ch = 0; ch < kItMaxChannels; ++ch) {
        // Spread the voices a little; channels beyond the tune are disabled.
        uint32_t pan = ch % 2 == 0 ? 24 : 40;
        // The pans lie 8 to either side of the centre, 32, and the 0x80 bit switches a channel
        // off.
        Put8(out, ch < channelCount ? pan : pan | 0x80);
    }
    // Full volume for each channel, which completes the 192-byte header.
    for (int ch = 0; ch < kItMaxChannels; ++ch) Put8(out, 64);
    out.insert(out.end(), orderList.begin(), orderList.end());

    // Offsets count from the start of the file. With two orders and the marker this table begins
    // at 192 + 3 = 195, and with two samples the pattern table follows at 203.
    const size_t sampleTable = out.size();
    for (size_t i = 0; i < samples.size(); ++i) Put32(out, 0);
    const size_t patternTable = out.size();
    for (size_t i = 0; i < patterns.size(); ++i) Put32(out, 0);

    std::vector<size_t> sampleHeaders;
    for (size_t i = 0; i < samples.size(); ++i) {
        const ItSample& s = samples[i];
        Patch32(out, sampleTable + 4 * i, static_cast<uint32_t>(out.size()));
        // Kept for the last loop, as the sample data comes after the patterns, whose packed sizes
        // are not known yet.
        sampleHeaders.push_back(out.size());
        const uint32_t length = static_cast<uint32_t>(s.data.size());
        const uint32_t loopEnd = std::min(s.loopEnd, length);
        // A loop needs at least one sample after clamping. With 100 samples, a loop from 0 to 500
        // becomes 0 to 100, while one that begins at 100 is written as no loop.
        const bool loop = s.loop && s.loopBegin < loopEnd;
        out.insert(out.end(), {'I', 'M', 'P', 'S'});
        PutText(out, s.name, 12);                     // file name
        Put8(out, 0);
        Put8(out, 64);                                // sample global volume
        // Bit 0x01 says that sample data exists and 0x10 that it loops; an empty sample has
        // neither.
        Put8(out, (length ? 0x01 : 0x00) | (loop ? 0x10 : 0x00));
        Put8(out, std::min<uint32_t>(s.volume, 64));
        PutText(out, s.name, 26);
        Put8(out, 0x01);                              // signed data
        Put8(out, 32);                                // centre, not forced
        Put32(out, length);
        Put32(out, loop ? s.loopBegin : 0);
        Put32(out, loop ? loopEnd : 0);
        Put32(out, s.c5Speed);
        Put32(out, 0);                                // sustain loop
        Put32(out, 0);
        Put32(out, 0);                                // data offset, patched below
        Put32(out, 0);                                // no auto-vibrato
    }

    for (size_t i = 0; i < patterns.size(); ++i) {
        const ItPattern& p = patterns[i];
        Patch32(out, patternTable + 4 * i, static_cast<uint32_t>(out.size()));
        Bytes packed = PackItPattern(p);
        // The length covers the packed rows alone, not the 8 bytes of this header.
        Put16(out, static_cast<uint32_t>(packed.size()));
        Put16(out, static_cast<uint32_t>(std::clamp(p.rows, 1, kItMaxRows)));
        Put32(out, 0);
        out.insert(out.end(), packed.begin(), packed.end());
    }

    for (size_t i = 0; i < samples.size(); ++i) {
        // The data offset stands 0x48 = 72 bytes into the sample header, after the name, length,
        // loop and rate fields. Adding or removing a field above it would move it.
        Patch32(out, sampleHeaders[i] + 0x48, static_cast<uint32_t>(out.size()));
        for (int8_t v : samples[i].data) Put8(out, static_cast<uint8_t>(v));
    }
    return out;
}

}  // namespace datakit
