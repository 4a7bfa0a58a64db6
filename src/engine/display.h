// Start-up's part of the display on the desktop, for zve_Init alone; the rest is declared in zvengine.h.
#ifndef ZVE_DISPLAY_H
#define ZVE_DISPLAY_H

// Gives the window zve_iconFile as its icon. SDL takes it only after it has
// started and before the video mode is set.
void zve_SetIcon();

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
