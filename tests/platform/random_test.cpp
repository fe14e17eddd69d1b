#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace {

TEST(Random, StaysInRangeAndCoversIt) {
    SeedRandom(1234);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random(6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
    // Only the low 16 bits of n count.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(0x10000), 0);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(Random(65535), 65535);
}

TEST(Random, RawValuesAre15Bit) {
    SeedRandom(99);
    for (int i = 0; i < 5000; ++i) {
        int v = RandomRaw();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

// Only a fresh process has an unseeded generator: the check runs in a new
// copy of this test program.
void ExitZeroWhenUnseededEqualsSeedOne() {
    int first[50];
    for (int& v : first) v = RandomRaw();
    SeedRandom(1);
    for (int v : first)
        if (RandomRaw() != v) std::exit(1);
    std::exit(0);
}

TEST(Random, UnseededBehavesAsSeededWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitZeroWhenUnseededEqualsSeedOne(), testing::ExitedWithCode(0), "");
}

}  // namespace
