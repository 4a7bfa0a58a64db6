// Demo files in the game: the engine's inputs kept into a demo while recording, and taken from one while playing.
#include "demo/demo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/tools.h"
#include "engine/zvengine.h"
#include "files/wholefile.h"

int zve_demoMode = ZVE_DEMO_OFF;
int (*zve_demoState)(long long value[ZVE_DEMO_STATE_VALUES]) = NULL;
void (*zve_demoEnded)(void) = NULL;
void (*zve_demoAstray)(long frame, const char* what) = NULL;

namespace {

char demoPath[4096];
char partPath[4096 + 8];
int demoFd = -1;
long bytesWritten = 0;              // recording: the file's size so far
long framesMarked = 0;
bool fastPlay = false;
Uint32 (*liveTicks)(void) = NULL;   // the clock under the demo's
void (*liveDelay)(Uint32) = NULL;
Uint32 virtualNow = 0;              // the clock as the game sees it
Uint32 lastLive = 0;

Uint8 record[ZVE_DEMO_MAX_RECORD];   // one record as it is written
zve_DemoFrame current;              // recording: this frame's reads so far; playing: this frame's reads
zve_DemoReader reader;
bool demoLoaded = false;            // `reader` holds a demo checked for playing
int atRun, inRun, atRead, atPress, atFocus;  // playing: what the game has taken of `current`
bool currentIsLast = false;
int recordFormat = ZVE_DEMO_FORMAT_CHECKED;   // recording: the format written

// A test-only watch on the pictures: every 50th frame's screen hashed into this file.
FILE* screensOut = NULL;

int KeyIndex(int key)
{
    for (int i = 0; i < ZVE_DEMO_KEYS; i++)
        if (zve_demoKeys[i] == key)
            return i;
    return -1;
}

void ClearFrame(zve_DemoFrame& f)
{
    f.runs = f.reads = f.presses = f.focusReads = 0;
}

void RestoreLiveInputs()
{
    if (liveTicks != NULL) {
        zve_GetTicks = liveTicks;
        zve_Delay = liveDelay;
    }
    liveTicks = NULL;
    liveDelay = NULL;
    zve_demoMode = ZVE_DEMO_OFF;
}

// A recording that can go no further: one line, no file left under either name, play goes on.
void StopRecording(const char* why)
{
    fprintf(stderr, "zarvell2: demo %s: %s; the game goes on without recording\n", demoPath, why);
    if (demoFd >= 0)
        close(demoFd);
    demoFd = -1;
    unlink(partPath);
    RestoreLiveInputs();
}

// Writes a record's bytes to the recording; a failure stops it, as StopRecording says.
bool WriteRecord(const Uint8* bytes, int n)
{
    char why[200];
    if (!WriteAll(demoFd, bytes, n, why, sizeof why)) {
        StopRecording(why);
        return false;
    }
    bytesWritten += n;
    return true;
}

// The longest end record: its tag, the count of frames, the count of values and the values.
const int MAX_END_RECORD = 1 + 4 + 1 + ZVE_DEMO_STATE_VALUES * 10;

// True when a recording that writes a frame of `frameBytes` now might not fit
// what the reader takes once the next frame and the end record follow.
bool RecordingFull(int frameBytes)
{
    return bytesWritten + frameBytes + ZVE_DEMO_MAX_RECORD + MAX_END_RECORD > ZVE_DEMO_MAX_BYTES
        || framesMarked + 3 > ZVE_DEMO_MAX_FRAMES;
}

Uint32 RecordTicks()
{
    Uint32 live = liveTicks();
    Uint32 step = live - lastLive;
    lastLive = live;
    // A longer pause (a machine asleep) is kept as the longest step: the game
    // sees it so too, and nothing it compares the clock with is that long.
    if (step > ZVE_DEMO_MAX_STEP)
        step = ZVE_DEMO_MAX_STEP;
    virtualNow += step;
    if (zve_demoMode != ZVE_DEMO_RECORDING)
        return virtualNow;
    zve_DemoFrame& f = current;
    if (f.runs > 0 && f.step[f.runs - 1] == step && f.count[f.runs - 1] < ZVE_DEMO_MAX_RUN) {
        f.count[f.runs - 1]++;
    } else if (f.runs < ZVE_DEMO_MAX_RUNS) {
        f.step[f.runs] = step;
        f.count[f.runs] = 1;
        f.runs++;
    } else {
        StopRecording("a frame read the clock more often than a demo can hold");
    }
    return virtualNow;
}

void RecordDelay(Uint32 ms)
{
    liveDelay(ms);
}

// A demo may hold long runs of clock readings that keep the game waiting
// (readings 0 ms apart, each followed by a 1 ms sleep): hours of it in a
// small file. The game reads no key while it waits, so the player's way out
// is looked at here, as the game's frame would: Escape, or the window's close
// button where there is one, ends the program with status 1.
void LeaveOnEscape()
{
    static Uint32 lastLook = 0;
    static unsigned calls = 0;
    // Pumping SDL's events costs: look every 10 ms of the real clock, or every
    // 4096 calls where nothing waits (a fast replay).
    Uint32 now = liveTicks != NULL ? liveTicks() : 0;
    if (now - lastLook < 10 && ++calls % 4096 != 0)
        return;
    lastLook = now;
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyState(NULL);
    if ((keys != NULL && keys[SDLK_ESCAPE]) || (zve_QuitRequested() && !zve_FullScreen()))
        exit(1);
}

[[noreturn]] void Desync(const char* what)
{
    if (zve_demoAstray != NULL) {
        char said[120];
        snprintf(said, sizeof said, "the game %s than the demo holds", what);
        zve_demoAstray(framesMarked, said);
    }
    fprintf(stderr, "zarvell2: demo %s: at frame %ld the game %s than the demo holds: it was recorded by another "
                    "version of the game, or the file was changed\n", demoPath, framesMarked, what);
    exit(2);
}

// The game's state at the end of a frame is not the one the demo checked there.
[[noreturn]] void StateAstray()
{
    const char* what = "the game ended the frame in another state than the demo holds";
    if (zve_demoAstray != NULL)
        zve_demoAstray(framesMarked, what);
    fprintf(stderr, "zarvell2: demo %s: at frame %ld %s: it was recorded by another version of the game, or "
                    "the file was changed\n", demoPath, framesMarked, what);
    exit(2);
}

void EndOfDemo()
{
    if (zve_demoEnded != NULL)
        zve_demoEnded();
    RestoreLiveInputs();
}

// The game asks for more of `what` than the frame holds: the end of a demo
// whose recording stopped here, or a game that plays differently.
void OutOfFrame(const char* what)
{
    if (currentIsLast)
        EndOfDemo();
    else
        Desync(what);
}

// Reads the next frame into `current`; false at the end of the demo.
bool NextFrame()
{
    int got = zve_ReadDemoFrame(reader, current);
    if (got < 0) {
        fprintf(stderr, "zarvell2: demo %s: %s\n", demoPath, reader.error);
        exit(2);
    }
    if (got == 0)
        return false;
    atRun = inRun = atRead = atPress = atFocus = 0;
    currentIsLast = zve_DemoAtEnd(reader);
    return true;
}

Uint32 PlayTicks()
{
    if (zve_demoMode != ZVE_DEMO_PLAYING)
        return virtualNow;
    while (atRun < current.runs && inRun >= current.count[atRun]) {
        atRun++;
        inRun = 0;
    }
    if (atRun >= current.runs) {
        OutOfFrame("read the clock more often");
        return virtualNow;
    }
    inRun++;
    virtualNow += current.step[atRun];
    return virtualNow;
}

void PlayDelay(Uint32 ms)
{
    if (!fastPlay && liveDelay != NULL)
        liveDelay(ms);
    LeaveOnEscape();
}

void NoDelay(Uint32)
{
    LeaveOnEscape();
}

// FNV-1a over the colours of every pixel, the same whatever the display's
// pixel format. The browser's SDL layer has no pixel reading, nor this test watch.
unsigned long long HashScreen()
{
    unsigned long long h = ZVE_FNV64_START;
#ifndef __EMSCRIPTEN__
    SDL_Surface* s = zve_screen;
    if (s == NULL)
        return h;
    if (SDL_MUSTLOCK(s))
        SDL_LockSurface(s);
    int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++) {
        const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
        for (int x = 0; x < s->w; x++) {
            Uint32 pixel = 0;
            const Uint8* p = row + x * bpp;
            if (bpp == 1)
                pixel = *p;
            else if (bpp == 2)
                pixel = *(const Uint16*)p;
            else if (bpp == 3)
                pixel = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
            else
                pixel = *(const Uint32*)p;
            Uint8 rgb[3];
            Uint8 alpha;
            SDL_GetRGBA(pixel, s->format, &rgb[0], &rgb[1], &rgb[2], &alpha);
            h = zve_Fnv64(h, rgb, sizeof rgb);
        }
    }
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
#endif
    return h;
}

