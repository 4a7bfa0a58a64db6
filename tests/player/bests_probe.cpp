// One new best kept, for the tests that break saves: in FOLDER, level 1's best becomes FRAMES with the demo RUN.
#include <cstdio>
#include <cstdlib>

#include "player/bests.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: bests_save_probe FOLDER FRAMES RUN\n");
        return 2;
    }
    static Bests bests;
    ReadBestsFile(argv[1], bests);
    return SaveBest(argv[1], bests, BESTS_PLAIN, 0, atol(argv[2]), argv[3]) == BEST_KEPT ? 0 : 1;
}
