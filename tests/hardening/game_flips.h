// The game's own screen flips, for the test preloads that act on a schedule counted in them.
#ifndef GAME_FLIPS_H
#define GAME_FLIPS_H

#include <SDL.h>

// Defined by each preload that links game_flips.cpp: called after each
// SDL_Flip of the game's own, once SDL has flipped. Classic SDL 1.2 also flips
// a double-buffered screen itself while it sets the video mode, through the
// same symbol; those flips are not the game's and do not call it.
void OnGameFlip(SDL_Surface* screen);

#endif