void WatchScreens()
{
    if (screensOut == NULL && getenv("ZARVELL2_DEMO_SCREENS") != NULL) {
        screensOut = fopen(getenv("ZARVELL2_DEMO_SCREENS"), "w");
        if (screensOut == NULL)
            unsetenv("ZARVELL2_DEMO_SCREENS");
    }
    if (screensOut != NULL && framesMarked % 50 == 0) {
        fprintf(screensOut, "%ld %016llx", framesMarked, HashScreen());
        long long value[ZVE_DEMO_STATE_VALUES];
        int values = zve_demoState != NULL ? zve_demoState(value) : 0;
        for (int i = 0; i < values && i < ZVE_DEMO_STATE_VALUES; i++)
            fprintf(screensOut, " %lld", value[i]);
        fputc('\n', screensOut);
        fflush(screensOut);
    }
}

void BeginInputs(Uint32 (*ticks)(void), void (*delay)(Uint32))
{
    liveTicks = zve_GetTicks;
    liveDelay = zve_Delay;
    zve_GetTicks = ticks;
    zve_Delay = delay;
    // The engine's inputs pass through the demo from now on; it hands back
    // what the keyboard says whenever no demo is on.
    zve_readKey = zve_DemoKey;
    zve_readPress = zve_DemoPress;
    zve_readFocus = zve_DemoFocusLost;
}

}  // namespace

