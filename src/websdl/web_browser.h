// The browser build's calls into the page (web/zarvell2_lib.js), behind the video, system and image files of src/websdl.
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

// Starts listening to the page's keys, focus and visibility.
void zvweb_listen(void);

// What zvweb_next_event gives: a key (code: its SDL 1.2 key code) went up or
// down, or the page lost or regained the player (code: SDL 1.2's app state bits).
enum { ZVWEB_KEY_UP = 0, ZVWEB_KEY_DOWN = 1, ZVWEB_LOST = 2, ZVWEB_GAINED = 3 };

// The oldest event the page has not handed over yet: 1 with its kind and
// code, or 0 when there is none.
int zvweb_next_event(int* kind, int* code);

// Shows (1) or hides (0) the pointer over the canvas.
void zvweb_show_pointer(int show);

// Whether the browser has pads at all (the Gamepad API).
int zvweb_has_pads(void);

// The first pad now connected: 11 buttons (0 or 1), 4 axes (-32767 to 32767)
// and the hat's SDL_HAT_ bits, in the desktop's layout. Returns 0, and all
// at rest, while none is connected.
int zvweb_read_pad(Uint8* buttons, Sint16* axes, Uint8* hat);
}

#endif
