// What the game keeps for the player: the personal bests, each with the demo of the run that set it, read strictly and saved whole.
#ifndef PLAYER_BESTS_H
#define PLAYER_BESTS_H

#include <SDL.h>

#include <cstddef>

// The bests live in one folder, "$XDG_DATA_HOME/zarvell2" (or
// "~/.local/share/zarvell2"): the file "bests" and, beside it, one demo per
// best, named by what it is the best of and its frames ("level1-1105.demo",
// "game-4120.demo", "assisted-level2-1800.demo"). The name of a best's demo is
// never read from the file, only made from the figures, so the file cannot
// point the game anywhere else.
//
// The file is text: the line "zarvell2 bests 1", then "name = frames date"
// lines, the names those of bestNames; a frame count of a best from 1 to
// BESTS_MAX_FRAMES; the day it was set, "YYYY-MM-DD" (the local date), after
// one space. Files written before days were kept have "name = frames" lines,
// and read as bests of no known day. A file that is not that, whole, is
// damaged or foreign: the game names it in one line and leaves it alone until
// a new best.

const int BESTS_LEVELS = 3;                  // the game's own levels
const int BESTS_KINDS = BESTS_LEVELS + 1;    // each level, then the whole game
const int BEST_GAME = BESTS_LEVELS;          // the kind of the whole game's best
const int BESTS_PLAIN = 0;                   // a run without `c` held, at full speed
const int BESTS_ASSISTED = 1;                // a run with `c` held at any moment, or at a slower speed
const long BESTS_MAX_FRAMES = 10000000;      // as a demo's frames, at most
const long BESTS_MAX_BYTES = 4096;           // a larger file is damaged, left unread
const long BESTS_NONE = 0;                   // no best of that kind yet
const long BESTS_NO_DATE = 0;                // a best of a file that kept no days

struct Bests
{
    long frames[2][BESTS_KINDS];   // [BESTS_PLAIN or BESTS_ASSISTED][level 0-2, or BEST_GAME]; BESTS_NONE for none
    long dates[2][BESTS_KINDS];    // the day each was set, as YYYYMMDD; BESTS_NO_DATE when not known
};

// Today's local date as YYYYMMDD, which a new best is kept with. Tests swap it.
extern long (*bestsToday)(void);

// `date` (YYYYMMDD) as the file and the bests screen write it, "2026-12-14";
// "-" for BESTS_NO_DATE. Returns the length written.
int FormatBestDate(long date, char* out, size_t room);

// The name of each best in the file and in its demo's name, by assisted and kind:
// "level1" .. "level3", "game"; "assisted-level1" .. "assisted-game".
extern const char* const bestNames[2][BESTS_KINDS];

// No best of any kind.
void DefaultBests(Bests& b);

// Reads a whole bests file's bytes into `b` (first cleared). True when they
// are a bests file through and through; otherwise false, `b` cleared, and
// `why` (room bytes) says the first thing wrong: "line 3: unknown name 'foo'".
bool ReadBestsText(const Uint8* bytes, size_t size, Bests& b, char* why, size_t room);

// What reading the file gave.
enum { BESTS_READ, BESTS_MISSING, BESTS_LEFT_ASIDE };

// Reads "bests" in `folder` into `b`. BESTS_MISSING: no file, no bests,
// nothing said. BESTS_LEFT_ASIDE: not a regular file, too large, unreadable,
// damaged or foreign; one line on stderr naming it and why, no bests, and the
// file stays as it is until SaveBests writes a new best.
int ReadBestsFile(const char* folder, Bests& b);

// Keeps in `into` the better (fewer frames) of its figure and `other`'s, for
// every best, each with its own date; of two equal figures, `into`'s.
void MergeBests(Bests& into, const Bests& other);

// The text of a bests file holding the better figure of each line of the two
// bests files `a` and `b`, into `out` (room bytes): its length. One that does
// not read gives way to the other, so a damaged copy never costs a best; -1
// when neither reads or `room` is too small. For the page, whose tabs may
// each change the file at once (see web/files.js).
long MergeBestsTexts(const Uint8* a, size_t aSize, const Uint8* b, size_t bSize, char* out, long room);

// The file's text for `b`; the length, or -1 when `room` is too small.
long FormatBests(const Bests& b, char* out, long room);

// The path of the demo of best `kind` with `frames` frames, in `folder`.
void BestDemoPath(const char* folder, int assisted, int kind, long frames, char* out, size_t room);

// What SaveBest did.
enum { BEST_KEPT, BEST_NOT_BETTER, BEST_FAILED };

// Keeps a run of `frames` frames as the best of `kind` (`assisted` apart)
// when it beats that best as the file holds it now, dated bestsToday(). Another game may be
// running and saving too: under the bests' lock ("bests.lock" beside it) the
// file is read again, only this kind's line is changed, and the file is
// written back, so that every other line stays as the other game left it.
// The run's demo `runDemo`, a finished file, is given its best's name first
// (files/wholefile.h: KeepWhole, a link or a whole copy), then the file, and only then the demo
// of the figure replaced is removed, which the file no longer names. A crash
// at any step leaves the old file with its demo, or the new file with its
// demo. Makes the folder if missing. `b` becomes the bests as the file now
// holds them. BEST_NOT_BETTER: the file holds a figure as good or better,
// nothing written. BEST_FAILED: one line on stderr and the old best stands.
int SaveBest(const char* folder, Bests& b, int assisted, int kind, long frames, const char* runDemo);

// The bests' folder, from XDG_DATA_HOME (when absolute) or HOME; false, with
// `out` empty, when neither says where.
bool BestsFolder(char* out, size_t room);

#endif
