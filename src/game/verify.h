// --verify: a demo replayed unseen and as fast as it goes, and its times, its assists and its truth reported.
#ifndef VERIFY_H
#define VERIFY_H

#include <cstdio>

// Exit statuses of --verify.
const int VERIFY_TRUE = 0;       // the demo replays as it was recorded
const int VERIFY_NOT_DEMO = 2;   // the file is not a demo this game reads (the reader's reason on stderr)
const int VERIFY_ASTRAY = 3;     // the replay went astray: the frame is named

// Replays the demo at `path` with no window (SDL's dummy video driver,
// whatever the environment says) and no sound, and prints to stdout the game
// version that recorded it, where it starts (the title or a level), then each
// game it holds in order (one, mostly): one line per level played (frames,
// time), the run's time, whether it reached the end screen, whether it is a
// run of the whole game (from level one to the end screen), whether it was
// assisted and how; then whether it ended as the demo says, a frame astray
// named both as the demo's and as the level's. With `json`, the same as one
// JSON object (docs/demo-format.md). Does not return: exits with one of the
// statuses above.
[[noreturn]] void VerifyDemo(const char* path, bool json);

// Writes `text` to `out` as a JSON string, quotes included: UTF-8 as it is,
// each byte that is not part of a well-formed UTF-8 sequence as U+FFFD, and
// the quote, the backslash and control characters escaped, so that whatever
// bytes a path holds, the JSON is valid.
void WriteJsonString(FILE* out, const char* text);

#endif
