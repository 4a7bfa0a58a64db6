// Demo files: a run kept as every input the game read (clock, keys, presses, focus) and the seed, recorded and played back.
#ifndef ZVE_DEMO_H
#define ZVE_DEMO_H

#include <SDL.h>

#include "engine/keys.h"   // the inputs a demo keeps: ZVE_DEMO_KEYS, zve_demoKeys

// ---- The format (docs/demo-format.md), read and written in src/demo/demofile.cpp ----

const int ZVE_DEMO_FORMAT = 2;                  // the format of demos of the game's own levels, until format 4
const int ZVE_DEMO_FORMAT_PACK = 3;             // the same, with the level pack played named in the header
const int ZVE_DEMO_FORMAT_CHECKED = 4;          // the format the game records: the speed, a pack or none, and a check of the state every frame
const int ZVE_DEMO_NEWEST_FORMAT = ZVE_DEMO_FORMAT_CHECKED;
const int ZVE_DEMO_OLDEST_FORMAT = 1;           // the oldest this reader still reads (the end screen in one frame)
const int ZVE_DEMO_PACK_ROOM = 64;              // bytes of a level pack's name, at most
const long ZVE_DEMO_MAX_BYTES = 64L << 20;      // a larger file is refused before it is read
const long ZVE_DEMO_MAX_FRAMES = 10000000;      // some 55 hours of play
const int ZVE_DEMO_MAX_RUNS = 4096;             // runs of clock readings in one frame
const int ZVE_DEMO_MAX_RUN = 65535;             // readings in one run
const Uint32 ZVE_DEMO_MAX_STEP = 60000;         // ms between two readings; longer pauses are kept as this
const int ZVE_DEMO_MAX_READS = 4096;            // key reads in one frame
const int ZVE_DEMO_MAX_EVENTS = 256;            // reads of presses, and of focus, in one frame
const int ZVE_DEMO_STATE_VALUES = 8;            // numbers of the game's state at the end, at most
const int ZVE_DEMO_VERSION_ROOM = 32;           // bytes of the game's version, at most
const int ZVE_DEMO_MAX_START = 3;               // 0: the title, as the game records; 1-3: a level's start (the tests' runs)
const int ZVE_DEMO_MIN_SPEED = 50;              // the speeds a demo may be recorded at, percent
const int ZVE_DEMO_MAX_SPEED = 100;

const Uint8 ZVE_DEMO_HELD = 0x80;               // added to a key's index in a read: the key was down

// A demo's header.
struct zve_DemoHeader
{
    int format;
    char gameVersion[ZVE_DEMO_VERSION_ROOM + 1];
    Uint32 seed;             // what rand was seeded with
    Uint32 firstTick;        // the clock before the first reading
    int start;               // where play began: 0 the title, 1-3 that level's start
    char pack[ZVE_DEMO_PACK_ROOM + 1];  // the level pack played (formats 3, 4); empty: the game's own levels
    Uint64 packHash;         // the hash of that pack's files
    int speed;               // the game's speed it was played at, percent (format 4; 100 before)
};

// What one frame read, in the order it read it. A nested frame starts a
// frame of its own; the reads of the outer frame after it belong to it too.
struct zve_DemoFrame
{
    int runs;                               // runs of clock readings
    Uint32 step[ZVE_DEMO_MAX_RUNS];         // each reading of run i is step[i] ms after the one before
    int count[ZVE_DEMO_MAX_RUNS];           // readings in run i, 1 to ZVE_DEMO_MAX_RUN
    int reads;                              // key reads
    Uint8 read[ZVE_DEMO_MAX_READS];         // key index, plus 0x80 when it was held
    int presses;                            // reads of a key-down event
    Uint8 press[ZVE_DEMO_MAX_EVENTS];       // key index, plus 0x80 when it had gone down
    int focusReads;                         // reads of the focus-loss flag
    Uint8 focusLost[ZVE_DEMO_MAX_EVENTS];   // 1 when the focus had been lost
    int check;                              // format 4: the state check at the frame's end (0-255); -1 before
};

