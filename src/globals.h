// The one list of the game's state: every global of the game flow, with the module that defines it.
//
// The engine, the desktop, the demos and the sound module declare their own
// globals in their own headers, included here so that this one include gives
// the whole state:
//   engine/zvengine.h    zve_screen, the display; zve_GetTicks and zve_Delay, the clock
//   desktop/display.h    zve_windowScale, the window's size (through engine/zvengine.h)
//   engine/zve_object.h  src and dest, the rectangles of the last blit
//   engine/tools.h       zve_Rand, the generator behind RandomNumber
//   demo/demo.h          zve_demoMode, a demo recorded or played; zve_demoState and zve_demoEnded, the game's part
//   sound/playsound.h    sounds, the two sound slots; soundAlloc
#ifndef ZARVELL2_GLOBALS_H
#define ZARVELL2_GLOBALS_H

#include <SDL.h>

#include "demo/demo.h"
#include "engine/tools.h"
#include "engine/zve_object.h"
#include "engine/zvengine.h"
#include "sound/playsound.h"

// ---- Game flow (src/game/zarvell2.cpp) ----

const int MODE_LEVEL = 0;               // level play
const int MODE_INTRO = 1;               // load the current level, or show the end screen
const int MODE_TITLE = 2;               // title screen
const int MODE_PAUSE = 3;               // pause
const int MODE_KEYS = 4;                // the key set-up screen, from the title
const int MODE_BESTS = 5;               // the bests screen, from the title

extern int mode;                        // the current mode, one of the codes above
extern int level;                       // 1-3 the level, 4 the end screen, 0 back at the title
extern bool falling;                    // nothing carries the player
extern bool jumping;                    // a jump is rising
extern int jumpingHeight;               // pixels risen in the current jump
extern int location;                    // pixels the level has scrolled
extern int levelEnd;                    // the location at which the level is complete
extern Uint32 startTime;                // tick count at which the current frame began
extern bool pauseKeyDown;               // p was down when last looked at: a press acts once
extern bool enterKeyDown;               // Enter was down when last looked at (title, end screen): the title starts on a new press

// Set by the browser's page, every frame, while its touch buttons are what the
// player uses (1) rather than a keyboard or a pad (0); 0 on the desktop. The
// title then names the buttons to tap, and the set-up screen leaves the keys
// to a keyboard.
extern int touchScreen;

const int FULL_SPEED = 100;             // the game's speed in percent: a frame every 20 ms
const int SLOWEST_SPEED = 50;           // the slowest a player may choose: a frame every 40 ms
extern int gameSpeed;                   // percent, 50-100: each frame lasts 20 ms * 100 / gameSpeed (a replay: the demo's)

// ---- Command line (src/game/options.cpp) ----

extern bool windowed;                   // --windowed: a 640x480 window whose close button quits
extern const char* recordFile;          // --record FILE: the demo to write; null for none
extern const char* playFile;            // --play FILE: the demo to play; null for none
extern bool fastPlay;                   // --fast: the demo plays without waiting
extern const char* levelsPath;          // --levels PACK|FILE: the level pack or level file to play; null for none
extern bool windowChosen;               // --windowed or --scale: the window's choice is the command line's this run
extern bool scaleChosen;                // --scale: the window's scale is the command line's this run
extern const char* settingsFile;        // --settings FILE: the settings file to use; null for the usual place
extern bool printKeys;                  // --keys: print the keys in effect and exit
extern int speedOption;                 // --speed N: the game's speed this run, 50-100; 0 when not given
extern const char* verifyFile;          // --verify FILE: the demo to replay unseen and report on; null for none
extern bool verifyJson;                 // --json: --verify reports as one JSON object

// ---- The player's settings in play (src/game/keysetup.cpp) ----

extern char settingsPath[4096];         // the settings file in use: --settings, or the usual place
extern bool settingsSaveable;           // the file may be written: missing or read, not left aside
extern bool timerShown;                 // the timer is drawn over play (the settings' "timer"; t on the set-up screen)

// ---- The bests screen (src/game/bestsscreen.cpp) ----

extern bool bestDemoShown;              // a best's demo plays, chosen on the bests screen, which its end
                                        // (or Escape) brings back; the modes are then the demo's own

// ---- Level objects (src/game/zarvell2.cpp) ----

const int MAX_OBJECTS = 600;            // size of the object table

extern zve_Object object[MAX_OBJECTS];  // the level's platforms and shellers
extern int numObjects;                  // entries 0 .. numObjects - 1 are in use
extern zve_Object player;               // the player character
extern zve_Object background;           // title, level card, sky or end screen
extern zve_Object kiwis;                // the greeting at the end of level three

// ---- Levels played (src/levels/loadlevel.cpp) ----

struct LevelDescription;
struct EndWords;
extern const LevelDescription* packLevels;  // a pack's levels in playing order (--levels); null: the game's own
extern int packLevelCount;                  // how many of them
extern const EndWords* packEnd;             // the pack's end screen words; null: the game's own picture
extern void (*drawOverEndScreen)(void);     // drawn over the end screen each pass (the run's times); null for nothing

// ---- Level packs (src/levelfile/pack.cpp) ----

struct LevelPack;
extern LevelPack levelPack;                 // the pack read for --levels (and by the checker): files, levels, hash

// ---- Level play (src/game/level.cpp) ----

const int MAX_NESTED_FRAMES = 1;        // late frames nest one deep: any deeper multiplies them
extern int nestedFrames;                // nested frames open right now
extern void (*restartLevel)(void);      // called on every death; rebuilds the current level unless a tool swaps it

// ---- The run's clock (src/game/runclock.cpp) ----
// Counted as the game plays: a frame of level play (MODE_LEVEL when the frame
// begins, nested frames included) adds one to the level played; paused
// frames, level cards and the title add nothing. Shown as frames x 20 ms,
// whatever the speed: the same run takes the same time at any speed.

const int MAX_TIMED_LEVELS = 32;        // a level pack's levels, at most (PACK_MAX_LEVELS)
const int FRAME_MS = 20;                // the time one frame counts for on the timer
extern long levelFrames[MAX_TIMED_LEVELS];  // this run's frames of play of level i + 1
extern long runFrames;                  // this run's frames of level play, all levels
extern int levelsFinished;              // levels completed this run (their splits are final)
extern bool runStarted;                 // a run began (Enter on the title) and its clock counts
extern bool harmlessUsed;               // this run, c was held at a moment it spared the player (assisted)
extern int runSpeed;                    // the slowest speed this run was played at (assisted below 100)
extern long splitShownUntil;            // the split of the level just finished shows until this run frame
extern int runFirstLevel;               // the level this run began at: 1 from the title (a tests' run: its own)
extern void (*runEnding)(void);         // called when a run starts while one was going, before its counts go to 0
                                        // (--verify reports each game of a demo so); null in play

// ---- Music (src/game/zarvell2.cpp) ----

extern bool playMusic;                  // the music is on and restarts when due
extern Uint32 musicTicks;               // tick count of the last start; 0 means never
extern SDL_AudioSpec fmt;               // the audio format main asks the device for

#endif
