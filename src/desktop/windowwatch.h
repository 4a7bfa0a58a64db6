// The game's window on X, beside SDL: the video mode set under a watch, and full screen where no window manager runs.
#ifndef ZVE_WINDOWWATCH_H
#define ZVE_WINDOWWATCH_H

#include <SDL.h>

// How long the watch lets SDL wait for the window to be shown: every
// zve_showRetryMs it asks the X server to map the game's unmapped windows
// again; after zve_showLimitMs in which none of them was shown and SDL made
// no new one and did no work, it prints the video failure message and a line saying what it
// waited for, and ends the program with status 1 (some 10 s after the start).
// A window shown late is used as usual.
extern int zve_showRetryMs;
extern int zve_showLimitMs;

// Called on the watch's own thread just before it ends the program (null:
// nothing): async-signal-safe calls only, as the main thread is stuck inside
// Xlib. The engine removes the files it was asked to leave nothing of.
extern void (*zve_beforeWatchEnds)(void);

// SDL_SetVideoMode, watched as above (on X; elsewhere a plain call).
SDL_Surface* zve_SetVideoModeWatched(int width, int height, int bpp, Uint32 flags);

// Where no window manager runs (a bare X session, a kiosk), nobody makes a
// full-screen window fill the screen: SDL2 leaves it at the picture's size.
// Moves and sizes the game's shown windows that are not there yet to the
// rectangle given then, and returns true; does nothing, and returns false,
// under a window manager.
bool zve_FillScreenUnmanaged(int x, int y, int w, int h);

// True when the system names a desktop to show the game on: on X, DISPLAY or
// WAYLAND_DISPLAY set; on Windows, always.
bool zve_DesktopPresent();

#endif