void zve_RecordDemo(const char* path, const char* gameVersion, int start, Uint32 seed, const char* pack,
                    Uint64 packHash, int speed)
{
    snprintf(demoPath, sizeof demoPath, "%s", path);
    snprintf(partPath, sizeof partPath, "%s.part", path);
    framesMarked = 0;
    bytesWritten = 0;
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        fprintf(stderr, "zarvell2: demo %s: it is not a regular file; the game goes on without recording\n", path);
        return;
    }
    // Made anew, never opened where it stands: what stands at its name (a
    // recording of a game killed before, or a file put there to be written
    // into) is removed first where this user may remove it, and where it
    // may not, it refuses the recording.
    unlink(partPath);
    demoFd = open(partPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (demoFd < 0) {
        fprintf(stderr, "zarvell2: demo %s: %s cannot be written (%s); the game goes on without recording\n", path,
                partPath, strerror(errno));
        return;
    }
    static bool finishAtExit = false;
    if (!finishAtExit) {
        atexit(zve_FinishDemo);
        finishAtExit = true;
    }
    srand(seed);
    BeginInputs(RecordTicks, RecordDelay);
    lastLive = virtualNow = liveTicks();
    zve_demoMode = ZVE_DEMO_RECORDING;
    ClearFrame(current);

    zve_DemoHeader header;
    header.format = recordFormat = ZVE_DEMO_FORMAT_CHECKED;
    header.speed = speed;
    snprintf(header.gameVersion, sizeof header.gameVersion, "%s", gameVersion);
    header.seed = seed;
    header.firstTick = virtualNow;
    header.start = start;
    snprintf(header.pack, sizeof header.pack, "%s", pack != NULL ? pack : "");
    header.packHash = packHash;
    WriteRecord(record, zve_EncodeDemoHeader(header, record));
}

