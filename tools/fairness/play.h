// The fairness report's hold on the game: building a level, playing frames, saving and restoring states.
#ifndef FAIRNESS_PLAY_H
#define FAIRNESS_PLAY_H

#include <vector>

#include "globals.h"
#include "snapshot.h"

// ---- The report's own state (tools/fairness/play.cpp) ----

extern bool searching;          // a death only marks `died`: the level is not rebuilt
extern bool died;               // the frame being played ended in a death
extern int killer;              // entry of the sheller that killed, or -1 for a fall
extern std::vector<int> rowOf;       // per table entry: the layout row that placed it (from 1)
extern std::vector<int> platformOf;  // per table entry: the entry of that row's platform
// The work of the frames played so far in this program, counted, not timed:
// for each frame a share for the frame itself, one for each entry of the
// table, more for each entry in play, and more again for each sheller in play
// (it meets every entry of the table). A caller bounds its frames by this
// count, so that it stops at the same place on any machine.
extern long long frameWork;

// Starts SDL headless with a clock that never sleeps and draws onto one pixel.
void StartEngine();

// Builds level `number` as the game does after srand(seed), from the vertical
// state the player has at program start, with the real loader.
void BuildLevel(int number, unsigned seed);

// One frame of level play with these keys held; false on a death. Each frame
// begins at the clock's now, so none runs late and opens a nested frame.
bool Frame(unsigned keys);

// A saved state of the game, from the shared snapshot.
using GameState = Snapshot;
inline void Save(GameState& s) { TakeSnapshot(s); }
inline void Restore(const GameState& s) { PutSnapshot(s); }

// The player's place and motion are the same: states alike in these are merged.
bool SamePlayer(const GameState& s, const GameState& t);

int Shellers();
int DeadShellers();

// How a replay from a fresh build of the level went.
struct ReplayResult
{
    bool finished = false;
    bool died = false;
    int frames = 0;
    int location = 0;  // where it ended, or where the player died
    int stomped = 0;   // shellers dead at the end
};

// Plays a key script from a fresh build of the level with the real loaders, so
// a death restarts the level as in the game. Only a run that reaches the end
// with no death at all counts as finished.
ReplayResult Replay(int number, unsigned seed, const std::vector<unsigned>& keys);

#endif
