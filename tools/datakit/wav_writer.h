// Writes RIFF WAVE files of mono PCM: the game's sound effects.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr int kWavRate = 22050;

// Samples are in -1..1 (clipped); bits is 8 (unsigned PCM) or 16 (signed).
Bytes BuildWav(const std::vector<float>& samples, int rate = kWavRate, int bits = 8);

}  // namespace datakit