// The end of a finished demo: the frames played and the game's state then.
struct zve_DemoEnd
{
    long frames;
    int values;
    long long value[ZVE_DEMO_STATE_VALUES];
};

// A reader over one open demo file. Reads through a small buffer: memory
// stays the same whatever the file holds.
struct zve_DemoReader
{
    int fd;
    long size;                 // the file's size when opened
    long offset;               // bytes consumed
    Uint8 buffer[65536];
    int have, at;              // bytes in the buffer, and the next one
    zve_DemoHeader header;
    long frames;               // frame records read so far
    bool ended;                // the end record has been read
    zve_DemoEnd end;
    char error[160];           // what is wrong, when a call returned an error
};

// Opens `path` for reading as a demo: a regular file (no FIFO, folder or
// device is opened in a way that could block), at most ZVE_DEMO_MAX_BYTES,
// with a valid header. False with r.error set otherwise.
bool zve_OpenDemo(const char* path, zve_DemoReader& r);
// The same over a descriptor already open (taken over: zve_CloseDemo closes it).
bool zve_OpenDemoFd(int fd, zve_DemoReader& r);
void zve_CloseDemo(zve_DemoReader& r);

// The next record. 1: a frame, in `frame`; 0: the end of the demo (its end
// record, in r.end, or the end of a file whose recording was cut short);
// -1: the file is damaged, r.error says how.
int zve_ReadDemoFrame(zve_DemoReader& r, zve_DemoFrame& frame);

// True when no frame follows the last one read.
bool zve_DemoAtEnd(zve_DemoReader& r);

// Reads the whole file through, checking every record, in bounded memory.
// Fills r.frames and, for a finished demo, r.ended and r.end.
bool zve_CheckDemo(zve_DemoReader& r);

// Encoding, for the recorder and for tests. Each writes one part of a demo
// into `out`, which has room for ZVE_DEMO_MAX_RECORD bytes, and returns the
// bytes written. The header's gameVersion is cut to ZVE_DEMO_VERSION_ROOM, its
// pack to ZVE_DEMO_PACK_ROOM; the pack and its hash are written in formats 3
// and 4 alone, the speed in format 4. A frame's check is written in a frame
// of `format` 4 (its low byte), and left out before.
const int ZVE_DEMO_MAX_RECORD =
    1 + 3 + ZVE_DEMO_MAX_RUNS * 6 + 3 + ZVE_DEMO_MAX_READS + 2 * (2 + ZVE_DEMO_MAX_EVENTS) + 1;
const int ZVE_DEMO_MAX_HEADER = 8 + 2 + 1 + ZVE_DEMO_VERSION_ROOM + 9 + 1 + 1 + ZVE_DEMO_PACK_ROOM + 8;
int zve_EncodeDemoHeader(const zve_DemoHeader& header, Uint8* out);
int zve_EncodeDemoFrame(const zve_DemoFrame& frame, Uint8* out, int format = ZVE_DEMO_FORMAT);
int zve_EncodeDemoEnd(const zve_DemoEnd& end, Uint8* out);

// ---- Recording and playing in the game (src/demo/demo.cpp) ----

enum { ZVE_DEMO_OFF, ZVE_DEMO_RECORDING, ZVE_DEMO_PLAYING };
extern int zve_demoMode;   // what the engine's inputs do now

// The game's state at the end of a demo (up to ZVE_DEMO_STATE_VALUES numbers),
// written at the end of a recording and compared at the end of a replay. Set by the game.
extern int (*zve_demoState)(long long value[ZVE_DEMO_STATE_VALUES]);
// Called when a replay has played its last frame; set by the game, which
// reports where it is and ends. Frames played is zve_DemoFramesPlayed().
extern void (*zve_demoEnded)(void);
// Called when a replay goes astray: at `frame` the game read other inputs than
// the demo holds, or its state was not the one checked there. Null: one line
// on stderr and exit status 2. Set by --verify, which reports it and ends.
extern void (*zve_demoAstray)(long frame, const char* what);

