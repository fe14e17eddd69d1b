/*
 * Builds tracker modules and WAV files in memory and reads the bytes back with ByteReader to check
 * their layout. Pattern cells go through the packer and then through a small unpacker kept here,
 * and SameCell compares the two ends. The module test follows the file's own offset tables to the
 * samples and patterns, so wrong offsets show up as wrong contents. The WAV test reads its file
 * straight through and expects nothing to be left over.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/byte_reader.h"
#include "tools/datakit/it_writer.h"
#include "tools/datakit/wav_writer.h"

namespace {

using datakit::Bytes;
using datakit::ItCell;
using datakit::ItModule;
using datakit::ItPattern;

// Unpacks pattern rows the way a tracker's player reads them: per channel
// the last mask and the last value of every field are remembered.
ItPattern Unpack(ByteReader& r, int rows, int channels) {
    ItPattern p;
    p.Resize(rows, channels);
    std::array<uint8_t, 64> mask{}, note{}, sample{}, volume{}, command{}, param{};
    for (int row = 0; row < rows && r.Ok(); ++row) {
        for (;;) {
            uint8_t var = r.U8();
            // A zero byte closes the row. The check of the reader ends the loop on data that stop
            // too early.
            if (var == 0 || !r.Ok()) break;
            // Channels are numbered from 1 in the low bits and the top bit is a flag: 0x81 gives
            // (0x81 - 1) & 63 = 0, the first channel. Without the top bit the channel's last mask
            // applies again.
            int ch = (var - 1) & 63;
            if (var & 0x80) mask[ch] = r.U8();
            ItCell cell;
            // The low four mask bits announce new values in the stream, which are also remembered.
            // The high four bits, tested below, take the remembered value and use up no bytes.
            if (mask[ch] & 1) note[ch] = r.U8();
            if (mask[ch] & 2) sample[ch] = r.U8();
            if (mask[ch] & 4) volume[ch] = r.U8();
            if (mask[ch] & 8) { command[ch] = r.U8(); param[ch] = r.U8(); }
            if (mask[ch] & (1 | 16)) cell.note = note[ch];
            if (mask[ch] & (2 | 32)) cell.sample = sample[ch];
            if (mask[ch] & (4 | 64)) cell.volume = volume[ch];
            if (mask[ch] & (8 | 128)) { cell.command = command[ch]; cell.param = param[ch]; }
            // A channel beyond the pattern is still read in full, so that the reader stays in
            // step, and then dropped.
            if (ch < channels) p.At(row, ch) = cell;
        }
    }
    return p;
}

// The parameter counts only beside a command; without one it has no effect and need not survive
// packing.
bool SameCell(const ItCell& a, const ItCell& b) {
    return a.note == b.note && a.sample == b.sample && a.volume == b.volume && a.command == b.command &&
           (a.command == 0 || a.param == b.param);
}

TEST(ItWriter, PatternsUnpackToTheirCells) {
    ItPattern p;
    p.Resize(8, 3);
    // Repeated notes, samples and volumes exercise the remembered values and
    // masks; a note-off, a cut and an effect without a note round it off.
    p.At(0, 0) = {60, 1, 64, 0, 0};
    p.At(1, 0) = {60, 1, 64, 0, 0};
    p.At(2, 0) = {62, 1, 64, 0, 0};
    p.At(3, 0) = {datakit::kItNoteOff, 0, -1, 0, 0};
    p.At(0, 2) = {36, 2, 40, 1, 6};
    p.At(4, 2) = {36, 2, 40, 1, 6};
    p.At(5, 2) = {-1, 0, -1, 2, 0};
    p.At(6, 1) = {datakit::kItNoteCut, 3, -1, 0, 0};
    // Volume 0 is a real value here and must come back as 0, apart from -1, which stands for no
    // volume.
    p.At(7, 1) = {119, 3, 0, 20, 125};
    Bytes packed = datakit::PackItPattern(p);
    ByteReader r(packed.data(), packed.size());
    ItPattern back = Unpack(r, p.rows, p.channels);
    EXPECT_TRUE(r.Ok());
    // Bytes left over would mean that the packer wrote more than the rows need.
    EXPECT_EQ(r.Remaining(), 0u);
    for (int row = 0; row < p.rows; ++row)
        for (int ch = 0; ch < p.channels; ++ch)
            EXPECT_TRUE(SameCell(back.At(row, ch), p.At(row, ch))) << row << "," << ch;
    // A repeated cell is sent as "same as before" bits; once the mask
    // repeats too, only the channel byte remains.
    ItPattern one;
    one.Resize(3, 1);
    for (int row = 0; row < 3; ++row) one.At(row, 0) = {60, 1, 64, 0, 0};
    // Row 0 sends channel byte 0x81, mask 0x07 and three values. Row 1 sends mask 0x70, the same
    // three fields from memory. Row 2 is the bare channel byte 0x01, which keeps that mask. A zero
    // ends each row, 11 bytes in all.
    EXPECT_EQ(datakit::PackItPattern(one), (Bytes{0x81, 0x07, 60, 1, 64, 0, 0x81, 0x70, 0, 0x01, 0}));
}

TEST(ItWriter, ModuleLayoutPointsAtItsParts) {
    ItModule m;
    m.name = "test tune";
    m.speed = 5;
    m.tempo = 140;
    m.channels = 2;
    datakit::ItSample s;
    s.name = "square";
    // The first and last samples differ, so checking both ends of the data later catches an offset
    // that is slightly off.
    for (int i = 0; i < 32; ++i) s.data.push_back(i < 16 ? 100 : -100);
    s.c5Speed = 8372;
    s.loop = true;
    s.loopEnd = 32;
    m.samples = {s, s};
    // The copy keeps loopEnd at 32 but has its loop off, and the file must then give a loop end of
    // 0.
    m.samples[1].loop = false;
    ItPattern p;
    p.Resize(32, 2);
    p.At(0, 0) = {60, 1, 64, 0, 0};
    m.patterns = {p, p};
    m.orders = {0, 1, 0};
    Bytes file = m.Build();

    ByteReader r(file.data(), file.size());
    std::array<char, 4> magic{};
    r.Bytes(magic.data(), 4);
    EXPECT_EQ(std::string(magic.data(), 4), "IMPM");
    r.Seek(0x20);
    uint16_t orders = r.U16(), instruments = r.U16(), samples = r.U16(), patterns = r.U16();
    EXPECT_EQ(orders, 4);   // with the end marker
    EXPECT_EQ(instruments, 0);
    EXPECT_EQ(samples, 2);
    EXPECT_EQ(patterns, 2);
    r.Seek(0x2C);
    EXPECT_EQ(r.U16() & 4, 0);   // samples, not instruments
    r.Seek(0x32);
    EXPECT_EQ(r.U8(), 5);
    EXPECT_EQ(r.U8(), 140);
    r.Seek(0x40);
    EXPECT_LT(r.U8(), 128);    // channel 1 on
    EXPECT_LT(r.U8(), 128);    // channel 2 on
    EXPECT_GE(r.U8(), 128);    // channel 3 off
    r.Seek(0xC0);
    std::vector<uint8_t> list(orders);
    r.Bytes(list.data(), orders);
    EXPECT_EQ(list, (std::vector<uint8_t>{0, 1, 0, 255}));
    // The sample offsets follow the order list directly, since there are no instruments whose
    // offsets would come between, and the pattern offsets follow them.
    std::vector<uint32_t> sampleAt(samples), patternAt(patterns);
    for (auto& o : sampleAt) o = r.U32();
    for (auto& o : patternAt) o = r.U32();
    ASSERT_TRUE(r.Ok());

    for (int i = 0; i < samples; ++i) {
        SCOPED_TRACE(i);
        ByteReader h(file.data(), file.size());
        h.Seek(sampleAt[static_cast<size_t>(i)]);
        h.Bytes(magic.data(), 4);
        EXPECT_EQ(std::string(magic.data(), 4), "IMPS");
        h.Seek(sampleAt[static_cast<size_t>(i)] + 0x12);
        uint8_t flags = h.U8();
        EXPECT_EQ(flags & 1, 1);
        EXPECT_EQ((flags & 0x10) != 0, m.samples[static_cast<size_t>(i)].loop);
        h.Seek(sampleAt[static_cast<size_t>(i)] + 0x2E);
        EXPECT_EQ(h.U8() & 1, 1);   // signed
        // Skips the default panning to reach the length at 0x30. The later skips pass over the
        // loop start and the sustain loop.
        h.Skip(1);
        EXPECT_EQ(h.U32(), 32u);
        h.Skip(4);
        EXPECT_EQ(h.U32(), m.samples[static_cast<size_t>(i)].loop ? 32u : 0u);
        EXPECT_EQ(h.U32(), 8372u);
        h.Skip(8);
        uint32_t data = h.U32();
        ASSERT_TRUE(h.Ok());
        ASSERT_LE(data + 32, file.size());
        EXPECT_EQ(static_cast<int8_t>(file[data]), 100);
        EXPECT_EQ(static_cast<int8_t>(file[data + 31]), -100);
    }
    for (int i = 0; i < patterns; ++i) {
        ByteReader h(file.data(), file.size());
        h.Seek(patternAt[static_cast<size_t>(i)]);
        uint16_t length = h.U16(), rows = h.U16();
        h.Skip(4);
        EXPECT_EQ(rows, 32);
        // The view is cut to the stated packed length, so Unpack must use up exactly that many
        // bytes. A length that runs past the file shows in h.Ok().
        ByteReader body(h.View(length));
        ASSERT_TRUE(h.Ok());
        ItPattern back = Unpack(body, rows, 2);
        EXPECT_EQ(body.Remaining(), 0u);
        EXPECT_TRUE(SameCell(back.At(0, 0), p.At(0, 0)));
    }
}

TEST(WavWriter, HeaderAndSamples) {
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        // The inputs are silence, both full-scale ends and a value out of range, which must be
        // clipped and not wrap around.
        Bytes wav = datakit::BuildWav({0.0f, 1.0f, -1.0f, 2.0f}, 22050, bits);
        ByteReader r(wav.data(), wav.size());
        char tag[5] = {};
        r.Bytes(tag, 4);
        EXPECT_STREQ(tag, "RIFF");
        // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
        EXPECT_EQ(r.U32(), wav.size() - 8);
        r.Bytes(tag, 4);
        EXPECT_STREQ(tag, "WAVE");
        r.Bytes(tag, 4);
        EXPECT_STREQ(tag, "fmt ");
        EXPECT_EQ(r.U32(), 16u);
        EXPECT_EQ(r.U16(), 1);   // PCM
        EXPECT_EQ(r.U16(), 1);   // mono
        EXPECT_EQ(r.U32(), 22050u);
        EXPECT_EQ(r.U32(), 22050u * static_cast<uint32_t>(bits / 8));
        EXPECT_EQ(r.U16(), bits / 8);
        EXPECT_EQ(r.U16(), bits);
        r.Bytes(tag, 4);
        EXPECT_STREQ(tag, "data");
        EXPECT_EQ(r.U32(), 4u * static_cast<uint32_t>(bits / 8));
        if (bits == 8) {
            // Eight-bit samples are unsigned around 128 with a scale of 127: 0 gives 128, 1 gives
            // 255 and -1 gives 128 - 127 = 1. Sixteen-bit samples are signed, so silence is 0 and
            // the ends are plus and minus 32767.
            EXPECT_EQ(r.U8(), 128);
            EXPECT_EQ(r.U8(), 255);
            EXPECT_EQ(r.U8(), 1);
            EXPECT_EQ(r.U8(), 255);   // clipped
        } else {
            EXPECT_EQ(r.S16(), 0);
            EXPECT_EQ(r.S16(), 32767);
            EXPECT_EQ(r.S16(), -32767);
            EXPECT_EQ(r.S16(), 32767);
        }
        EXPECT_TRUE(r.Ok());
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

}  // namespace
