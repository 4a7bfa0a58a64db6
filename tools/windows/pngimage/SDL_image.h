// The one call of SDL_image the game makes, for its Windows build: a PNG read into an SDL 1.2 surface.
#ifndef ZARVELL2_WINDOWS_SDL_IMAGE_H
#define ZARVELL2_WINDOWS_SDL_IMAGE_H

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reads a PNG from `src` into a new surface laid out as SDL_image 1.2 lays
   it out: 8 bits a channel, RGB or RGBA in byte order, palettes and greys
   kept as 8-bit palettes, a single transparent colour as the colour key.
   NULL with SDL_GetError saying why. `src` stays open. */
SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src);

#ifdef __cplusplus
}
#endif

#endif
