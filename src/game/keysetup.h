// The key set-up screen (MODE_KEYS), --keys, and the keys in effect drawn on the title.
#ifndef KEYSETUP_H
#define KEYSETUP_H

#include <cstdio>

// --keys: every setting in effect, one a line (the keys, the pad's buttons,
// the display, the window's size, the speed, the timer), the file they came
// from, and the names a key may have in that file.
void PrintKeys(FILE* out);

// True when the title should open the key set-up: F1 pressed, or the pad
// pushed down, while no demo records or plays (a demo holds only the game's inputs).
bool KeySetupAsked();

// Opens the key set-up screen (mode MODE_KEYS) at its first line.
void OpenKeySetup();

// MODE_KEYS: one frame of the key set-up screen.
void KeySetup();

// True while Escape belongs to the set-up screen rather than ending the game:
// while it waits for a key or a button, where Escape gives up the wait, and
// after that until Escape (down now: `escapeDown`) is let go of.
bool KeySetupTakesEscape(bool escapeDown);

// The help lines at the foot of the set-up screen: for the keyboard and the
// pad, and for the page's touch buttons (named as the page names them).
const int KEY_SETUP_HELP_LINES = 3;
extern const char* const KEY_SETUP_HELP[KEY_SETUP_HELP_LINES];
extern const char* const KEY_SETUP_HELP_TOUCH[KEY_SETUP_HELP_LINES];

// The line the set-up screen shows under its list: what the last change did.
const char* KeySetupMessage();

// Draws over the title's list of keys the keys in effect, in the game's font;
// the title calls it once the player has changed any key.
void DrawKeysInEffect();

#endif
