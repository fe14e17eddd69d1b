/*
 * Turns float samples into a complete mono WAVE file in memory. All sizes are worked out before
 * the first byte, since the header precedes the samples and is not patched later.
 */
#include "tools/datakit/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace datakit {

namespace {

void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(Bytes& out, std::string_view tag) {
    for (char c : tag) out.push_back(static_cast<uint8_t>(c));
}

}  // namespace

Bytes BuildWav(const std::vector<float>& samples, int rate, int bits) {
    // Any depth other than 16 falls back to 8.
    if (bits != 16) bits = 8;
    const uint32_t bytesPerSample = static_cast<uint32_t>(bits / 8);
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    const uint32_t padded = dataBytes + (dataBytes & 1);   // chunks are word-aligned

    Bytes out;
    out.reserve(44 + padded);
    PutTag(out, "RIFF");
    // Counts all that follows this field, pad byte included: three 8-bit samples give 36 + 4 = 40
    // in a 48-byte file. The data chunk's own size below stays 3.
    Put32(out, 36 + padded);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);                                   // PCM
    Put16(out, 1);                                   // mono
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate) * bytesPerSample);
    Put16(out, bytesPerSample);
    Put16(out, static_cast<uint32_t>(bits));
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        float c = std::clamp(s, -1.0f, 1.0f);
        if (bits == 8) {
            // Silence is 128 and the range 1..255. Clamping first keeps loud samples from wrapping
            // round in the cast.
            out.push_back(static_cast<uint8_t>(std::lround(c * 127.0f) + 128));
        } else {
            Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
        }
    }
    if (padded != dataBytes) out.push_back(0);
    return out;
}

}  // namespace datakit
