// The game's place on the desktop: full screen or a window sized to the screen, the switch between them, the pointer and the icon.
#ifndef ZVE_DISPLAY_H
#define ZVE_DISPLAY_H

#include <SDL.h>

// ---- The display's globals (src/desktop/display.cpp) ----

extern int zve_windowScale;             // the window's size in whole multiples of the picture; 0: the most that fit
extern bool zve_windowScaleKept;        // zve_windowScale was kept from an earlier game, perhaps on a larger screen:
                                        // a window it does not fit opens at the largest scale that fits

// Address that the start-up failure messages ask players to write to.
#define ZVE_SUPPORT_ADDRESS "support@zarvell2.example"

// The two start-up failures, as zve_Init prints them before it ends the program
// (and the window watch, when the window is never shown): SDL would not start,
// and the display would not open.
#define ZVE_INIT_FAILED                                                                      \
    "\nSDL init failed. You're not in text mode are you?\n\n"                                 \
    "If you can't figure out why this problem occured contact " ZVE_SUPPORT_ADDRESS ".\n"
#define ZVE_VIDEO_FAILED                                                                     \
    "\nUnable to make the SDL window. Check SDL and ensure your setup can handle the color "  \
    "modes and resolution. Email " ZVE_SUPPORT_ADDRESS " if you need help. Sorry :(\n"

// The smallest window the game opens or lets the player make.
const int ZVE_SMALLEST_WINDOW_W = 320;
const int ZVE_SMALLEST_WINDOW_H = 240;

// The window's size, w x h, for room of roomW x roomH (the desktop's usable
// area less the window's frame): `scale` times 640x480 if scale > 0 (with
// `fit`, only when that fits the room); else the largest whole multiple that
// fits; on a screen too small for even 640x480, the largest 4:3 size that
// fits; never below the smallest window.
void zve_WindowSize(int roomW, int roomH, int scale, bool fit, int& w, int& h);

// True while the game has the whole screen; false in a window.
bool zve_FullScreen();

// Switches the display `screen` (the surface the video mode gave) between
// full screen and a window, keeping everything drawn and all of the game's
// state; does nothing where the runtime cannot switch, or with no screen.
void zve_ToggleFullScreen(SDL_Surface* screen);

// Notes that the player resized the window to w x h: zve_windowScale becomes
// the nearest whole multiple of 640x480 (at least 1). True when that differs
// from the scale the window had; false in full screen.
bool zve_NoteWindowSize(int w, int h);

// The whole multiple of 640x480 the window was last given or resized to; 0
// before it has shown, or where the runtime does not scale. Below
// zve_windowScale when a kept scale did not fit this screen.
int zve_WindowShownScale();

// ---- Start-up's part, for zve_Init alone ----

// Gives the window `icon` as its icon, and frees it; nothing with none. SDL
// takes it only after it has started and before the video mode is set.
void zve_SetIcon(SDL_Surface* icon);

// True when the SDL 1.2 running scales its picture to whatever size its
// window is given (sdl12-compat does; classic SDL 1.2 does not). Only then is
// the window resizable: the game draws at 640x480 whatever the window's size.
bool zve_RuntimeScales();

// Called once the video mode is set, full screen or not: hides the pointer in
// full screen, and gives a window its size on the desktop.
void zve_DisplayOpened(bool full);

// In full screen with no window manager, the game sizes the window to the
// screen itself (the display's rectangle, as SDL gives it); for some seconds
// after, this puts it back if SDL has placed it elsewhere since. Called as
// the engine reads events.
void zve_KeepScreenFilled();

#endif
