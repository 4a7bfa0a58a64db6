// Engine start-up, the keyboard poll and the overlap test of two game objects.
#ifndef ZVENGINE_H
#define ZVENGINE_H

#include <SDL.h>

#include "desktop/display.h"
#include "engine/zve_object.h"

// ---- The engine's globals (src/engine/zvengine.cpp) ----

extern SDL_Surface* zve_screen;         // the display surface; null until zve_Init sets it
extern Uint32 (*zve_GetTicks)(void);    // the millisecond clock; SDL_GetTicks unless a test swaps it
extern void (*zve_Delay)(Uint32 ms);    // the sleep that goes with it; SDL_Delay unless a test swaps it
extern const char* zve_iconFile;        // the picture zve_Init gives the window as its icon; none if null

// Asks SDL, before it starts, for crisp nearest-neighbour scaling in full
// screen and to leave SIGINT and SIGTERM alone (the game never reads quit
// events). A setting the player has made in the environment wins.
void zve_PrepareEnvironment();

// The message of a start with plainly no display to show the game on.
#define ZVE_NO_DISPLAY                                                                              \
    "zarvell2: no display to show the game on: DISPLAY and WAYLAND_DISPLAY are not set (start it " \
    "from a desktop, or over ssh with ssh -X; SDL_VIDEODRIVER names a video driver to use)\n"

// Ends the program with status 1 and ZVE_NO_DISPLAY alone on stderr when
// there is plainly no display: neither DISPLAY nor WAYLAND_DISPLAY names
// one, SDL_VIDEODRIVER asks for no driver, and the game was not started on
// one of the machine's own text consoles, where SDL may draw without a
// display server. Called before SDL starts anything, so that the reason is
// the first line, not one after the audio libraries' own complaints.
void zve_RefuseWithoutDisplay();

// Files the game removes however it ends: `count` paths (at most
// ZVE_LEFTOVERS, each shorter than 4096 bytes; others are ignored), copied,
// in place of any given before. They are removed when exit's handlers run
// (after those registered later, such as the end of a recording), on a
// signal that ends the game (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE; the
// game then ends as that signal ends any program), and when the display goes
// away. The first call registers the handler with atexit.
const int ZVE_LEFTOVERS = 4;
void zve_SetLeftovers(const char* const* paths, int count);

// Removes the files zve_SetLeftovers named. Only unlink: safe in a signal
// handler, and where nothing of SDL's shut-down may run.
void zve_RemoveLeftovers();

// Gives the memory freed so far back to the system. Called after work that
// frees big blocks: a level build, a start of the music.
void zve_ReleaseFreeMemory();

// Seeds rand, starts SDL and opens the display: full screen, or a window
// (windowed != 0) sized to the desktop that the player can resize, where the
// runtime can scale the picture (sdl12-compat; classic SDL 1.2 keeps 640x480).
// The pointer is hidden in full screen; the window gets zve_iconFile as its
// icon. The signals that end a program (SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGPIPE) still end it, after removing the files zve_SetLeftovers names;
// one the game was started with ignored stays ignored. Last, it opens the
// first pad if there is one (desktop/pad.h). Returns
// only on success; on failure, or when SDL chose by itself a
// video driver that shows nothing (no display at all), it prints a message
// and ends the program with status 1.
void zve_Init(int width, int height, int bpp, int windowed, const char* caption);

// True while the key is down, or while the pad holds what stands for it
// (desktop/pad.h), and through the frame after a press too short to be seen
// down (zve_NewInputFrame). Codes outside SDL's key table read false. A key that names
// one of the game's inputs (engine/keys.h) reads the keys the player has
// given that input instead: with jump given to space, CheckKey(SDLK_UP) is
// true while space is down, and the up arrow alone reads false.
// Enter with Alt held is the switch between full screen and a window, not
// Enter. A switch the player has asked for (Alt+Enter) is made here, between
// two reads of the keys, wherever the game is reading them. While a demo is
// recorded, every answer is kept in it; while one plays, the answers come from
// it (Escape held on the keyboard still quits). The same holds for the events below.
bool CheckKey(int key);

// Events. The game reads the keyboard as states; of SDL's events the engine
// notes only these, as SDL queues them, and keeps none in the queue.

// What CheckKey, zve_KeyWentDown and zve_FocusLost answer passes through
// these, when set: `live` is what the keyboard and the pad say, and the
// answer is what the game reads. A demo sets them, to keep every answer while
// it records and to give its own while it plays. Null: the live answer.
extern bool (*zve_readKey)(int key, bool live);
extern bool (*zve_readPress)(int key, bool live);
extern bool (*zve_readFocus)(bool live);

// True when the player has asked to close the window since the last call.
bool zve_QuitRequested();

// True when the key has been pressed (a key-down event) since the last call
// for that key, even if it is up again now: a press shorter than a late frame
// still counts. For an input, a press of any of its keys. A press taken here
// is not read again as held in the next frame.
bool zve_KeyWentDown(int key);

// Marks the start of a frame for the keys (MainLoop, and each pass of a loop
// that waits on its own): a key that went down since the last mark reads as
// held through this frame (CheckKey), even if it is up again already. So a
// press and release between two reads, shorter than a frame, still acts: once
// for a key that acts on a press, on this frame for a key that acts held.
void zve_NewInputFrame();

// The player's way out where the game waits outside a frame (a level card,
// the end screen): Escape down, or pressed since the frame before began, or
// the window's close button in a window. Read from the keyboard itself and
// never kept in a demo, as Escape ends a replay too.
bool zve_LeaveAsked();

// Asked when Escape is down where it would end the game (zve_LeaveAsked, and
// a replay waiting on its clock): false when the game takes Escape for itself
// there (a best's demo shown from the bests screen, which Escape leaves for
// that screen). Null: Escape ends the game. The window's close button is not asked about.
extern bool (*zve_escapeLeaves)(void);

// True when the game has lost the keyboard focus, or been minimised, since
// the last call.
bool zve_FocusLost();

// True when the current frames of the two objects overlap (touching counts).
bool CollisionObjects(const zve_Object& first, const zve_Object& second);

#endif
