// The player's keys and window in play: the settings file read at start-up, the key set-up screen, and the saves.
#ifndef KEYSETUP_H
#define KEYSETUP_H

#include <cstdio>

// Finds the settings file (--settings, else $XDG_CONFIG_HOME/zarvell2/settings.conf,
// else ~/.config/zarvell2/settings.conf), reads it, and gives the engine its
// keys and pad buttons, and `windowed` and the scale the window choice it
// keeps, where the command line made none. Without a file nothing changes.
void StartPlayerSettings();

// --keys: the keys in effect, one input a line, and the file they came from.
void PrintKeys(FILE* out);

// Writes the settings in effect (keys, pad buttons, the window choice as the
// player last made it) into the settings file, unless it was left aside when
// read. A failure is one line on stderr; play goes on. True when saved.
bool SavePlayerSettings();

// The engine's zve_displayChanged in the game: keeps the player's switch to
// full screen or a window, or a resize, in the settings file.
void KeepDisplayChoice();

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
