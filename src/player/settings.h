// What the game keeps for the player: the settings file, read strictly in bounded memory, and saved whole.
#ifndef PLAYER_SETTINGS_H
#define PLAYER_SETTINGS_H

#include <SDL.h>

#include <cstddef>

#include "engine/keys.h"

// The file is plain "name = value" lines; '#' starts a comment line, and a
// comment after a value, after a blank ("speed = 100   # full speed"). The
// inputs take one or two keys by SDL's names ("jump = space or up"), the
// pad's buttons their numbers, "display" full screen or window, "scale" the
// window's size in whole multiples of 640x480 (0: as many as fit), "speed"
// the game's speed in percent (50 to 100), "timer" on or off.

const long SETTINGS_MAX_BYTES = 16L << 20;   // a larger file is left aside unread
const int SETTINGS_MAX_LINE = 200;           // bytes in a line, its end aside
const int SETTINGS_MAX_LINES = 500;          // lines read; the rest are left out
const int SETTINGS_MAX_BUTTON = 31;          // the highest pad button number taken
const int SETTINGS_MAX_SCALE = 8;            // as --scale
const int SETTINGS_MIN_SPEED = 50;           // as --speed
const int SETTINGS_MAX_SPEED = 100;
const int SETTINGS_UNSET = -1;               // a choice the file does not make

// The names of the inputs in the file, by their index in zve_demoKeys.
extern const char* const settingsInputNames[ZVE_BINDABLE_INPUTS];

struct Settings
{
    int key[ZVE_BINDABLE_INPUTS][ZVE_KEYS_PER_INPUT];   // the keys by input; 0 for none; the defaults unless given
    int padJump, padStart;      // button numbers; SETTINGS_UNSET: the pad's own
    int display;                // 1 full screen, 0 a window; SETTINGS_UNSET: as the command line says
    int scale;                  // 0-8; SETTINGS_UNSET: as the command line says
    int speed;                  // 50-100, percent; SETTINGS_UNSET: full speed unless the command line says
    int timer;                  // 1 shown, 0 not; SETTINGS_UNSET: not shown
    bool byteOrderMark;         // the file began with one; kept on save
    int lines;                  // the file's lines as read, without their ends, for the save
    char line[SETTINGS_MAX_LINES][SETTINGS_MAX_LINE + 1];
    int badLines;               // lines reported and left out
};

// The defaults: every input its default key, nothing else chosen, no lines.
void DefaultSettings(Settings& s);

// Reads the bytes of a whole settings file into `s` (first reset to the
// defaults). Every line that cannot be used is reported once on stderr as
// "zarvell2: settings NAME:LINE: what is wrong; the line is left out", and
// the rest is used. Lines that are not text or are too long are not kept
// for the save; every other line is, comments and unknown names included.
void ReadSettingsText(const char* name, const Uint8* bytes, size_t size, Settings& s);

// What reading the file gave.
enum { SETTINGS_READ, SETTINGS_MISSING, SETTINGS_LEFT_ASIDE };

// Reads the file at `path` into `s`, in bounded memory (a buffer of
// SETTINGS_MAX_LINE bytes for the line being read, whatever the file holds).
// SETTINGS_MISSING: no such file, the defaults, nothing said.
// SETTINGS_LEFT_ASIDE: not a regular file (a folder, a FIFO: none is opened
// in a way that could wait), larger than SETTINGS_MAX_BYTES, or unreadable;
// one line on stderr, the defaults, and SaveSettingsFile will not replace it.
int ReadSettingsFile(const char* path, Settings& s);

// The file's text for `s`: its kept lines in their order, the known settings
// among them given their values now (the first of each; later repeats left
// out), then the settings not yet in the file; at most SETTINGS_MAX_LINES
// lines, the last of the other kept lines left out to make room for the
// settings. A setting's line given a new value keeps the comment after its
// old one. A kept line never starts with a byte-order mark: the reader
// leaves such a line out. Returns the length written,
// or -1 when `room` is too small. Written without a terminating zero.
long FormatSettings(const Settings& s, char* out, long room);

// Saves the settings the game changed into `path`: those whose line for
// `now` differs from the one for `before` (the settings as last read or
// saved; NULL: every setting `now` gives). The player may edit the file
// while the game runs, and another game may save into it too: under the
// file's lock ("PATH.lock"), the file as it is on disk now is gone through
// line by line, and only the lines of the changed settings are rewritten
// (their first line each, later repeats left out; the comment after the
// old value stays, shortened if the new line would be too long to read back); every other line, the
// comments of any length included, stays byte for byte. A changed setting
// the file lacks goes at its end, or before the lines a read would not
// reach (past SETTINGS_MAX_LINES). A missing file is written new, with every
// setting. The file is written whole (a temporary file, flushed, renamed):
// a crash leaves the old file or the new one; a symbolic link is written
// through to its file, whose permissions are kept; a read-only file is left
// as it is. Makes the folder (and its parents) if missing. On failure, one
// line on stderr; the old file stays. True on success.
bool SaveSettingsFile(const char* path, const Settings& now, const Settings* before);

// The key or keys of input `i` as the file writes them: "d" or "d or right".
void KeysText(const Settings& s, int i, char* out, size_t room);

#endif