bool zve_LoadDemo(const char* path)
{
    if (demoLoaded)
        zve_CloseDemo(reader);
    demoLoaded = false;
    snprintf(demoPath, sizeof demoPath, "%s", path);
    bool ok = zve_OpenDemo(path, reader) && zve_CheckDemo(reader);
    if (ok && lseek(reader.fd, 0, SEEK_SET) == 0) {
        // Again from the start, for play; the check has read it through once.
        zve_DemoEnd end = reader.end;
        bool ended = reader.ended;
        ok = zve_OpenDemoFd(reader.fd, reader);
        reader.end = end;
        reader.ended = false;
        if (!ended)
            reader.end.values = -1;
    } else if (ok) {
        snprintf(reader.error, sizeof reader.error, "it cannot be read again (%s)", strerror(errno));
        ok = false;
    }
    if (!ok) {
        fprintf(stderr, "zarvell2: demo %s: %s\n", path, reader.error);
        zve_CloseDemo(reader);
    }
    demoLoaded = ok;
    return ok;
}

void zve_PlayDemo(bool fast)
{
    fastPlay = fast;
    framesMarked = 0;
    srand(reader.header.seed);
    virtualNow = reader.header.firstTick;
    BeginInputs(PlayTicks, fast ? NoDelay : PlayDelay);
    zve_demoMode = ZVE_DEMO_PLAYING;
    if (!NextFrame()) {
        ClearFrame(current);
        currentIsLast = true;
    }
}

void zve_DemoNewFrame()
{
    if (zve_demoMode == ZVE_DEMO_RECORDING) {
        current.check = zve_DemoStateCheck();
        int n = zve_EncodeDemoFrame(current, record, recordFormat);
        if (RecordingFull(n)) {
            // Ended as on Escape, so that it plays to here and says where it ended.
            fprintf(stderr, "zarvell2: demo %s: it is as long as a demo can be (%ld MiB, %ld frames); it ends here, "
                            "and the game goes on without recording\n", demoPath, ZVE_DEMO_MAX_BYTES >> 20,
                    ZVE_DEMO_MAX_FRAMES);
            zve_FinishDemo();
            return;
        }
        if (!WriteRecord(record, n))
            return;
        ClearFrame(current);
        framesMarked++;
        WatchScreens();
    } else if (zve_demoMode == ZVE_DEMO_PLAYING) {
        bool takenAll = atRead == current.reads && atPress == current.presses && atFocus == current.focusReads;
        while (atRun < current.runs && inRun >= current.count[atRun]) {
            atRun++;
            inRun = 0;
        }
        if (!takenAll || atRun < current.runs)
            Desync("read less");
        if (reader.header.format >= ZVE_DEMO_FORMAT_CHECKED && zve_DemoStateCheck() != current.check)
            StateAstray();
        if (!NextFrame()) {
            EndOfDemo();
            return;
        }
        framesMarked++;
        WatchScreens();
    }
}

void zve_DemoNewPass()
{
    if (zve_demoMode == ZVE_DEMO_PLAYING && reader.header.format < 2)
        return;
    zve_DemoNewFrame();
}

void zve_FinishDemo()
{
    if (zve_demoMode == ZVE_DEMO_RECORDING) {
        current.check = zve_DemoStateCheck();
        zve_demoMode = ZVE_DEMO_OFF;
        if (!WriteRecord(record, zve_EncodeDemoFrame(current, record, recordFormat)))
            return;
        zve_DemoEnd end;
        end.frames = framesMarked + 1;
        end.values = zve_demoState != NULL ? zve_demoState(end.value) : 0;
        if (end.values < 0 || end.values > ZVE_DEMO_STATE_VALUES)
            end.values = 0;
        if (!WriteRecord(record, zve_EncodeDemoEnd(end, record)))
            return;
        if (close(demoFd) != 0) {
            demoFd = -1;
            char why[200];
            snprintf(why, sizeof why, "it cannot be written (%s)", strerror(errno));
            StopRecording(why);
            return;
        }
        demoFd = -1;
        if (rename(partPath, demoPath) != 0) {
            char why[200];
            snprintf(why, sizeof why, "the finished recording cannot take its name (%s)", strerror(errno));
            StopRecording(why);
            return;
        }
        RestoreLiveInputs();
    } else if (zve_demoMode == ZVE_DEMO_PLAYING) {
        RestoreLiveInputs();
    }
    if (demoLoaded) {
        zve_CloseDemo(reader);
        demoLoaded = false;
    }
    if (screensOut != NULL) {
        fclose(screensOut);
        screensOut = NULL;
    }
}

