// The command line: --help, --version, --windowed and the demo options, in the GNU style.
#ifndef OPTIONS_H
#define OPTIONS_H

#include <cstddef>

// Reads the options in argv. Sets `windowed` for --windowed, the demo
// options for --record, --play and --fast, `levelsPath` for --levels,
// `settingsFile` for --settings, `printKeys` for --keys, `speedOption` for
// --speed, `verifyFile` and `verifyJson` for --verify and --json, and returns -1
// when the game is to start. For --help and --version it prints to stdout and
// returns 0; for an unknown option or a stray argument it prints one line of
// error and the usage to stderr and returns 2; so too for --record with
// --play, --fast without --play, --speed out of 50 to 100, --verify with
// --play or --record, and --json without --verify. The caller exits with that status.
// Files named on the command line (--record, --play, --levels) mean the
// folder the player typed them in: where the game is to change into its data
// folder (EnterDataFolder), they are kept as absolute paths.
int ReadCommandLine(int argc, char** argv);

// Room for a path, its ending zero included.
const int PATH_ROOM = 4096;

// Writes into `out` (of `room` bytes) the file `given` on the command line,
// absolute: relative to the current folder when it is relative. False for an
// empty name, or one that does not fit.
bool PathFromHere(const char* given, char* out, size_t room);

// The installed launcher names the folder that holds the game's data/ in
// ZARVELL2_DATA_DIR; the game changes into it, after reading its command
// line, since it reads its pictures and music by relative path. Without it
// the game stays where it was started. False, after one line on stderr,
// when the folder cannot be entered.
bool EnterDataFolder();

#endif
