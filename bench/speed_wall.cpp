// Figures for the game's speed: level one's recorded keys played on the real clock at 100 % and at 50 %, the frames and the wall time side by side.
//
// Run from the repository's root folder, where the game finds data/:
//   build/bench/speed_wall [frames]      (300 by default: some 6 s, then 12 s)
#include <cstdio>
#include <cstdlib>

#include "engine/zvengine.h"
#include "game/runclock.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "golden.h"
#include "headless.h"
#include "keyscript.h"
#include "levelstart.h"

int main(int argc, char** argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 300;
    Golden g;
    if (frames < 1 || !ReadGolden(GoldenPath(GOLDEN_DIR, 1), g)) {
        fprintf(stderr, "usage: %s [frames >= 1], from the folder that holds data/ and tests/\n", argv[0]);
        return 2;
    }
    if (frames > (int)g.keys.size())
        frames = (int)g.keys.size();
    StartHeadless("Zarvell 2");
    printf("%-6s %8s %8s %10s %12s %10s\n", "speed", "frames", "counted", "location", "wall ms", "ms/frame");
    for (int speed : {FULL_SPEED, SLOWEST_SPEED}) {
        gameSpeed = speed;
        StartLevelFresh(1, g.seed);
        StartRunClock();
        Uint32 start = SDL_GetTicks();
        for (int f = 0; f < frames && mode == MODE_LEVEL; f++) {
            HoldKeys(g.keys[f]);
            MainLoop();
        }
        Uint32 wall = SDL_GetTicks() - start;
        printf("%-6d %8d %8ld %10d %12u %10.2f\n", speed, frames, levelFrames[0], location, wall, (double)wall / frames);
    }
    return 0;
}