int zve_DemoStateCheck()
{
    long long value[ZVE_DEMO_STATE_VALUES];
    int values = zve_demoState != NULL ? zve_demoState(value) : 0;
    if (values < 0 || values > ZVE_DEMO_STATE_VALUES)
        values = 0;
    // FNV-1a over the numbers' bytes, folded to one byte: a frame gone astray
    // shows within a frame or two, for a byte a frame.
    Uint32 h = ZVE_FNV32_START;
    for (int i = 0; i < values; i++) {
        Uint8 bytes[8];   // little-endian, whatever the machine
        for (int b = 0; b < 8; b++)
            bytes[b] = (Uint8)((unsigned long long)value[i] >> (8 * b));
        h = zve_Fnv32(h, bytes, sizeof bytes);
    }
    return (int)((h ^ h >> 8 ^ h >> 16 ^ h >> 24) & 0xff);
}

namespace {

// A snapshot under way: the session's recording read from `in`, `left`
// bytes of it still to copy, then `tail` (its end record).
struct Snapshot
{
    bool busy = false;
    int in = -1;
    long left = 0;
    WholeFile file;
    Uint8 tail[ZVE_DEMO_MAX_RECORD];
    int tailBytes = 0;
    int settling = 0;   // steps left before the flush, once every byte is written
    int steps = 0;      // steps taken so far
};

// Steps between the last piece and the flush: the system writes the pieces
// to the disk meanwhile, so the flush itself has little left to wait for.
const int SNAPSHOT_SETTLING = 5;
Snapshot snapshot;

void EndSnapshot(bool abandon)
{
    if (snapshot.in >= 0)
        close(snapshot.in);
    snapshot.in = -1;
    if (abandon && snapshot.busy)
        AbandonWhole(snapshot.file);
    snapshot.busy = false;
}

}  // namespace

bool zve_DemoSnapshotStart(const char* path)
{
    EndSnapshot(true);
    if (zve_demoMode != ZVE_DEMO_RECORDING || demoFd < 0)
        return false;
    snapshot.in = open(partPath, O_RDONLY | O_CLOEXEC);
    if (snapshot.in < 0)
        return false;
    // The bytes of the frames written so far, then an end record after them.
    zve_DemoEnd end;
    end.frames = framesMarked;
    end.values = zve_demoState != NULL ? zve_demoState(end.value) : 0;
    if (end.values < 0 || end.values > ZVE_DEMO_STATE_VALUES)
        end.values = 0;
    snapshot.tailBytes = zve_EncodeDemoEnd(end, snapshot.tail);
    snapshot.left = bytesWritten;
    snapshot.steps = 0;
    snapshot.settling = 0;
    char why[300];
    if (!BeginWhole(path, snapshot.file, why, sizeof why)) {
        EndSnapshot(false);
        return false;
    }
    snapshot.busy = true;
    return true;
}

int zve_DemoSnapshotStep(long most)
{
    if (!snapshot.busy)
        return ZVE_SNAPSHOT_NONE;
    char why[300];
    snapshot.steps++;
    long count = snapshot.left < most ? snapshot.left : most;
    if (count > 0 && !CopyInto(snapshot.file, snapshot.in, count, why, sizeof why)) {
        EndSnapshot(true);
        return ZVE_SNAPSHOT_FAILED;
    }
    snapshot.left -= count;
    if (snapshot.left > 0)
        return ZVE_SNAPSHOT_BUSY;
    if (snapshot.tailBytes > 0) {
        if (!WriteAll(snapshot.file.fd, snapshot.tail, snapshot.tailBytes, why, sizeof why)) {
            EndSnapshot(true);
            return ZVE_SNAPSHOT_FAILED;
        }
        snapshot.tailBytes = 0;
        // A demo written in one step is small, and flushed at once.
        snapshot.settling = snapshot.steps > 1 ? SNAPSHOT_SETTLING : 0;
    }
    // Asked to finish now (LONG_MAX): no settling.
    if (snapshot.settling-- > 0 && most != LONG_MAX)
        return ZVE_SNAPSHOT_BUSY;
    EndSnapshot(false);
    return FinishWhole(snapshot.file, why, sizeof why) ? ZVE_SNAPSHOT_DONE : ZVE_SNAPSHOT_FAILED;
}

