// Files the game keeps for the player, written whole: a temporary file beside the old one, flushed, renamed over it.
#ifndef PLAYER_WHOLEFILE_H
#define PLAYER_WHOLEFILE_H

#include <cstddef>

// Makes the folder that holds `path`, and its parents, as needed. On failure
// `why` (room bytes) says which folder and why.
bool MakeFolderOf(const char* path, char* why, size_t room);

// Writes `path` as a whole: the `size` bytes at `bytes`, or when `from` is an
// open file (not -1) everything left to read in it, into a temporary file in
// the same folder ("PATH.XXXXXX"), flushed to the disk and renamed over
// `path`, then the folder flushed so that the rename lasts too. A crash at
// any moment leaves the old file or the new one. On failure the temporary
// file is removed, `path` is as it was, and `why` says what failed
// ("it cannot be written (No space left on device)"). The folder must exist.
bool WriteWhole(const char* path, const void* bytes, long size, int from, char* why, size_t room);

#endif
