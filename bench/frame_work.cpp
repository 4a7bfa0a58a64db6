// Figures for a level frame's own work on the desktop: level play and the flip, over each level's whole recorded run.
//
// Run from the repository's root folder, where the game finds data/:
//   build/bench/frame_work
// The browser version's counterpart is web/test/figures.js: there a frame's
// work is timed from the game's waking to its frame shown on the canvas.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "globals.h"
#include "golden.h"
#include "headless.h"
#include "scripted_player.h"

int main()
{
    StartHeadless("Zarvell 2");
    typedef std::chrono::steady_clock Clock;
    for (int number = 1; number <= 3; number++) {
        Golden g;
        if (!ReadGolden(GoldenPath(GOLDEN_DIR, number), g)) {
            fprintf(stderr, "cannot read the recorded run of level %d\n", number);
            return 1;
        }
        // A frame's time runs from the end of the flip before to the end of its own flip.
        std::vector<double> costs;
        Clock::time_point last;
        bool started = false;
        LevelRun run = PlayLevel(number, g.seed, g.frames, [&](int frame) {
            if (!started) {
                last = Clock::now();
                started = true;
            }
            return g.keys[frame];
        }, [&](int) {
            SDL_Flip(zve_screen);
            Clock::time_point now = Clock::now();
            costs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        std::sort(costs.begin(), costs.end());
        printf("level %d: %d frames; frame cost median %.2f ms, p99 %.2f ms\n", number, run.frames,
               costs[costs.size() / 2], costs[std::min(costs.size() - 1, costs.size() * 99 / 100)]);
    }
    return 0;
}
