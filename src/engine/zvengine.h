// Engine start-up, the keyboard poll and the overlap test of two game objects.
#ifndef ZVENGINE_H
#define ZVENGINE_H

#include <SDL.h>

#include "engine/zve_object.h"

// ---- The engine's globals (src/engine/zvengine.cpp) ----

extern SDL_Surface* zve_screen;         // the display surface; null until zve_Init sets it
extern Uint32 (*zve_GetTicks)(void);    // the millisecond clock; SDL_GetTicks unless a test swaps it
extern void (*zve_Delay)(Uint32 ms);    // the sleep that goes with it; SDL_Delay unless a test swaps it

// Address that the start-up failure messages ask players to write to.
#define ZVE_SUPPORT_ADDRESS "support@zarvell2.example"

// The two start-up failures, as zve_Init prints them before it ends the program:
// SDL would not start, and the display would not open.
#define ZVE_INIT_FAILED                                                                      \
    "\nSDL init failed. You're not in text mode are you?\n\n"                                 \
    "If you can't figure out why this problem occured contact " ZVE_SUPPORT_ADDRESS ".\n"
#define ZVE_VIDEO_FAILED                                                                     \
    "\nUnable to make the SDL window. Check SDL and ensure your setup can handle the color "  \
    "modes and resolution. Email " ZVE_SUPPORT_ADDRESS " if you need help. Sorry :(\n"

// Asks SDL, before it starts, for crisp nearest-neighbour scaling in full
// screen and to leave SIGINT and SIGTERM alone (the game never reads quit
// events). A setting the player has made in the environment wins.
void zve_PrepareEnvironment();

// Gives the memory freed so far back to the system. Called after work that
// frees big blocks: a level build, a start of the music.
void zve_ReleaseFreeMemory();

// Seeds rand, starts SDL, opens the display, then the first pad if there is
// one (engine/pad.h). Returns only on success; on failure to start SDL or open
// the display it prints a message and ends the program with status 1.
void zve_Init(int width, int height, int bpp, int windowed, const char* caption);

// True while the key is down, or while the pad holds what stands for it
// (engine/pad.h). Codes outside SDL's key table read false.
bool CheckKey(int key);

// True when the player has asked to close the window since the last call.
// Takes every waiting event off SDL's queue on the way: the game reads the
// keyboard as states, never as events, so nothing else there is wanted.
bool zve_QuitRequested();

// True when the current frames of the two objects overlap (touching counts).
bool CollisionObjects(const zve_Object& first, const zve_Object& second);

#endif
