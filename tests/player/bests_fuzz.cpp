// libFuzzer target for the personal bests' reader: any bytes read without a
// fault, a file it takes holds only figures in range and days on the
// calendar, and what the game would save from them reads back to the same bests.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "player/bests.h"

namespace {

Bests first, again;
char saved[BESTS_MAX_BYTES];
char why[200];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool read = ReadBestsText(data, size, first, why, sizeof why);
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < BESTS_KINDS; k++) {
            if (first.frames[a][k] < 0 || first.frames[a][k] > BESTS_MAX_FRAMES || (!read && first.frames[a][k] != 0))
                abort();
            // A day is kept only with a figure, and only one on the calendar, written back as ten characters.
            long date = first.dates[a][k];
            char text[16];
            if (date != BESTS_NO_DATE && (!read || first.frames[a][k] == BESTS_NONE ||
                                          FormatBestDate(date, text, sizeof text) != 10))
                abort();
        }
    if (!read) {
        if (strlen(why) == 0)
            abort();
        return 0;
    }
    long n = FormatBests(first, saved, sizeof saved);
    if (n < 0 || !ReadBestsText((const Uint8*)saved, (size_t)n, again, why, sizeof why) ||
        memcmp(&first, &again, sizeof first) != 0)
        abort();
    return 0;
}
