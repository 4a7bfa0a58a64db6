// Level maps: the whole of a level drawn onto one PNG, with the take-off windows of its jumps marked.
#ifndef LEVELMAP_MAP_H
#define LEVELMAP_MAP_H

#include <string>

// Draws level `number` (as LoadLevel builds it, seed 1) into the PNG file
// `path`: the sky along it, every entry, the screen at the start in white,
// where the level ends in yellow, and each jump's take-off stretch in green,
// orange, red or blue (see docs/fairness.md). Needs StartEngine. `summary`
// gets one line: the size, the jumps and the smallest window; or what failed.
// `budget` bounds the search for the windows, as FindWindows's does.
bool DrawLevelMap(int number, const char* path, std::string& summary, long long budget = 0);

#endif
