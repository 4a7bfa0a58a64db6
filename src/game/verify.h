// --verify: a demo replayed unseen and as fast as it goes, and its times, its assists and its truth reported.
#ifndef VERIFY_H
#define VERIFY_H

#include <cstdio>

// Exit statuses of --verify.
const int VERIFY_TRUE = 0;       // the demo replays as it was recorded
const int VERIFY_NOT_DEMO = 2;   // the file is not a demo this game reads (the reader's reason on stderr)
const int VERIFY_ASTRAY = 3;     // the replay went astray: the frame is named

// Replays the demo at `path` with no window (SDL's dummy video driver,
// whatever the environment says) and no sound, and prints to `out` one line
// per level played (frames, time), the run's time, whether it reached the end
// screen, whether it was assisted and how, the game version that recorded it,
// and whether it ended as the demo says; with `json`, the same as one JSON
// object. Does not return: exits with one of the statuses above.
[[noreturn]] void VerifyDemo(const char* path, bool json);

#endif
