// The personal bests in play: read at start-up, every run recorded, and a best kept with the demo of its run.
#include "game/bestsplay.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/runclock.h"
#include "globals.h"
#include "player/bests.h"

namespace {

bool kept = false;              // bests are kept this session
char folder[4096];
Bests bests;                    // as last read or saved
Bests atRunStart;               // as they stood when the run began: what its splits are compared with
char runDemo[4096 + 64];        // the session's recording, when the game makes its own
char runDemoPart[4096 + 72];
char snapshot[4096 + 64];       // the demo up to a level's end, while it is being kept
int finishedPending = 0;        // a level completed in the last frame, still to be looked at
bool removeAtExit = false;

void RemoveRunDemo()
{
    if (removeAtExit) {
        unlink(runDemo);
        unlink(runDemoPart);
        unlink(snapshot);
    }
}

int RunClass()
{
    return RunAssisted() ? BESTS_ASSISTED : BESTS_PLAIN;
}

// True when `frames` beats the best of `kind` as last read or saved.
bool Beats(int kind, long frames)
{
    long old = bests.frames[RunClass()][kind];
    return frames > 0 && (old == BESTS_NONE || frames < old);
}

// Keeps `frames` as the best of `kind` when it beats the one saved; the
// bests in play become the file as it now stands, another game's new bests
// included.
void Consider(int kind, long frames)
{
    SaveBest(folder, bests, RunClass(), kind, frames, snapshot);
}

}  // namespace

bool StartBests()
{
    kept = false;
    DefaultBests(bests);
    atRunStart = bests;
    if (levelsPath != NULL || playFile != NULL || verifyFile != NULL || !BestsFolder(folder, sizeof folder))
        return false;
    ReadBestsFile(folder, bests);
    atRunStart = bests;
    kept = true;
    const char* tmp = getenv("TMPDIR");
    if (tmp == NULL || tmp[0] != '/')
        tmp = "/tmp";
    snprintf(snapshot, sizeof snapshot, "%s/zarvell2-best-%ld.demo", tmp, (long)getpid());
    if (recordFile != NULL) {
        snprintf(runDemoPart, sizeof runDemoPart, "%s.part", recordFile);
    } else {
        snprintf(runDemo, sizeof runDemo, "%s/zarvell2-run-%ld.demo", tmp, (long)getpid());
        snprintf(runDemoPart, sizeof runDemoPart, "%s.part", runDemo);
    }
    // Registered before the recording's own finish, so that it runs after it.
    static bool registered = false;
    if (!registered)
        atexit(RemoveRunDemo);
    registered = true;
    removeAtExit = true;
    return true;
}

const char* RunDemoPath()
{
    return kept && recordFile == NULL ? runDemo : NULL;
}

void NoteLevelFinished(int number)
{
    finishedPending = number;
}

void KeepNewBests()
{
    int number = finishedPending;
    finishedPending = 0;
    if (number == 0 || !kept || !runStarted || number > BESTS_LEVELS)
        return;
    bool game = number == BESTS_LEVELS && levelsFinished == BESTS_LEVELS;
    // The session's demo is copied only for a run that beats a best as this
    // game last saw them: another game's saves only lower the figures, so a
    // run that beats none of these beats none on file, and the level's end
    // costs the same however long the session has been recorded.
    if (!Beats(number - 1, levelFrames[number - 1]) && !(game && Beats(BEST_GAME, runFrames)))
        return;
    if (!zve_DemoSnapshot(snapshot))
        return;
    Consider(number - 1, levelFrames[number - 1]);
    if (game)
        Consider(BEST_GAME, runFrames);
    unlink(snapshot);
}

long BestToBeat(int kind)
{
    if (kind < 0 || kind >= BESTS_KINDS)
        return BESTS_NONE;
    return atRunStart.frames[RunClass()][kind];
}

void NoteRunStart()
{
    atRunStart = bests;
}

const Bests& BestsInPlay()
{
    return bests;
}
