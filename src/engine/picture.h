// Reading picture files, with each decoded picture kept for as long as its file stays the same.
#ifndef ZVE_PICTURE_H
#define ZVE_PICTURE_H

#include <SDL.h>

// Reads a picture file as IMG_Load does: a freshly made surface that the
// caller owns and frees, or NULL when the file cannot be read as a picture.
// A file read before and unchanged since (same device, inode, size and
// modification and change times) is not decoded again: the caller gets a copy
// of the picture decoded then, already converted as SDL_DisplayFormat does
// (the same pixels, so the caller's own conversion becomes a plain copy). A changed file is decoded afresh, and a missing
// or broken one gives NULL on every call. A file changed in the last second is
// decoded on every read until it is older: file times are coarse, so a change
// within the same tick of the clock as the read would not show in them.
SDL_Surface* zve_ReadPicture(const char* path);

// How many times a picture file has been decoded so far, for tests and figures.
unsigned zve_PicturesDecoded();

// Lets go of every decoded picture kept. Nothing in the game needs it; it is
// for programs that want to measure reading pictures from scratch.
void zve_ForgetPictures();

#endif
