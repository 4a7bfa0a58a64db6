// Level packs on disk: a pack's folder or one level file read, checked against its pictures, and handed to the game to play.
#ifndef PACK_H
#define PACK_H

#include <SDL.h>

#include "levelfile/levelfile.h"
#include "levels/levels.h"

const char PACK_INDEX[] = "pack.txt";            // a pack folder's index
const long PACK_MAX_PICTURE_BYTES = 16L << 20;   // a pack's own picture file
const int PACK_MAX_PATHS = 256;                  // different picture files in one pack
// What a pack's pictures may take in memory while it is played, counted from
// their headers before any is decoded (pack.cpp says how): with the largest
// picture being read on top, and the game's own, play stays within 512 MB.
const Uint64 PACK_MAX_PICTURE_MEMORY = 256ull << 20;

// A pack as read: its index, its levels, and the descriptions the game builds them from.
struct LevelPack
{
    char folder[LEVELFILE_PATH_ROOM];   // where its files are
    PackIndex index;                    // for a single level file: its name, and the level alone
    LevelFile file[PACK_MAX_LEVELS];
    LevelDescription description[PACK_MAX_LEVELS];
    LayoutRow rows[PACK_MAX_LEVELS][LEVELFILE_MAX_ROWS];
    char path[PACK_MAX_PATHS][LEVELFILE_PATH_ROOM];  // every picture's path, as the game loads it
    int paths;
    Uint64 hash;                        // of every file of the pack: index, levels, its own pictures
    Uint64 pictureMemory;               // what its pictures take in play, as counted against the budget
};

// Reads the pack at `path`: a folder holding PACK_INDEX, or one level file.
// Every file is read through the strict readers of levelfile.h; every picture
// is looked at (a regular PNG file within the engine's limits), and each level
// is checked against its pictures' sizes: the player's start stands over a
// platform, and a platform reaches the place where the level ends. The pack's
// pictures must fit PACK_MAX_PICTURE_MEMORY, counted from their headers;
// only then is each decoded, once, to see that it can be (and not kept).
// Every error goes into `errors`; true when there was none.
bool ReadLevelPack(const char* path, LevelPack& pack, LevelErrors& errors);

// Reads `path` into levelPack and plays it in place of the game's own levels.
// On errors, prints them all ("zarvell2: FILE:LINE: what") and returns false.
bool UseLevelPack(const char* path);

// The name and hash of the pack in play, for demos; false when the game plays its own levels.
bool PackInPlay(const char*& name, Uint64& hash);

#endif
