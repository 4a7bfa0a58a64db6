// Recorded runs of the scripted player (tests/levels/golden): read for replays and benchmarks, written after a change to play.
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
    std::vector<unsigned> keys;
};

// The file of level `number` in the folder of recorded runs.
std::string GoldenPath(const std::string& folder, int number);

// False when the file is missing, lacks a field or holds a malformed script.
bool ReadGolden(const std::string& path, Golden& g);
void WriteGolden(const std::string& path, int number, const Golden& g);

#endif
