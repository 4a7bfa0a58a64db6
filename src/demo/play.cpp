// The demo player: a demo file checked and loaded, then its inputs given to the game in place of the player's, frame by frame.
#include "demo/demo.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "demo/session.h"
#include "engine/zvengine.h"

namespace {

bool fastPlay = false;
zve_DemoReader reader;
bool demoLoaded = false;            // `reader` holds a demo checked for playing
int atRun, inRun, atRead, atPress, atFocus;  // what the game has taken of the frame
bool currentIsLast = false;

// A demo may hold long runs of clock readings that keep the game waiting
// (readings 0 ms apart, each followed by a 1 ms sleep): hours of it in a
// small file. The game reads no key while it waits, so the player's way out
// is looked at here, as the game's frame would: Escape, or the window's close
// button where there is one, ends the program with status 1 (Escape unless
// the game takes it: zve_escapeLeaves).
void LeaveOnEscape()
{
    static Uint32 lastLook = 0;
    static unsigned calls = 0;
    // Pumping SDL's events costs: look every 10 ms of the real clock, or every
    // 4096 calls where nothing waits (a fast replay).
    Uint32 now = zve_demoLiveTicks != NULL ? zve_demoLiveTicks() : 0;
    if (now - lastLook < 10 && ++calls % 4096 != 0)
        return;
    lastLook = now;
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyState(NULL);
    bool escape = keys != NULL && keys[SDLK_ESCAPE];
    // Where the game takes Escape for itself, the replay stops waiting and
    // runs on to where the game looks at its keys and leaves it.
    if (escape && zve_escapeLeaves != NULL && !zve_escapeLeaves()) {
        escape = false;
        fastPlay = true;
    }
    if (escape || (zve_QuitRequested() && !zve_FullScreen()))
        exit(1);
}

[[noreturn]] void Desync(const char* what)
{
    if (zve_demoAstray != NULL) {
        char said[120];
        snprintf(said, sizeof said, "the game %s than the demo holds", what);
        zve_demoAstray(zve_demoFrames, said);
    }
    fprintf(stderr, "zarvell2: demo %s: at frame %ld the game %s than the demo holds: it was recorded by another "
                    "version of the game, or the file was changed\n", zve_demoFile, zve_demoFrames, what);
    exit(2);
}

// The game's state at the end of a frame is not the one the demo checked there.
[[noreturn]] void StateAstray()
{
    const char* what = "the game ended the frame in another state than the demo holds";
    if (zve_demoAstray != NULL)
        zve_demoAstray(zve_demoFrames, what);
    fprintf(stderr, "zarvell2: demo %s: at frame %ld %s: it was recorded by another version of the game, or "
                    "the file was changed\n", zve_demoFile, zve_demoFrames, what);
    exit(2);
}

void EndOfDemo()
{
    if (zve_demoEnded != NULL)
        zve_demoEnded();
    zve_DemoRestoreLiveInputs();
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

// Reads the next frame into the current one; false at the end of the demo.
bool NextFrame()
{
    int got = zve_ReadDemoFrame(reader, zve_demoCurrent);
    if (got < 0) {
        fprintf(stderr, "zarvell2: demo %s: %s\n", zve_demoFile, reader.error);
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
        return zve_demoNow;
    const zve_DemoFrame& current = zve_demoCurrent;
    while (atRun < current.runs && inRun >= current.count[atRun]) {
        atRun++;
        inRun = 0;
    }
    if (atRun >= current.runs) {
        OutOfFrame("read the clock more often");
        return zve_demoNow;
    }
    inRun++;
    zve_demoNow += current.step[atRun];
    return zve_demoNow;
}

void PlayDelay(Uint32 ms)
{
    if (!fastPlay && zve_demoLiveDelay != NULL)
        zve_demoLiveDelay(ms);
    LeaveOnEscape();
}

void NoDelay(Uint32)
{
    LeaveOnEscape();
}

}  // namespace

bool zve_LoadDemo(const char* path)
{
    if (demoLoaded)
        zve_CloseDemo(reader);
    demoLoaded = false;
    snprintf(zve_demoFile, sizeof zve_demoFile, "%s", path);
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
    zve_demoFrames = 0;
    srand(reader.header.seed);
    zve_demoNow = reader.header.firstTick;
    zve_DemoBeginInputs(PlayTicks, fast ? NoDelay : PlayDelay);
    zve_demoMode = ZVE_DEMO_PLAYING;
    if (!NextFrame()) {
        zve_ClearDemoFrame(zve_demoCurrent);
        currentIsLast = true;
    }
}

bool zve_PlayFrameEnd()
{
    const zve_DemoFrame& current = zve_demoCurrent;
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
        return false;
    }
    return true;
}

void zve_DemoNewPass()
{
    if (zve_demoMode == ZVE_DEMO_PLAYING && reader.header.format < 2)
        return;
    zve_DemoNewFrame();
}

void zve_CloseLoadedDemo()
{
    if (demoLoaded) {
        zve_CloseDemo(reader);
        demoLoaded = false;
    }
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

bool zve_PlayKey(int key, int index, bool live)
{
    // Escape quits a replay as it quits the game.
    if (key == SDLK_ESCAPE && live)
        return true;
    if (index < 0)
        return false;
    const zve_DemoFrame& current = zve_demoCurrent;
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

bool zve_PlayPress(int index)
{
    if (index < 0)
        return false;
    const zve_DemoFrame& current = zve_demoCurrent;
    if (atPress >= current.presses) {
        OutOfFrame("read key presses more often");
        return false;
    }
    Uint8 p = current.press[atPress++];
    if ((p & ~ZVE_DEMO_HELD) != index)
        Desync("read a press of another key");
    return (p & ZVE_DEMO_HELD) != 0;
}

bool zve_PlayFocus()
{
    const zve_DemoFrame& current = zve_demoCurrent;
    if (atFocus >= current.focusReads) {
        OutOfFrame("read the focus more often");
        return false;
    }
    return current.focusLost[atFocus++] != 0;
}
