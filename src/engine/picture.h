// Reading a picture file, refusing what is no picture or too big to be one.
#ifndef PICTURE_H
#define PICTURE_H

#include <SDL.h>

// The largest picture the game reads. The screen is 640x480; the widest of
// the game's own pictures is a platform 4420 pixels long. A side beyond 8192
// pixels, or more than 4096x4096 pixels in all (64 MB decoded), is a damaged
// or hostile file, not a picture.
const Uint32 ZVE_PICTURE_MAX_SIDE = 8192;
const Uint32 ZVE_PICTURE_MAX_PIXELS = 4096 * 4096;

// Reads and decodes the picture file at `path`, as IMG_Load does, and returns
// it (the caller frees it), or NULL when it cannot be read. Only a regular
// file is opened: a FIFO, a device or a directory is refused at once, without
// waiting on it. A PNG whose header declares a size over those limits is
// refused before any of it is decoded. Prints nothing.
SDL_Surface* zve_ReadPicture(const char* path);

#endif
