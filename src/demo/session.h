// What the demo recorder and the demo player share: the demo on now, its clock and its frame, and each one's part of the game's reads.
#ifndef ZVE_DEMO_SESSION_H
#define ZVE_DEMO_SESSION_H

#include <SDL.h>

#include "demo/demo.h"

// ---- The demo on now (src/demo/demo.cpp) ----

extern char zve_demoFile[4096];          // the demo's file as the player named it
extern long zve_demoFrames;              // frames marked since it began
extern Uint32 (*zve_demoLiveTicks)(void); // the clock under the demo's; null while no demo is on
extern void (*zve_demoLiveDelay)(Uint32);
extern Uint32 zve_demoNow;               // the clock as the game sees it
// Recording: this frame's reads so far; playing: this frame's reads.
extern zve_DemoFrame zve_demoCurrent;

inline void zve_ClearDemoFrame(zve_DemoFrame& f)
{
    f.runs = f.reads = f.presses = f.focusReads = 0;
}

// Puts the demo's clock and sleep in place of the live ones, and the engine's
// reads of keys, presses and focus through the demo.
void zve_DemoBeginInputs(Uint32 (*ticks)(void), void (*delay)(Uint32));
// The live clock and sleep back, and no demo on.
void zve_DemoRestoreLiveInputs();

// ---- The recorder's part (src/demo/record.cpp) ----

// The end of a recorded frame: written, and the next one begun. False when
// the recording stopped there (full, or not written).
bool zve_RecordFrameEnd();
// The last frame and the end record written, and the file under its name.
// False when the recording stopped instead, as it does on a failure.
bool zve_FinishRecording();
// A read of the key with index `index` in zve_demoKeys (-1: one a demo does
// not keep), of a press, of the focus: kept, and `live` given back.
bool zve_RecordKey(int index, bool live);
bool zve_RecordPress(int index, bool live);
bool zve_RecordFocus(bool live);

// ---- The player's part (src/demo/play.cpp) ----

// The end of a played frame: checked against the demo, and the next one
// taken. False when the demo ended there.
bool zve_PlayFrameEnd();
// Closes the demo loaded for playing, if any.
void zve_CloseLoadedDemo();
// The answers of the demo for the same reads (`key` is the key read, for Escape).
bool zve_PlayKey(int key, int index, bool live);
bool zve_PlayPress(int index);
bool zve_PlayFocus();

#endif
