// The run's clock: frames of level play counted per level and for the run, the assists the run used, and the timer that shows them.
#ifndef RUNCLOCK_H
#define RUNCLOCK_H

#include <cstddef>

const long SPLIT_FRAMES = 150;   // a level's split stays up for 3 s of play after its end

// A new run (Enter on the title): every count to 0, no assist yet, the speed
// in play, the run's first level the one about to be played. A run that was
// going is handed to runEnding first, when that is set.
void StartRunClock();

// MainLoop at the start of every frame, nested ones too, after the pause on a
// lost focus: one frame more of the level played when the game is in level play.
// It notes where the frame began too (LastFrameStart).
void CountFrame();

// Where a frame began, as CountFrame saw it: a demo's frame named in the
// run's terms (--verify: "level 1's frame 546" as well as the demo's 568).
struct FrameStart
{
    long demoFrame;   // its number in the demo played or recorded (zve_DemoFramesPlayed); -1 before any
    int mode;         // the mode it began in
    int level;        // and the level
};
// The frame CountFrame saw last.
FrameStart LastFrameStart();

// Level play, when level `number` is completed: its split is final and shows for a moment.
void LevelFinished(int number);

// The run was assisted: `c` spared the player at some moment, or it was played below full speed.
bool RunAssisted();

// `frames` as the timer shows them, at FRAME_MS each: "mm:ss.cc" ("123:04.56"
// past 99 minutes). Returns the length written.
int FormatRunTime(long frames, char* out, size_t room);

// A split's difference to the best it is compared with, as the timer shows
// it: "-00:00.40" ahead of it, "+00:01.20" behind, "\x84" "0.00" (plus-minus,
// ZVE_PLUS_MINUS) on a tie; nothing ("") when there is no best. Returns the
// length written.
int FormatSplitDifference(long frames, long best, char* out, size_t room);

// The words the timer and the end screen put by a figure that sets a new best.
extern const char* const NEW_BEST_WORDS;

// The timer, in the top right corner over the sky: the run's time, the
// level's under it, "assisted" when it is, and a finished level's split with
// its difference to the best for SPLIT_FRAMES frames, and NEW_BEST_WORDS under
// it when the level's split sets a new best. Drawn in level play and the pause only.
void DrawTimer();

// The end screen's lines: with the timer shown, the run's time and each
// level's split, with NEW_BEST_WORDS by each that set a new best; with it
// hidden, only those that set one.
void DrawEndTimes();

#endif
