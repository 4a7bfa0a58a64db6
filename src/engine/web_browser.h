// The browser build's calls into the page (web/zarvell2_lib.js), behind the engine's and the sound's web files.
#ifndef ZVE_WEB_BROWSER_H
#define ZVE_WEB_BROWSER_H

#include <SDL.h>

extern "C" {

// Shows a frame: w x h pixels, 4 bytes each in the canvas's order (R, G, B, A).
void zvweb_present(const Uint8* rgba, int w, int h);

// The game's clock in milliseconds. It stands still while the page is hidden
// or has lost the focus, and in a replay (?clock=steps) it moves only when
// the game sleeps, as the tests' fake clock does.
double zvweb_now(void);

// Sleeps for ms milliseconds of the game's clock, letting the page run in the
// meantime; returns only once the page is visible and has the focus.
void zvweb_sleep(int ms);

// Sends key presses and releases into `state`, indexed by SDL 1.2 key codes.
void zvweb_listen_keys(Uint8* state, int size);
}

#endif
