// The game's side of demos: its state at a demo's end, starting a recording or a replay, and a replay's end.
#include "game/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "game/bestsplay.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "levelfile/pack.h"

#ifndef ZARVELL2_VERSION
#error "ZARVELL2_VERSION comes from the build (CMakeLists.txt)"
#endif

// Written into each demo recorded, and compared with a played demo's header to warn when the two
// versions differ.
const char* GameVersion()
{
    return ZARVELL2_VERSION;
}

// The state a demo's end is checked against: level, mode, location, the player's height on screen,
// the number of dead shellers and the sum of the shellers' x positions. Two shellers at x 100 and
// 340, one of them dead, give 1 and 440. The array must have room for the six values returned.
int DemoStateValues(long long value[ZVE_DEMO_STATE_VALUES])
{
    long long dead = 0, xSum = 0;
    for (int i = 0; i < numObjects; i++) {
        if (object[i].GetStatus() != STATUS_ENEMY)
            continue;
        xSum += object[i].GetX();
        if (object[i].GetType() == TYPE_DEAD)
            dead++;
    }
    // ReplayEnded's message reads value[0] as the level and value[2] as the location, so this
    // order must stay as it is.
    const long long values[] = {level, mode, location, player.GetY(), dead, xSum};
    const int n = sizeof values / sizeof values[0];
    for (int i = 0; i < n; i++)
        value[i] = values[i];
    return n;
}

bool LoadDemoToPlay(const char* path)
{
    // A file that zve_LoadDemo refuses returns false at once; every later refusal calls
    // zve_FinishDemo first.
    if (!zve_LoadDemo(path))
        return false;
    zve_DemoHeader header;
    if (zve_DemoHeaderOf(header) && header.start != 0) {
        fprintf(stderr, "zarvell2: demo %s: it starts at level %d, as the tests' runs do; the game plays demos "
                        "recorded from the title\n", path, header.start);
        zve_FinishDemo();
        return false;
    }
    // A demo without a readable header is played with no pack check at all.
    if (!zve_DemoHeaderOf(header))
        return true;
    // A pack's level played from other files is another level: refused, as
    // an edited demo would be, but before it is played.
    const char* pack = NULL;
    Uint64 hash = 0;
    bool inPlay = PackInPlay(pack, hash);
    const char* wrong = NULL;
    char why[200];
    // The four cases cover a pack recorded but none given, a pack given for a demo of the game's
    // own levels, a pack of another name, and the same name whose files hash differently.
    if (header.pack[0] != '\0' && !inPlay) {
        snprintf(why, sizeof why, "it was played on the level pack \"%s\": play it with --levels and that pack",
                 header.pack);
        wrong = why;
    } else if (header.pack[0] == '\0' && inPlay) {
        wrong = "it was played on the game's own levels: play it without --levels";
    } else if (inPlay && strcmp(header.pack, pack) != 0) {
        snprintf(why, sizeof why, "it was played on the level pack \"%s\", not \"%s\"", header.pack, pack);
        wrong = why;
    } else if (inPlay && header.packHash != hash) {
        snprintf(why, sizeof why, "it was played on the level pack \"%s\" as its files were then; these differ",
                 header.pack);
        wrong = why;
    }
    if (wrong != NULL) {
        fprintf(stderr, "zarvell2: demo %s: %s\n", path, wrong);
        zve_FinishDemo();
        return false;
    }
    return true;
}

void StartDemo()
{
    // Installed before any recording or replay starts, so the engine can ask for the end state and
    // report a replay's end.
    zve_demoState = DemoStateValues;
    zve_demoEnded = ReplayEnded;
    if (recordFile != NULL) {
        const char* pack = NULL;
        Uint64 hash = 0;
        if (PackInPlay(pack, hash))
            zve_RecordDemo(recordFile, GameVersion(), 0, (Uint32)time(NULL), pack, hash, gameSpeed);
        else
            zve_RecordDemo(recordFile, GameVersion(), 0, (Uint32)time(NULL), NULL, 0, gameSpeed);
    } else if (RunDemoPath() != NULL) {
        // The proof of a best to come. Seeded as rand is when nothing seeds
        // it, so that the session plays as one not recorded.
        zve_RecordDemo(RunDemoPath(), GameVersion(), 0, 1, NULL, 0, gameSpeed);
    }
    if (playFile != NULL) {
        zve_DemoHeader header;
        if (zve_DemoHeaderOf(header) && strcmp(header.gameVersion, GameVersion()) != 0)
            fprintf(stderr, "zarvell2: demo %s was recorded by version %s of the game; this is %s, which may play it "
                            "differently\n", playFile, header.gameVersion, GameVersion());
        // A demo plays at the speed it was recorded at, whatever this game's is.
        if (zve_DemoHeaderOf(header))
            gameSpeed = header.speed;
        zve_PlayDemo(fastPlay);
    }
}

// Set by RestartSessionRecording and used up by the next StartAskedRecording, so each request
// starts at most one recording.
static bool recordingAsked = false;

void RestartSessionRecording()
{
    ResetTitleState();
    recordingAsked = true;
}

void StartAskedRecording()
{
    if (!recordingAsked)
        return;
    recordingAsked = false;
    // A recording starts only while no demo is being recorded or played.
    if (RunDemoPath() != NULL && zve_demoMode == ZVE_DEMO_OFF)
        zve_RecordDemo(RunDemoPath(), GameVersion(), 0, 1, NULL, 0, gameSpeed);
}

void ReplayEnded()
{
    printf("Demo %s played: level %d, location %d, %ld frames.\n", zve_DemoPath(), level, location,
           zve_DemoFramesPlayed());
    fflush(stdout);
    zve_DemoEnd recorded;
    long long now[ZVE_DEMO_STATE_VALUES];
    int values = DemoStateValues(now);
    // The states are compared only when the demo holds a recorded end with the same number of
    // values; otherwise the replay ends with status 0.
    bool compared = zve_DemoRecordedEnd(recorded) && recorded.values == values;
    if (compared && memcmp(recorded.value, now, sizeof(long long) * values) != 0) {
        fprintf(stderr,
                "zarvell2: demo %s: the replay ended elsewhere than the recording (level %lld, location %lld "
                "recorded): it was recorded by another version of the game, or the file was changed\n",
                zve_DemoPath(), recorded.value[0], recorded.value[2]);
        // Status 2 when the end states differ, 0 when they match or could not be compared.
        exit(2);
    }
    exit(0);
}
