// The gamepad: the first pad present at start-up, read as the keyboard keys it stands for.
#ifndef PAD_H
#define PAD_H

// The pad's dead zone: a stick counts as pushed once it is more than this far
// from the centre, out of 32767 (a third of its travel).
const int ZVE_PAD_DEAD_ZONE = 32767 / 3;

// The buttons that jump and start on the common layout (Xbox-style pads as
// Linux numbers them), and where SDL presents pads as game controllers
// (sdl12-compat with SDL12COMPAT_USE_GAME_CONTROLLERS): the bottom face button,
// then start. ZARVELL2_PAD_BUTTONS="jump,start" chooses others.
const int ZVE_PAD_JUMP = 0;
const int ZVE_PAD_START = 7;
const int ZVE_PAD_CONTROLLER_START = 6;

// Starts SDL's joystick subsystem and opens the first pad present, if any; with
// none it stops the subsystem again and says nothing. The pad is read by
// polling (zve_PadHolds), so SDL queues no joystick events. Call after the
// video mode is set; a second call while a pad is open does nothing.
void zve_OpenPad();

// Closes the pad and stops the joystick subsystem, as if none had been opened.
void zve_ClosePad();

// True while the open pad holds what stands for `key`: the directional pad or
// the left stick (past the dead zone) for the arrows, the jump button for
// SDLK_UP, start for SDLK_RETURN and SDLK_p. Every other key, buttons or
// axes the pad lacks, and no pad at all read false. Reads the pad afresh on
// every call for one of those keys: cheap enough for the ten or so calls of a
// frame (bench/pad_poll: CheckKey with a pad takes some 1.5 us on
// sdl12-compat, 0.1 us on classic SDL 1.2).
bool zve_PadHolds(int key);

// The player's own jump and start buttons, from now on and for any pad opened
// later; -1 leaves one to the pad's layout. ZARVELL2_PAD_BUTTONS still wins at
// the next open.
void zve_SetPadButtons(int jump, int start);
// The jump and start buttons in use.
void zve_PadButtons(int& jump, int& start);
// True while a pad is open.
bool zve_PadOpen();
// The lowest-numbered button the pad holds now (the directional pad's
// buttons of a game controller aside), or -1: none, or no pad.
int zve_PadButtonHeld();
// True while the directional pad or the left stick points towards the arrow
// `key` (SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN); buttons do not count.
bool zve_PadPoints(int key);

#endif
