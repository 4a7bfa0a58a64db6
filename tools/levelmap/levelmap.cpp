// Level map: builds a level headless and draws the whole of it, as it starts, onto one wide PNG, with its take-off windows marked.
#include <cstdio>
#include <string>

#include "map.h"
#include "play.h"

int main(int argc, char** argv)
{
    if (argc != 3 || argv[1][0] < '1' || argv[1][0] > '3' || argv[1][1] != '\0') {
        fprintf(stderr, "usage: %s <level 1-3> <map.png>   (run from the folder that holds data/)\n", argv[0]);
        return 2;
    }
    // The fairness report's engine: a clock whose waits pass at once.
    StartEngine();
    std::string summary;
    bool drawn = DrawLevelMap(argv[1][0] - '0', argv[2], summary);
    fprintf(drawn ? stdout : stderr, "%s\n", summary.c_str());
    return drawn ? 0 : 1;
}
