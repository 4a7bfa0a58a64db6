// Small stateless helpers: the rectangle overlap test, bounded random numbers, hashes and strict whole numbers.
#ifndef TOOLS_H
#define TOOLS_H

// True when two rectangles overlap on both axes; rectangles that only touch
// overlap. Arguments: both x, both y, both widths, both heights.
bool Collision(int x1, int x2, int y1, int y2, int w1, int w2, int h1, int h2);

// The generator RandomNumber draws from (src/engine/tools.cpp): the C library's
// rand, seeded by zve_Init, unless a test swaps in a scripted one.
extern int (*zve_Rand)(void);

// A number from max(min, 1) to max: each draw is the remainder of zve_Rand()
// by max, plus 1, drawn again while below min. Needs max >= 1 and min <= max.
int RandomNumber(int min, int max);

// FNV-1a over `n` bytes, taking `hash` on: start from ZVE_FNV64_START (or
// ZVE_FNV32_START) and feed it the bytes in as many pieces as they come.
const unsigned long long ZVE_FNV64_START = 14695981039346656037ull;
const unsigned int ZVE_FNV32_START = 2166136261u;
unsigned long long zve_Fnv64(unsigned long long hash, const void* bytes, unsigned long n);
unsigned int zve_Fnv32(unsigned int hash, const void* bytes, unsigned long n);

// Reads the `length` bytes at `text` as a whole number written in decimal
// digits alone, with a '-' before them when `negative` is allowed, at most
// `maxDigits` digits (at most 18), from `low` to `high`. False for anything
// else: a space, a '+', no digits, too many, out of range.
bool zve_ParseWhole(const char* text, unsigned long length, int maxDigits, bool negative, long long low,
                    long long high, long long& value);

#endif
