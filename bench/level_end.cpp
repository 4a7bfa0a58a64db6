// What a level's end costs its frame while the game records the session for its bests: at the session's start and after an hour of recorded play, with and without a new best.
//
// Run from the repository's root folder, where the game finds data/:
//   build/bench/level_end [FOLDER] [MINUTES]
// The bests and the session's recording are kept in FOLDER (a new folder in
// /tmp by default, removed at the end; give one on the disk you mean to
// measure: a best's save flushes its files to the disk). The session records
// MINUTES (60 by default) of frames as level play reads them, on a clock that
// moves by hand. A level-end frame is a whole MainLoop frame (the title's
// drawing and the flip) at whose start a level one has just been finished:
// either slower than the best (no best: nothing is copied), or faster (a new
// best: the demo up to there is written, a piece a frame, and kept beside the
// bests; the figure is the longest frame from the level's end until the best
// is kept). It prints the median and the longest of each kind, and of an
// ordinary frame, at the start and every 15 minutes, and the part of each
// that looks at the bests.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "engine/zvengine.h"
#include "fake_clock.h"
#include "game/bestsplay.h"
#include "game/replay.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "headless.h"
#include "keys.h"
#include "player/bests.h"

namespace {

const int FRAMES_A_MINUTE = 60 * 1000 / 20;
const int TRIES = 25;

struct Figures
{
    double median, longest;
};

Figures Of(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

typedef std::chrono::steady_clock Clock;

double Ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One whole frame on the title; with `frames` > 0, level one was finished in
// that many frames in the frame before. `keeping` gets the part of it that
// looks at the bests and keeps a new one (KeepNewBests, as MainLoop calls it).
double Frame(long frames, double& keeping)
{
    runStarted = true;
    mode = MODE_TITLE;
    Clock::time_point start = Clock::now();
    if (frames > 0) {
        levelFrames[0] = frames;
        NoteLevelFinished(1);
        zve_DemoNewFrame();
        KeepNewBests();
    }
    keeping = Ms(start);
    MainLoop();
    return Ms(start);
}

// The three kinds of frame, `tries` of each; `best` is lowered by each new best.
void Measure(const char* when, long& best, long bytes, int tries)
{
    std::vector<double> plain, none, kept, noneKeeping, keptKeeping, keptAfter;
    double keeping;
    for (int i = 0; i < tries; i++) {
        plain.push_back(Frame(0, keeping));
        none.push_back(Frame(best + 1000, keeping));
        noneKeeping.push_back(keeping);
        // The new best's frame, and the frames after it until the best is
        // kept (its demo is written a piece a frame): the longest of them.
        double longest = Frame(--best, keeping), most = keeping;
        int after = 0;
        while (BestsInPlay().frames[BESTS_PLAIN][0] != best && after < 10000) {
            longest = std::max(longest, Frame(0, keeping));
            most = std::max(most, keeping);
            after++;
        }
        kept.push_back(longest);
        keptKeeping.push_back(most);
        keptAfter.push_back(after);
    }
    Figures p = Of(plain), n = Of(none), k = Of(kept), nk = Of(noneKeeping), kk = Of(keptKeeping), a = Of(keptAfter);
    printf("%-24s %5.2f MB | ordinary frame %6.2f ms (longest %6.2f) | level end, no best %6.2f ms (longest %6.2f; "
           "the bests' part %.4f ms) | a new best, its longest frame until kept %6.2f ms (longest %6.2f; the bests' "
           "part %6.2f ms; kept %.0f frames later)\n",
           when, bytes / 1e6, p.median, p.longest, n.median, n.longest, nk.median, k.median, k.longest, kk.median,
           a.median);
    fflush(stdout);
}

// One frame of level play as the demo keeps it: the clock read a few times,
// the keys of play read (right held, jump pressed now and then), the focus.
void PlayFrame(FakeClock& clock, long frame)
{
    ReleaseAllKeys();
    HoldKey(SDLK_RIGHT);
    if (frame % 40 < 8)
        HoldKey(SDLK_UP);
    zve_DemoNewFrame();
    zve_FocusLost();
    zve_GetTicks();
    static const int read[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, 'c', 'p', SDLK_ESCAPE, SDLK_RETURN};
    for (int key : read)
        CheckKey(key);
    CheckKey(SDLK_RIGHT);
    CheckKey(SDLK_UP);
    zve_KeyWentDown('p');
    // Drawing and the wait: readings a few milliseconds apart.
    for (int ms : {3, 1, 1, 15}) {
        zve_GetTicks();
        clock.Advance(ms);
    }
    zve_GetTicks();
}

long FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder;
    bool made = argc < 2;
    if (made) {
        char pattern[] = "/tmp/zarvell2-level-end-XXXXXX";
        if (mkdtemp(pattern) == NULL) {
            perror("mkdtemp");
            return 1;
        }
        folder = pattern;
    } else {
        folder = argv[1];
    }
    int minutes = argc >= 3 ? atoi(argv[2]) : 60;
    if (minutes < 1)
        minutes = 60;
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    StartHeadless("Zarvell 2");
    FakeClock clock(1000);
    clock.KeepDelays(false);
    playMusic = false;
    if (!StartBests()) {
        fprintf(stderr, "level_end: the bests cannot be kept in %s\n", folder.c_str());
        return 1;
    }
    StartDemo();
    const std::string part = std::string(RunDemoPath()) + ".part";
    printf("the session's recording: %s\n", part.c_str());
    long best = 100000;
    double keeping;
    Frame(best, keeping);   // the first best, and the title's picture read
    Measure("at the session's start", best, FileSize(part), TRIES);
    long frames = 0;
    for (int m = 1; m <= minutes; m++) {
        for (int f = 0; f < FRAMES_A_MINUTE; f++)
            PlayFrame(clock, frames++);
        if (m % 15 == 0 || m == minutes) {
            char when[64];
            snprintf(when, sizeof when, "after %d min of play", m);
            Measure(when, best, FileSize(part), TRIES);
        }
    }
    printf("recorded %.2f KB a second of play\n", FileSize(part) / 1000.0 / (frames * 0.02));
    zve_FinishDemo();
    if (made) {
        std::string remove = "rm -rf '" + folder + "'";
        if (system(remove.c_str()) != 0)
            return 1;
    }
    return 0;
}
