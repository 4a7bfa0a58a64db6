// Level play for a profiler: the start of each level's recorded run, drawn onto the display, nothing else.
//
// Run from the repository's root folder, where the game finds data/:
//   valgrind --tool=callgrind --toggle-collect='Level()' build/bench/level_frames [frames]
// gives the instructions of level play alone; divided by the frames printed,
// the instructions per level frame.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "globals.h"
#include "headless.h"
#include "scripted_player.h"

int main(int argc, char** argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 300;
    StartHeadless("Zarvell 2");
    int played = 0;
    for (int number = 1; number <= 3; number++) {
        std::ifstream in(std::string(GOLDEN_DIR) + "/level" + std::to_string(number) + ".txt");
        std::map<std::string, std::string> fields;
        std::string line;
        while (std::getline(in, line)) {
            size_t space = line.find(' ');
            if (!line.empty() && line[0] != '#' && space != std::string::npos)
                fields[line.substr(0, space)] = line.substr(space + 1);
        }
        std::vector<unsigned> keys;
        if (!fields.count("seed") || !DecodeScript(fields["script"], keys) || (int)keys.size() < frames) {
            fprintf(stderr, "cannot read %d frames of the recorded run of level %d\n", frames, number);
            return 1;
        }
        LevelRun run = PlayLevel(number, std::stoul(fields["seed"]), frames,
                                 [&keys](int frame) { return keys[frame]; }, [](int) {});
        played += run.frames;
    }
    printf("level frames played: %d\n", played);
    return 0;
}
