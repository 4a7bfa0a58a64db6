// What the page's storage asks of the game: the bests file two tabs changed at once, merged by the game's own reader.
#include "player/bests.h"

// web/files.js writes the stored copy of "bests" and this tab's into the
// first two parts of `exchange`, then calls zarvell2_merge_bests: the merged
// text is left in the third part. Fixed storage: a bests file is at most
// BESTS_MAX_BYTES, and so is their merge (a line for each best at most).
static Uint8 exchange[3][BESTS_MAX_BYTES];

extern "C" Uint8* zarvell2_bests_exchange()
{
    return &exchange[0][0];
}

// The merged text's length (in the third part), or -1 when neither copy is a
// bests file or a length is out of bounds.
extern "C" int zarvell2_merge_bests(int storedSize, int mineSize)
{
    if (storedSize < 0 || storedSize > BESTS_MAX_BYTES || mineSize < 0 || mineSize > BESTS_MAX_BYTES)
        return -1;
    return (int)MergeBestsTexts(exchange[0], (size_t)storedSize, exchange[1], (size_t)mineSize, (char*)exchange[2],
                                BESTS_MAX_BYTES);
}
