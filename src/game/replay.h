// The game's side of demos: what it records with a run, and how a replay ends.
#ifndef REPLAY_H
#define REPLAY_H

#include "demo/demo.h"

// The game's version, as demos record it.
const char* GameVersion();

// The game's state that a demo keeps at its end and a replay is checked
// against: level, mode, location, the player's y, the shellers dead and the sum
// of the shellers' x. Returns how many numbers it wrote.
int DemoStateValues(long long value[ZVE_DEMO_STATE_VALUES]);

// Loads the demo to play (--play) before the window opens: false, after one
// line on stderr, when the reader refuses it or it is one of the tests' runs,
// which start at a level rather than at the title.
bool LoadDemoToPlay(const char* path);

// Starts what the command line asked for, once the display is open: a
// recording of the run from the title, or the replay of a demo loaded with
// zve_LoadDemo (main refuses a bad one before the window opens).
void StartDemo();

// Back on the title from the key set-up or the bests screen, which ended the
// game's own recording of the session: the game's state goes back to what
// start-up leaves (ResetTitleState), and the session is recorded again from
// the start of the next frame (StartAskedRecording), at the speed then, as it
// is from start-up. So every session's demo begins alike, and a best's demo
// replays from the bests screen whenever its session began.
void RestartSessionRecording();

// MainLoop, first thing in every frame: the recording RestartSessionRecording asked for begins.
void StartAskedRecording();

// The end of a replay: prints on stdout the level, the location and the
// frames played. Exits 0, or 2 with one line on stderr when the replay ended
// elsewhere than the recording did.
void ReplayEnded();

#endif
