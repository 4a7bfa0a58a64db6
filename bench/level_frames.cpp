// Level play for a profiler: the start of each level's recorded run, drawn onto the display, nothing else.
//
// Run from the repository's root folder, where the game finds data/:
//   valgrind --tool=callgrind --toggle-collect='Level()' build/bench/level_frames [frames]
// gives the instructions of level play alone; divided by the frames printed,
// the instructions per level frame.
#include <cstdio>
#include <cstdlib>

#include "golden.h"
#include "headless.h"
#include "scripted_player.h"

int main(int argc, char** argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 300;
    StartHeadless("Zarvell 2");
    int played = 0;
    for (int number = 1; number <= 3; number++) {
        Golden g;
        if (!ReadGolden(GoldenPath(GOLDEN_DIR, number), g) || (int)g.keys.size() < frames) {
            fprintf(stderr, "cannot read %d frames of the recorded run of level %d\n", frames, number);
            return 1;
        }
        LevelRun run = PlayLevel(number, g.seed, frames, [&g](int frame) { return g.keys[frame]; }, [](int) {});
        played += run.frames;
    }
    printf("level frames played: %d\n", played);
    return 0;
}
