// The game flow: start-up, the frame loop, the mode handlers and level play.
#ifndef ZARVELL2_H
#define ZARVELL2_H

#include <SDL.h>

#include <cstddef>

// What start-up prints on standard output when the audio device will not open.
#define NO_AUDIO_MESSAGE "Can't play music. Game should still run fine. Check your audio.\n"

// Fills fmt with the game's audio format, opens the device (printing a line on
// stdout and going on without sound when it cannot) and starts the callback.
void OpenAudio();

// One frame: music check, the handler of the current mode, the timer when
// shown, flip, Escape, and the wait until at least a frame's period (20 ms at
// full speed, Stretched) has passed since the frame began, plus 1 ms.
void MainLoop();

// `ms` of the game at full speed, in the time of the game's speed now
// (gameSpeed): 20 ms is a frame's period, 40 ms at speed 50.
Uint32 Stretched(Uint32 ms);

// True when the music should start again: never started, or its last start lies
// more than 36 seconds before now (unsigned 32-bit ticks, safe across a wrap).
bool MusicDue(Uint32 lastStart, Uint32 now);

// True when the pause key has been pressed since it was last looked at: it is
// down and was up then, or a press of it came as an event. A press pauses or
// resumes once, however many frames it is held. Level play and the pause look
// at it once a frame; the frame loop follows it in the other modes.
bool PausePressed();

// The line under "paused": the pause key the player has given, "p to go on".
void PauseText(char* out, size_t room);

// Flips the screen with "paused" and how to go on drawn over the play's
// picture, on the display alone: the screen's pixels under the words are put
// back once it has flipped, so that what stays on the screen (and what a demo's
// or a test's watch over the screen compares) is the play's picture, unchanged.
void FlipWithPauseShown();
// Its two halves: the words drawn over the screen (what they cover kept), and what they covered put back.
void DrawPauseWords();
void PutBackUnderPauseWords();

// Puts the game flow's state back as start-up leaves it for the title: mode,
// level, the player, the level's objects, the keys looked at, the music. A
// session's recording begins from it, and a best's demo is replayed from it,
// so that what the demo checks each frame is what it checked when recorded.
void ResetTitleState();

void Title();   // MODE_TITLE: show the title picture; Enter starts the game
void Intro();   // MODE_INTRO: build the current level, or show the end screen
void Pause();   // MODE_PAUSE: a press of p resumes
void Level();   // MODE_LEVEL: one frame of level play

// The game's answer to a death, and restartLevel's value unless a tool swaps
// it: builds the current level 1-3 again, from inside the frame; does nothing
// for any other level.
void RestartCurrentLevel();

#endif
