// The demo recorder: every input the game reads kept into a file as it plays, and snapshots of the recording so far.
#include "demo/demo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "demo/session.h"
#include "files/wholefile.h"

namespace {

char partPath[4096 + 8];
int demoFd = -1;
long bytesWritten = 0;              // the file's size so far
Uint32 lastLive = 0;                // the live clock at its last reading
Uint8 record[ZVE_DEMO_MAX_RECORD];   // one record as it is written
int recordFormat = ZVE_DEMO_FORMAT_CHECKED;   // the format written

// A recording that can go no further: one line, no file left under either name, play goes on.
void StopRecording(const char* why)
{
    fprintf(stderr, "zarvell2: demo %s: %s; the game goes on without recording\n", zve_demoFile, why);
    if (demoFd >= 0)
        close(demoFd);
    demoFd = -1;
    unlink(partPath);
    zve_DemoRestoreLiveInputs();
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
        || zve_demoFrames + 3 > ZVE_DEMO_MAX_FRAMES;
}

Uint32 RecordTicks()
{
    Uint32 live = zve_demoLiveTicks();
    Uint32 step = live - lastLive;
    lastLive = live;
    // A longer pause (a machine asleep) is kept as the longest step: the game
    // sees it so too, and nothing it compares the clock with is that long.
    if (step > ZVE_DEMO_MAX_STEP)
        step = ZVE_DEMO_MAX_STEP;
    zve_demoNow += step;
    if (zve_demoMode != ZVE_DEMO_RECORDING)
        return zve_demoNow;
    zve_DemoFrame& f = zve_demoCurrent;
    if (f.runs > 0 && f.step[f.runs - 1] == step && f.count[f.runs - 1] < ZVE_DEMO_MAX_RUN) {
        f.count[f.runs - 1]++;
    } else if (f.runs < ZVE_DEMO_MAX_RUNS) {
        f.step[f.runs] = step;
        f.count[f.runs] = 1;
        f.runs++;
    } else {
        StopRecording("a frame read the clock more often than a demo can hold");
    }
    return zve_demoNow;
}

void RecordDelay(Uint32 ms)
{
    zve_demoLiveDelay(ms);
}

}  // namespace

void zve_RecordDemo(const char* path, const char* gameVersion, int start, Uint32 seed, const char* pack,
                    Uint64 packHash, int speed)
{
    snprintf(zve_demoFile, sizeof zve_demoFile, "%s", path);
    snprintf(partPath, sizeof partPath, "%s.part", path);
    zve_demoFrames = 0;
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
    zve_DemoBeginInputs(RecordTicks, RecordDelay);
    lastLive = zve_demoNow = zve_demoLiveTicks();
    zve_demoMode = ZVE_DEMO_RECORDING;
    zve_ClearDemoFrame(zve_demoCurrent);

    zve_DemoHeader header;
    header.format = recordFormat = ZVE_DEMO_FORMAT_CHECKED;
    header.speed = speed;
    snprintf(header.gameVersion, sizeof header.gameVersion, "%s", gameVersion);
    header.seed = seed;
    header.firstTick = zve_demoNow;
    header.start = start;
    snprintf(header.pack, sizeof header.pack, "%s", pack != NULL ? pack : "");
    header.packHash = packHash;
    WriteRecord(record, zve_EncodeDemoHeader(header, record));
}

bool zve_RecordFrameEnd()
{
    zve_demoCurrent.check = zve_DemoStateCheck();
    int n = zve_EncodeDemoFrame(zve_demoCurrent, record, recordFormat);
    if (RecordingFull(n)) {
        // Ended as on Escape, so that it plays to here and says where it ended.
        fprintf(stderr, "zarvell2: demo %s: it is as long as a demo can be (%ld MiB, %ld frames); it ends here, "
                        "and the game goes on without recording\n", zve_demoFile, ZVE_DEMO_MAX_BYTES >> 20,
                ZVE_DEMO_MAX_FRAMES);
        zve_FinishDemo();
        return false;
    }
    if (!WriteRecord(record, n))
        return false;
    zve_ClearDemoFrame(zve_demoCurrent);
    return true;
}

bool zve_FinishRecording()
{
    zve_demoCurrent.check = zve_DemoStateCheck();
    zve_demoMode = ZVE_DEMO_OFF;
    if (!WriteRecord(record, zve_EncodeDemoFrame(zve_demoCurrent, record, recordFormat)))
        return false;
    zve_DemoEnd end;
    end.frames = zve_demoFrames + 1;
    end.values = zve_demoState != NULL ? zve_demoState(end.value) : 0;
    if (end.values < 0 || end.values > ZVE_DEMO_STATE_VALUES)
        end.values = 0;
    if (!WriteRecord(record, zve_EncodeDemoEnd(end, record)))
        return false;
    if (close(demoFd) != 0) {
        demoFd = -1;
        char why[200];
        snprintf(why, sizeof why, "it cannot be written (%s)", strerror(errno));
        StopRecording(why);
        return false;
    }
    demoFd = -1;
    if (rename(partPath, zve_demoFile) != 0) {
        char why[200];
        snprintf(why, sizeof why, "the finished recording cannot take its name (%s)", strerror(errno));
        StopRecording(why);
        return false;
    }
    zve_DemoRestoreLiveInputs();
    return true;
}

bool zve_RecordKey(int index, bool live)
{
    if (index < 0)
        return live;
    zve_DemoFrame& f = zve_demoCurrent;
    if (f.reads >= ZVE_DEMO_MAX_READS) {
        StopRecording("a frame read the keys more often than a demo can hold");
        return live;
    }
    f.read[f.reads++] = (Uint8)(index | (live ? ZVE_DEMO_HELD : 0));
    return live;
}

bool zve_RecordPress(int index, bool live)
{
    if (index < 0)
        return live;
    zve_DemoFrame& f = zve_demoCurrent;
    if (f.presses >= ZVE_DEMO_MAX_EVENTS) {
        StopRecording("a frame read key presses more often than a demo can hold");
        return live;
    }
    f.press[f.presses++] = (Uint8)(index | (live ? ZVE_DEMO_HELD : 0));
    return live;
}

bool zve_RecordFocus(bool live)
{
    zve_DemoFrame& f = zve_demoCurrent;
    if (f.focusReads >= ZVE_DEMO_MAX_EVENTS) {
        StopRecording("a frame read the focus more often than a demo can hold");
        return live;
    }
    f.focusLost[f.focusReads++] = live ? 1 : 0;
    return live;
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
    end.frames = zve_demoFrames;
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
