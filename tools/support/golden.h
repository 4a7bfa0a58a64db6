// Recorded runs of the scripted player (tests/levels/golden/levelN.demo): demo files, read for replays and benchmarks, written after a change to play.
#ifndef SUPPORT_GOLDEN_H
#define SUPPORT_GOLDEN_H

#include <string>
#include <vector>

// A recorded run: the seed, the keys of every frame, and where it left the game.
struct Golden
{
    unsigned seed = 0;
    int frames = 0, location = 0, playerY = 0, shellersDead = 0;
    long long shellerXSum = 0;
    // The keys each frame read as held (a key the frame did not read is left out).
    std::vector<unsigned> keys;
};

struct zve_DemoFrame;
// The play keys a frame of a demo read as held, as key-script bits.
unsigned HeldKeysOf(const zve_DemoFrame& f);

// The demo file of level `number` in the folder of recorded runs.
std::string GoldenPath(const std::string& folder, int number);

// Reads a recorded run through the game's demo reader: a demo that starts at
// a level and ends with the game's state. False when the file is missing, is
// refused by the reader, starts elsewhere or has no end.
bool ReadGolden(const std::string& path, Golden& g);
// Plays g.keys on level `number` from its start (as PlayLevel does) and
// records the run as a demo into `path`.
void WriteGolden(const std::string& path, int number, const Golden& g);

#endif
