// Finding a seed from which the generator's next draws come out as a test
// needs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/random.h"

namespace seedsearch {

// The first seed from which the draws come out as `wanted` says.
inline uint32_t SeedFor(const std::function<bool()>& wanted) {
    for (uint32_t seed = 1; seed < 50'000'000; ++seed) {
        SeedRandom(seed);
        if (wanted()) return seed;
    }
    ADD_FAILURE() << "no seed gives the draws";
    return 0;
}

}  // namespace seedsearch
