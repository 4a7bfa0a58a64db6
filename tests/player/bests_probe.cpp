// One new best kept, for the tests that break saves: in FOLDER, level 1's best becomes FRAMES with the demo RUN, set on DAY.
#include <cstdio>
#include <cstdlib>

#include "player/bests.h"

namespace {

long day = 0;
long Day()
{
    return day;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: bests_save_probe FOLDER FRAMES RUN DAY (YYYYMMDD)\n");
        return 2;
    }
    day = atol(argv[4]);
    bestsToday = Day;
    static Bests bests;
    ReadBestsFile(argv[1], bests);
    return SaveBest(argv[1], bests, BESTS_PLAIN, 0, atol(argv[2]), argv[3]) == BEST_KEPT ? 0 : 1;
}