bool zve_DemoSnapshot(const char* path)
{
    return zve_DemoSnapshotStart(path) && zve_DemoSnapshotStep(LONG_MAX) == ZVE_SNAPSHOT_DONE;
}

Uint32 zve_DemoClockNow()
{
    return virtualNow;
}

long zve_DemoFramesPlayed()
{
    return framesMarked;
}

const char* zve_DemoPath()
{
    return demoPath;
}

bool zve_DemoRecordedEnd(zve_DemoEnd& end)
{
    if (!demoLoaded || reader.end.values < 0)
        return false;
    end = reader.end;
    return true;
}

bool zve_DemoHeaderOf(zve_DemoHeader& header)
{
    if (!demoLoaded)
        return false;
    header = reader.header;
    return true;
}

bool zve_DemoKey(int key, bool live)
{
    int index = KeyIndex(key);
    if (zve_demoMode == ZVE_DEMO_RECORDING) {
        if (index < 0)
            return live;
        if (current.reads >= ZVE_DEMO_MAX_READS) {
            StopRecording("a frame read the keys more often than a demo can hold");
            return live;
        }
        current.read[current.reads++] = (Uint8)(index | (live ? ZVE_DEMO_HELD : 0));
        return live;
    }
    if (zve_demoMode != ZVE_DEMO_PLAYING)
        return live;
    // Escape quits a replay as it quits the game.
    if (key == SDLK_ESCAPE && live)
        return true;
    if (index < 0)
        return false;
    if (atRead >= current.reads) {
        OutOfFrame("read the keys more often");
        return live;
    }
    Uint8 r = current.read[atRead++];
    if ((r & ~ZVE_DEMO_HELD) != index)
        Desync("read another key");
    bool held = (r & ZVE_DEMO_HELD) != 0;
    // The recording ended here, on Escape.
    if (key == SDLK_ESCAPE && held) {
        EndOfDemo();
        return false;
    }
    return held;
}

bool zve_DemoPress(int key, bool live)
{
    int index = KeyIndex(key);
    if (zve_demoMode == ZVE_DEMO_RECORDING) {
        if (index < 0)
            return live;
        if (current.presses >= ZVE_DEMO_MAX_EVENTS) {
            StopRecording("a frame read key presses more often than a demo can hold");
            return live;
        }
        current.press[current.presses++] = (Uint8)(index | (live ? ZVE_DEMO_HELD : 0));
        return live;
    }
    if (zve_demoMode != ZVE_DEMO_PLAYING || index < 0)
        return zve_demoMode == ZVE_DEMO_PLAYING ? false : live;
    if (atPress >= current.presses) {
        OutOfFrame("read key presses more often");
        return false;
    }
    Uint8 p = current.press[atPress++];
    if ((p & ~ZVE_DEMO_HELD) != index)
        Desync("read a press of another key");
    return (p & ZVE_DEMO_HELD) != 0;
}

bool zve_DemoFocusLost(bool live)
{
    if (zve_demoMode == ZVE_DEMO_RECORDING) {
        if (current.focusReads >= ZVE_DEMO_MAX_EVENTS) {
            StopRecording("a frame read the focus more often than a demo can hold");
            return live;
        }
        current.focusLost[current.focusReads++] = live ? 1 : 0;
        return live;
    }
    if (zve_demoMode != ZVE_DEMO_PLAYING)
        return live;
    if (atFocus >= current.focusReads) {
        OutOfFrame("read the focus more often");
        return false;
    }
    return current.focusLost[atFocus++] != 0;
}
