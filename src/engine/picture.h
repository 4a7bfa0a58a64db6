// Reading a picture file, refusing what is no picture or too big to be one.
#ifndef PICTURE_H
#define PICTURE_H

#include <SDL.h>

// The widest and tallest picture the game reads. The screen is 640x480 and the
// biggest of the game's own pictures is a few thousand pixels wide; a side
// beyond this is a damaged or hostile file.
const int ZVE_PICTURE_MAX_SIDE = 4096;

// Reads and decodes the picture file at `path`, as IMG_Load does, and returns
// it (the caller frees it), or NULL when it cannot be read. Only a regular
// file is opened: a FIFO, a device or a directory is refused at once, without
// waiting on it. A PNG whose header declares a side over ZVE_PICTURE_MAX_SIDE
// is refused before any of it is decoded. Prints nothing.
SDL_Surface* zve_ReadPicture(const char* path);

#endif
