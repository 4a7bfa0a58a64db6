// Reading picture files, with each decoded picture kept for as long as its file stays the same.
#ifndef ZVE_PICTURE_H
#define ZVE_PICTURE_H

#include <SDL.h>

// The largest picture the game reads. The screen is 640x480; the widest of
// the game's own pictures is a platform 4420 pixels long. A side beyond 8192
// pixels, or more than 4096x4096 pixels in all (64 MB decoded), is a damaged
// or hostile file, not a picture.
const Uint32 ZVE_PICTURE_MAX_SIDE = 8192;
const Uint32 ZVE_PICTURE_MAX_PIXELS = 4096 * 4096;

// Reads a PNG picture file: a freshly made surface that the caller owns and
// frees, or NULL when the file cannot be read as a picture.
// Only a regular file is opened: a FIFO, a device or a directory is refused
// at once, without waiting on it. Only PNG content is decoded, whatever the
// file's name: any other format is refused unread. A PNG whose header
// declares a size over the limits above is refused before any of it is decoded.
// A file read before and unchanged since (same device, inode, size and
// modification and change times) is not decoded again: the caller gets a copy
// of the picture decoded then, already converted as SDL_DisplayFormat does
// (the same pixels, so the caller's own conversion becomes a plain copy). A changed file is decoded afresh, and a missing
// or broken one gives NULL on every call. A file changed in the last second is
// decoded on every read until it is older: file times are coarse, so a change
// within the same tick of the clock as the read would not show in them.
SDL_Surface* zve_ReadPicture(const char* path);

// Reads a picture file as zve_ReadPicture does, but neither takes it from the
// kept pictures nor keeps it: for looking at a picture once (a level pack's
// check decodes each of its pictures to see that it can), so that the memory
// is the caller's alone and freed with the surface.
SDL_Surface* zve_ReadPictureOnce(const char* path);

// Looks at a picture file as zve_ReadPicture would, without decoding it: NULL
// when it is a regular PNG file within the limits above, its size in `width`
// and `height`; else what is wrong, in a few words ("it is not a PNG
// picture"). For level packs, which name pictures that people made.
const char* zve_CheckPicture(const char* path, Uint32& width, Uint32& height);

// How many times a picture file has been decoded so far, for tests and figures.
unsigned zve_PicturesDecoded();

// Lets go of every decoded picture kept. Nothing in the game needs it; it is
// for programs that want to measure reading pictures from scratch.
void zve_ForgetPictures();

#endif