// The check of the game's state that a format 4 demo keeps for each frame: the
// numbers of zve_demoState folded into one byte.
int zve_DemoStateCheck();

// Records from now on into `path`, through `path`.part, renamed on
// zve_FinishDemo (which exit calls). The part file is made anew (O_EXCL):
// whatever stands at its name is removed first, or, where this user may not
// remove it, refuses the recording; it is never written through. Seeds rand
// with `seed` and notes the clock. With `pack`, the header names the level pack played and its hash.
// A file that cannot be written gives one line on stderr, and leaves no file
// under either name; play goes on unrecorded. A recording about to grow past
// what the reader takes (ZVE_DEMO_MAX_BYTES, ZVE_DEMO_MAX_FRAMES) is finished
// there, as on Escape, with one line; play goes on unrecorded.
// The demo is in format 4, at `speed` percent.
void zve_RecordDemo(const char* path, const char* gameVersion, int start, Uint32 seed, const char* pack = NULL,
                    Uint64 packHash = 0, int speed = 100);
// Writes the recording so far, a finished demo of the frames written (every
// frame before this one) with its end record and the game's state now, to
// `path`, whole (files/wholefile.h: WriteWhole). False, with `path`
// untouched, when nothing is recorded or it cannot be written.
bool zve_DemoSnapshot(const char* path);
// The same snapshot written a piece at a time, so that no frame stalls
// however long the session: zve_DemoSnapshotStart takes the frames written
// so far and the state now (false, nothing begun, as zve_DemoSnapshot), then
// each zve_DemoSnapshotStep copies at most `most` more bytes into it and
// says where it stands. After the last piece, a few steps later (while the
// system writes the pieces to the disk), the file is flushed and takes its
// name; a demo written in one step is flushed at once, and so is one asked
// to finish (`most` LONG_MAX). A new start abandons a snapshot under way.
enum { ZVE_SNAPSHOT_NONE, ZVE_SNAPSHOT_BUSY, ZVE_SNAPSHOT_DONE, ZVE_SNAPSHOT_FAILED };
bool zve_DemoSnapshotStart(const char* path);
int zve_DemoSnapshotStep(long most);
// Opens and checks the demo at `path` for playing. On a refusal, prints one
// line naming the file and what is wrong and returns false.
bool zve_LoadDemo(const char* path);
// Plays the loaded demo from now on: seeds rand, takes over the clock, the
// keys and the events. With `fast`, delays do not wait. Whatever the demo
// holds, Escape (and the window's close button) still ends the program with
// status 1 while the game waits on the demo's clock.
void zve_PlayDemo(bool fast);
// Marks the start of a frame (MainLoop calls it, nested frames too). With
// ZARVELL2_DEMO_SCREENS set (for tests), every 50th frame writes a line to
// that file: the frame, a hash of the screen's colours, the game's state.
void zve_DemoNewFrame();
// Marks a pass of a loop that waits for a key on its own (the end screen) as
// a frame of its own, so that a recording that stays there does not pile every
// pass into one frame (which a frame could not hold). A demo of format 1 kept
// such passes in one frame, and plays back so.
void zve_DemoNewPass();
// Ends a recording: the last frame and the end record, and the file under its
// name. Ends a replay too. Does nothing when no demo is on.
void zve_FinishDemo();
long zve_DemoFramesPlayed();
// The clock as the game last read it, without a reading of its own (a
// replay of a tests' run starts each frame there, as its fake clock did).
Uint32 zve_DemoClockNow();
// The demo's file as the player named it, and its recorded end (false if the recording was cut short).
const char* zve_DemoPath();
bool zve_DemoRecordedEnd(zve_DemoEnd& end);
// The header of the demo loaded for playing; false if none is.
bool zve_DemoHeaderOf(zve_DemoHeader& header);

// What CheckKey, zve_KeyWentDown and zve_FocusLost give while a demo is on:
// `live` is what the player's keyboard says; the demo records it or replaces it.
bool zve_DemoKey(int key, bool live);
bool zve_DemoPress(int key, bool live);
bool zve_DemoFocusLost(bool live);

#endif
