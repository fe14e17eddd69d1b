// Random numbers for every rule of the game: a 15-bit generator with the
// usual seed-then-draw contract, and Random(n) over it.
#pragma once

#include <cstdint>

// Seeds the generator; before any seed it behaves as if seeded with 1.
void SeedRandom(uint32_t seed);
// The next raw value, 0..32767.
int32_t RandomRaw();
// An integer 0..n-1 (only the low 16 bits of n count; Random(0) is 0).
int32_t Random(int32_t n);
