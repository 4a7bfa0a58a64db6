// What the settings file's reader and its save share: the names of the settings and how a line splits.
#ifndef PLAYER_SETTINGS_LINES_H
#define PLAYER_SETTINGS_LINES_H

#include "engine/keys.h"

// Names of the settings that are not inputs, and their values in words.
const char* const PAD_JUMP = "pad_jump";
const char* const PAD_START = "pad_start";
const char* const DISPLAY = "display";
const char* const SCALE = "scale";
const char* const FULL_SCREEN = "full screen";
const char* const WINDOW = "window";
const char* const SPEED = "speed";
const char* const TIMER = "timer";
const char* const ON = "on";
const char* const OFF = "off";
const int SETTINGS_OTHER_NAMES = 6;
const int SETTINGS_ALL_NAMES = ZVE_BINDABLE_INPUTS + SETTINGS_OTHER_NAMES;

// The index of a known setting's name (the inputs by their index, then the
// others in the order above), or -1.
int SettingIndex(const char* name);

// Where the comment after a line's value starts ("speed = 100   # full
// speed": the blanks before the '#'), or null for none. A comment is a '#'
// after a blank that follows a value: "jump = #" and "jump = up or #" give
// the key named "#", and "jump = # # hash" gives it with a comment.
const char* TrailingComment(const char* line);

// Splits a line at its first '=' into its name and value, blanks around
// each and the comment after the value taken off (both have room for
// SETTINGS_MAX_LINE + 1 bytes); false when it has no '='.
bool SplitSettingLine(const char* line, char* name, char* value);

#endif
