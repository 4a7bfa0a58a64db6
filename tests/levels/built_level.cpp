// A level as the game builds it, entry by entry: what the level file tests compare.
#include "built_level.h"

#include "fake_clock.h"
#include "globals.h"
#include "levelstart.h"

// FNV-1a over the pixels of every picture an object holds, set by set.
static uint64_t PicturesOf(const zve_Object& o)
{
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const void* bytes, size_t n) {
        for (size_t i = 0; i < n; i++) {
            h ^= ((const Uint8*)bytes)[i];
            h *= 1099511628211ull;
        }
    };
    for (int set = 0; set < ZVE_SETS; set++) {
        int last = o.GetLastFrame(set);
        add(&last, sizeof last);
        for (int slot = 0; slot <= last; slot++) {
            SDL_Surface* s = o.GetFrame(set, slot);
            if (s == NULL)
                continue;
            add(&s->w, sizeof s->w);
            add(&s->h, sizeof s->h);
            for (int y = 0; y < s->h; y++)
                add((const Uint8*)s->pixels + y * s->pitch, (size_t)s->w * s->format->BytesPerPixel);
        }
    }
    return h;
}

Entry Of(const zve_Object& o)
{
    return {o.GetExists(), o.GetStatus(), o.GetX(),    o.GetY(),         o.GetWidth(),
            o.GetHeight(), o.GetType(),   o.GetMovementType(), o.GetMoveSpeed(), o.GetSpeed(),
            PicturesOf(o)};
}

Built Build(int number, unsigned seed)
{
    FakeClock clock;
    StartLevelFresh(number, seed);
    Built b{Of(player), Of(background), Of(kiwis), {}, levelEnd, clock.Now() - 1000};
    for (int i = 0; i < numObjects; i++)
        b.table.push_back(Of(object[i]));
    return b;
}
