// The key set-up screen (MODE_KEYS), --keys, and the keys in effect drawn on the title.
#ifndef KEYSETUP_H
#define KEYSETUP_H

#include <cstdio>

// --keys: the keys in effect, one input a line, and the file they came from.
void PrintKeys(FILE* out);

// True when the title should open the key set-up: F1 pressed, or the pad
// pushed down, while no demo records or plays (a demo holds only the game's inputs).
bool KeySetupAsked();

// Opens the key set-up screen (mode MODE_KEYS) at its first line.
void OpenKeySetup();

// MODE_KEYS: one frame of the key set-up screen.
void KeySetup();

// The line the set-up screen shows under its list: what the last change did.
const char* KeySetupMessage();

// Draws over the title's list of keys the keys in effect, in the game's font;
// the title calls it once the player has changed any key.
void DrawKeysInEffect();

#endif
