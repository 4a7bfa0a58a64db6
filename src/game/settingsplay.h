// The player's settings in play: the file found and read at start-up, and every change saved into it.
#ifndef SETTINGSPLAY_H
#define SETTINGSPLAY_H

#include "player/settings.h"

// Finds the settings file (--settings, else $XDG_CONFIG_HOME/zarvell2/settings.conf,
// else ~/.config/zarvell2/settings.conf), reads it, and gives the engine its
// keys and pad buttons, and `windowed` and the scale the window choice it
// keeps, where the command line made none. Without a file nothing changes.
void StartPlayerSettings();

// The settings in effect, which the key set-up screen changes before it saves.
Settings& PlayerSettings();

// What reading the file at start-up gave (SETTINGS_READ, SETTINGS_MISSING,
// SETTINGS_LEFT_ASIDE); SETTINGS_READ after a save.
int SettingsReadResult();

// Saves the settings the game changed since the file was read or last saved
// (keys, pad buttons, the window choice as the player last made it, the
// timer, the speed) into the settings file, unless it was left aside when
// read: only their lines are rewritten, in the file as it is on disk now. A
// failure is one line on stderr; play goes on. True when saved.
bool SavePlayerSettings();

// The engine's zve_displayChanged in the game: keeps the player's switch to
// full screen or a window, or a resize, in the settings file.
void KeepDisplayChoice();

#endif
