// The personal bests in play: read at start-up, every run recorded, and a best kept with the demo of its run.
#include "game/bestsplay.h"

#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/tools.h"
#include "files/folders.h"
#include "game/runclock.h"
#include "globals.h"
#include "player/bests.h"

namespace {

bool kept = false;              // bests are kept this session
bool folderKnown = false;       // `folder` is the bests' folder this session (shown, if not kept)
char folder[4096];
Bests bests;                    // as last read or saved
Bests atRunStart;               // as they stood when the run began: what its splits are compared with
char sessionFolder[4096];       // the game's own working files, the player's alone
char runDemo[4096 + 64];        // the session's recording, when the game makes its own
char runDemoPart[4096 + 72];
char snapshot[4096 + 64];       // the demo up to a level's end, while it is being kept
int finishedPending = 0;        // a level completed in the last frame, still to be looked at

// A new best whose demo is being written, a piece each frame, and what it is the best of.
const long SNAPSHOT_PIECE = 256 * 1024;   // bytes a frame: about a millisecond's copying
struct Keeping
{
    bool busy = false;
    int runClass = BESTS_PLAIN;
    int level = 0;        // 0-2, or -1 when the level's figure is not a best
    long levelFrames = 0;
    bool game = false;    // the whole game's figure is a best too
    long runFrames = 0;
};
Keeping keeping;

// True when `name` is one of a session's files in the session folder:
// "run-PID.demo", "run-PID.demo.part", "best-PID.demo", or the temporary
// file a snapshot is written into ("best-PID.demo.XXXXXX"); its PID into `pid`.
bool SessionFile(const char* name, long& pid)
{
    const char* p;
    if (strncmp(name, "run-", 4) == 0)
        p = name + 4;
    else if (strncmp(name, "best-", 5) == 0)
        p = name + 5;
    else
        return false;
    size_t digits = strspn(p, "0123456789");
    long long value;
    if (!zve_ParseWhole(p, digits, 10, false, 1, INT_MAX, value))
        return false;
    pid = (long)value;
    p += digits;
    if (strncmp(p, ".demo", 5) != 0)
        return false;
    p += 5;
    return *p == '\0' || strcmp(p, ".part") == 0 || (p[0] == '.' && strlen(p) == 7);
}

// Removes what the sessions of games no longer running left in the session
// folder: a game killed (SIGKILL, a crash, the power) removes nothing. A file
// of this game's own PID is from a game before it that had the same number.
void RemoveStaleSessions()
{
    DIR* dir = opendir(sessionFolder);
    if (dir == NULL)
        return;
    for (struct dirent* entry; (entry = readdir(dir)) != NULL;) {
        long pid;
        if (!SessionFile(entry->d_name, pid))
            continue;
        // A process of another user (EPERM) is alive: only ESRCH says gone.
        bool gone = pid == (long)getpid() || (kill((pid_t)pid, 0) != 0 && errno == ESRCH);
        if (gone)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// Makes the session folder ready for this game's files; false, having said
// why in one line, when there is none to be had.
bool StartSessionFolder()
{
    char why[4400];
    if (!PlayerFolder(FOLDER_STATE, sessionFolder, sizeof sessionFolder)) {
        fprintf(stderr, "zarvell2: the session is not recorded, so new bests are not kept: neither XDG_STATE_HOME "
                        "nor HOME says where\n");
        return false;
    }
    if (!MakePrivateFolder(sessionFolder, why, sizeof why)) {
        fprintf(stderr, "zarvell2: %s: %s; the session is not recorded there, so new bests are not kept\n",
                sessionFolder, why);
        return false;
    }
    RemoveStaleSessions();
    return true;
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

// Writes `most` more bytes of the snapshot under way; once it is whole,
// keeps its figures as the bests they beat in the file (the bests in play
// become the file as it now stands, another game's new bests included).
void GoOnKeeping(long most)
{
    if (!keeping.busy)
        return;
    int state = zve_DemoSnapshotStep(most);
    if (state == ZVE_SNAPSHOT_BUSY)
        return;
    keeping.busy = false;
    if (state == ZVE_SNAPSHOT_DONE) {
        if (keeping.level >= 0)
            SaveBest(folder, bests, keeping.runClass, keeping.level, keeping.levelFrames, snapshot);
        if (keeping.game)
            SaveBest(folder, bests, keeping.runClass, BEST_GAME, keeping.runFrames, snapshot);
    }
    unlink(snapshot);
}

// However the game ends (Escape, the window closed): a best whose demo is
// still being written is finished first.
void FinishKeeping()
{
    GoOnKeeping(LONG_MAX);
}

}  // namespace

bool StartBests()
{
    kept = false;
    DefaultBests(bests);
    atRunStart = bests;
    folderKnown = false;
    zve_SetLeftovers(NULL, 0);
    if (levelsPath != NULL || playFile != NULL || verifyFile != NULL || !BestsFolder(folder, sizeof folder))
        return false;
    folderKnown = true;
    ReadBestsFile(folder, bests);
    atRunStart = bests;
    if (!StartSessionFolder())
        return false;
    kept = true;
    // Names that the stale files of this PID had: removed above, so the
    // recording is made anew (O_EXCL) in a folder nobody else may write to.
    long pid = (long)getpid();
    snprintf(snapshot, sizeof snapshot, "%s/best-%ld.demo", sessionFolder, pid);
    runDemo[0] = runDemoPart[0] = '\0';
    if (recordFile == NULL) {
        snprintf(runDemo, sizeof runDemo, "%s/run-%ld.demo", sessionFolder, pid);
        snprintf(runDemoPart, sizeof runDemoPart, "%s.part", runDemo);
    }
    // However the game ends; a recording the player asked for (--record) is theirs to keep.
    const char* leftovers[] = {snapshot, runDemoPart, runDemo};
    zve_SetLeftovers(leftovers, recordFile == NULL ? 3 : 1);
    // Registered after the leftovers' removal, so run before it.
    static bool finishing = false;
    if (!finishing)
        atexit(FinishKeeping);
    finishing = true;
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
    GoOnKeeping(SNAPSHOT_PIECE);
    int number = finishedPending;
    finishedPending = 0;
    // A best's demo shown from the bests screen sets no best of its own.
    if (number == 0 || !kept || !runStarted || number > BESTS_LEVELS || zve_demoMode == ZVE_DEMO_PLAYING)
        return;
    bool game = number == BESTS_LEVELS && levelsFinished == BESTS_LEVELS;
    // The session's demo is copied only for a run that beats a best as this
    // game last saw them: another game's saves only lower the figures, so a
    // run that beats none of these beats none on file, and the level's end
    // costs the same however long the session has been recorded.
    bool level = Beats(number - 1, levelFrames[number - 1]);
    game = game && Beats(BEST_GAME, runFrames);
    if (!level && !game)
        return;
    // A level is far longer than the pieces of the last one's demo: this
    // finishes it at once only when the session has grown by hours in one level.
    FinishKeeping();
    if (!zve_DemoSnapshotStart(snapshot))
        return;
    keeping.busy = true;
    keeping.runClass = RunClass();
    keeping.level = level ? number - 1 : -1;
    keeping.levelFrames = levelFrames[number - 1];
    keeping.game = game;
    keeping.runFrames = runFrames;
    // A session of a few minutes is written whole in this first piece.
    GoOnKeeping(SNAPSHOT_PIECE);
}

long BestToBeat(int kind)
{
    if (kind < 0 || kind >= BESTS_KINDS)
        return BESTS_NONE;
    return atRunStart.frames[RunClass()][kind];
}

void NoteRunStart()
{
    FinishKeeping();
    atRunStart = bests;
}

bool SetsNewBest(int kind, long frames)
{
    if (!kept || zve_demoMode == ZVE_DEMO_PLAYING || kind < 0 || kind >= BESTS_KINDS || frames <= 0)
        return false;
    long old = BestToBeat(kind);
    return old == BESTS_NONE || frames < old;
}

const char* BestsFolderInPlay()
{
    return folderKnown ? folder : NULL;
}

void FinishKeepingBests()
{
    FinishKeeping();
}

const Bests& BestsInPlay()
{
    return bests;
}
