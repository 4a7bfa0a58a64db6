// A level as the game builds it, entry by entry, for comparing two ways of making the same level.
#ifndef TEST_BUILT_LEVEL_H
#define TEST_BUILT_LEVEL_H

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/zve_object.h"

// Everything an entry holds that play reads (its pictures as a hash of their pixels).
struct Entry
{
    bool exists;
    int status, x, y, width, height, type, movement, moveSpeed, speed;
    uint64_t pictures;

    bool operator==(const Entry&) const = default;
};

Entry Of(const zve_Object& o);

// A level as built: the player, the sky, the kiwis, every table entry, the end
// and how long the card waited.
struct Built
{
    Entry player, background, kiwis;
    std::vector<Entry> table;
    int end;
    Uint32 cardTime;
};

// Builds level `number` of the levels in play, fresh, on `seed`, on a fake clock.
Built Build(int number, unsigned seed);

#endif
