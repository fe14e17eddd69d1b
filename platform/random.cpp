#include "platform/random.h"

namespace {
// The classic linear congruential step, with the top 15 bits of the state
// as the value; the host's own rand() has a 31-bit range and is never used.
uint32_t gRandomState = 1;
}  // namespace

void SeedRandom(uint32_t seed) { gRandomState = seed; }

int32_t RandomRaw() {
    gRandomState = gRandomState * 1103515245u + 12345u;
    return static_cast<int32_t>((gRandomState >> 16) & 0x7FFF);
}

int32_t Random(int32_t n) {
    // Single precision, truncated toward zero: the product stays below n.
    float r = static_cast<float>(RandomRaw()) * (1.0f / 32768.0f);
    return static_cast<int32_t>(r * static_cast<float>(n & 0xFFFF));
}
