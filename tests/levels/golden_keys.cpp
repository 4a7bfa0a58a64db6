// Prints a recorded run of the scripted player as JSON, read through the game's demo reader: the browser test's input.
//
// Usage: golden_keys <levelN.demo>
// Prints {"seed":S,"frames":F,"location":X,"keys":[...]}: the keys held in
// each frame of level play as bits (1 right, 2 left, 4 up, 8 down, 16 c).
// A file the reader refuses, or that is not a level's recorded run, gives
// one line on stderr and status 1.
#include <cstdio>

#include "golden.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fputs("usage: golden_keys <levelN.demo>\n", stderr);
        return 2;
    }
    Golden g;
    if (!ReadGolden(argv[1], g)) {
        fprintf(stderr, "golden_keys: %s is not a recorded run of a level\n", argv[1]);
        return 1;
    }
    printf("{\"seed\":%u,\"frames\":%d,\"location\":%d,\"keys\":[", g.seed, g.frames, g.location);
    for (size_t i = 0; i < g.keys.size(); i++)
        printf(i ? ",%u" : "%u", g.keys[i]);
    puts("]}");
    return 0;
}
