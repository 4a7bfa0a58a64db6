// The C library's random numbers as glibc draws them, for a system whose own rand draws others.
#include "files/glibcrand.h"

// glibc's random(): r[0] the seed (1 for 0), r[1..30] by 16807 * r[i-1] mod
// 2^31 - 1, r[31..33] copies of r[0..2], then r[i] = r[i-31] + r[i-3] (mod
// 2^32); the first 310 after those are dropped, and each draw is r[i] >> 1.
// The last 34 are kept, in a ring.
static unsigned ring[34];
static unsigned at = 0;   // i of the next r[i], mod 34
static bool seeded = false;

void GlibcSeed(unsigned seed)
{
    int word = (int)(seed == 0 ? 1 : seed);
    ring[0] = (unsigned)word;
    for (int i = 1; i < 31; i++) {
        int hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        ring[i] = (unsigned)word;
    }
    for (int i = 31; i < 34; i++)
        ring[i] = ring[i - 31];
    at = 0;
    seeded = true;
    for (int i = 0; i < 310; i++)
        GlibcRand();
}

int GlibcRand(void)
{
    // Unseeded, rand draws as if seeded with 1.
    if (!seeded)
        GlibcSeed(1);
    unsigned next = ring[(at + 3) % 34] + ring[(at + 31) % 34];
    ring[at] = next;
    at = (at + 1) % 34;
    return (int)(next >> 1);
}
