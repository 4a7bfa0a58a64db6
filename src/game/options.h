// The command line: --help, --version, --windowed and the demo options, in the GNU style.
#ifndef OPTIONS_H
#define OPTIONS_H

// Reads the options in argv. Sets `windowed` for --windowed, the demo
// options for --record, --play and --fast, `settingsFile` for --settings and
// `printKeys` for --keys, and returns -1
// when the game is to start. For --help and --version it prints to stdout and
// returns 0; for an unknown option or a stray argument it prints one line of
// error and the usage to stderr and returns 2; so too for --record with
// --play, and --fast without --play. The caller exits with that status.
int ReadCommandLine(int argc, char** argv);

#endif
