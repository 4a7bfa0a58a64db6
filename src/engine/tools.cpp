// The rectangle overlap test, bounded random numbers, FNV-1a hashes and strict whole numbers.
#include "engine/tools.h"

#include <cstdlib>

// One axis: the first span starts inside the second, ends inside it, encloses
// it or lies strictly inside it. Written as three conditions rather than as an
// interval test because level play passes negative sizes, where they differ.
static bool AxisHits(int p1, int p2, int s1, int s2)
{
    if (p2 <= p1 && p1 <= p2 + s2)
        return true;
    if (p2 <= p1 + s1 && p1 + s1 <= p2 + s2)
        return true;
    return (p1 < p2 && p1 + s1 > p2 + s2) || (p1 > p2 && p1 + s1 < p2 + s2);
}

bool Collision(int x1, int x2, int y1, int y2, int w1, int w2, int h1, int h2)
{
    return AxisHits(x1, x2, w1, w2) && AxisHits(y1, y2, h1, h2);
}

int (*zve_Rand)(void) = rand;

int RandomNumber(int min, int max)
{
    int r;
    do {
        r = zve_Rand() % max + 1;
    } while (r < min);
    return r;
}

unsigned long long zve_Fnv64(unsigned long long hash, const void* bytes, unsigned long n)
{
    const unsigned char* b = (const unsigned char*)bytes;
    for (unsigned long i = 0; i < n; i++) {
        hash ^= b[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

unsigned int zve_Fnv32(unsigned int hash, const void* bytes, unsigned long n)
{
    const unsigned char* b = (const unsigned char*)bytes;
    for (unsigned long i = 0; i < n; i++) {
        hash ^= b[i];
        hash *= 16777619u;
    }
    return hash;
}

bool zve_ParseWhole(const char* text, unsigned long length, int maxDigits, bool negative, long long low,
                    long long high, long long& value)
{
    bool minus = negative && length > 0 && text[0] == '-';
    unsigned long at = minus ? 1 : 0;
    unsigned long digits = length - at;
    if (digits == 0 || (long)digits > maxDigits || digits > 18)
        return false;
    long long v = 0;
    for (; at < length; at++) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        v = v * 10 + (text[at] - '0');
    }
    if (minus)
        v = -v;
    if (v < low || v > high)
        return false;
    value = v;
    return true;
}
