// The personal bests in play: read at start-up, the run recorded for its proof, and a new best kept with its demo.
#ifndef BESTSPLAY_H
#define BESTSPLAY_H

// At start-up, for the game's own levels (a level pack's runs are timed but
// not kept) and not for a replay: finds the bests' folder and reads the bests
// (a damaged or foreign file is named in one line and left alone until a new
// best). The game's working files go in the session folder, the player's own
// ($XDG_STATE_HOME/zarvell2, mode 0700; one that is not theirs is named in
// one line, and no new best is kept): the session's recording, unless
// --record names the run's demo, and a best's demo while it is kept. Each
// game's carry its PID, are removed however it ends (engine:
// zve_SetLeftovers), and those of games no longer running are removed here.
// False when no bests are kept.
bool StartBests();

// The file the game records the session into when --record names none (as
// "FILE.part" while it records); null when it records none of its own.
const char* RunDemoPath();

// A new run begins (Enter on the title): its splits are compared with the bests as they stand now.
void NoteRunStart();

// Level play, when level `number` has been completed: a best is checked for
// when the next frame starts (KeepNewBests), once that frame is in the demo.
void NoteLevelFinished(int number);

// MainLoop, at the start of each frame: a level finished in the frame before
// that beats its best (or the whole game's) is kept, with the demo up to here.
// The demo is written a piece a frame (a quarter of a megabyte: a session of
// a few minutes at once), and the best kept when it is whole, so that no
// frame waits longer as the session grows; the game's end, however it
// comes, and the next run's start finish it first.
void KeepNewBests();

// The best of `kind` (level 0-2, or BEST_GAME) as it stood when the run began,
// for the kind of run this is (plain or assisted); BESTS_NONE for none.
long BestToBeat(int kind);

// True when a run of `frames` frames sets a new best of `kind` (level 0-2,
// or BEST_GAME): bests are kept this session, no demo is being replayed, and
// it beats the best as it stood when the run began, or there was none.
bool SetsNewBest(int kind, long frames);

// The bests' folder this session: null when there is none (a level pack, a
// replay, neither XDG_DATA_HOME nor HOME), so that no bests are shown either.
const char* BestsFolderInPlay();

// Finishes at once a best whose demo is still being written (before the
// session's recording ends, to show the bests or set the keys).
void FinishKeepingBests();

// The bests as the game holds them now (for tests): what the file last saved or read.
struct Bests;
const Bests& BestsInPlay();

#endif
