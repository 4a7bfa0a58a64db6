// The Windows build's rand against glibc's own: the same seed must give the same draws, or demos replay astray.
#include <gtest/gtest.h>

#include <cstdlib>

#include "files/glibcrand.h"

namespace {

// Seeds a demo may hold: 0 (which glibc takes as 1), small ones, times, and
// the ends of the range, where the seeding's signed arithmetic wraps.
TEST(GlibcRand, DrawsWhatGlibcDrawsForEverySeed)
{
    const unsigned seeds[] = {0u, 1u, 2u, 7u, 12345u, 1797219785u, 2147483647u, 2147483648u, 4294967295u};
    for (unsigned seed : seeds) {
        srand(seed);
        GlibcSeed(seed);
        for (int draw = 0; draw < 20000; draw++) {
            int want = rand();
            int got = GlibcRand();
            ASSERT_EQ(got, want) << "seed " << seed << ", draw " << draw;
        }
    }
}

// A seed given again starts the draws again, as srand does mid-run (each demo played seeds afresh).
TEST(GlibcRand, ASeedGivenAgainStartsTheDrawsAgain)
{
    GlibcSeed(99);
    int first[5];
    for (int& n : first)
        n = GlibcRand();
    for (int i = 0; i < 1000; i++)
        GlibcRand();
    GlibcSeed(99);
    srand(99);
    for (int i = 0; i < 5; i++) {
        int want = rand();
        EXPECT_EQ(first[i], want) << "draw " << i;
        EXPECT_EQ(GlibcRand(), want) << "draw " << i;
    }
}

}  // namespace
