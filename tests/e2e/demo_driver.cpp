// Plays level one of the real game under X with xdotool, frame by frame, by following the demo it records.
//
// Usage: demo_driver <FILE.part> <plan.demo> [seconds]
// The game runs with --record FILE and sits on its title. The driver presses
// Enter, then holds the keys of the plan (a run of level one recorded from
// its start, as tests/levels/golden holds them, with c held throughout) in
// step with the game's own frames: the game writes each frame's record as
// the next frame starts, so when record n-1 appears frame n has read its keys
// and the driver sends, through xdotool, the keys of frame n+1. A key sent a
// frame late now and then is what the plan is chosen to survive.
// At the end of the plan it leaves right and c held and prints what it did:
// the record where level play began, the frames driven, and in how many of
// them the game read other play keys than the plan's (sent too late).
// Exits 0 when the plan was played to its end, 1 when the game did not get
// that far within the time (60 s by default).
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "golden.h"
#include "keyscript.h"

extern char** environ;

namespace {

// The plan's bits and xdotool's names for them.
struct PlayKey
{
    unsigned bit;
    const char* name;
};
const PlayKey PLAY_KEYS[] = {{HOLD_RIGHT, "Right"}, {HOLD_LEFT, "Left"}, {HOLD_UP, "Up"},
                             {HOLD_DOWN, "Down"},   {HOLD_C, "c"}};

// What the recording holds so far: its frames, and for each the play keys it read as held.
struct Seen
{
    long frames = 0;
    long levelStart = -1;           // the first frame that read the right arrow: level play
    std::vector<unsigned> readKeys; // per frame from levelStart: the play keys read as held
};

zve_DemoReader reader;
zve_DemoFrame frame;

// True when the frame read the right arrow, as every frame of level play does first.
bool ReadRight(const zve_DemoFrame& f)
{
    for (int i = 0; i < f.reads; i++)
        if ((f.read[i] & ~ZVE_DEMO_HELD) == 0)
            return true;
    return false;
}

// Reads the recording as it stands. False while it cannot be read yet (not
// there, or its header not yet written).
bool Look(const char* part, Seen& seen)
{
    if (!zve_OpenDemo(part, reader)) {
        zve_CloseDemo(reader);
        return false;
    }
    Seen now;
    // A record cut short by the writer mid-write ends the reading for now.
    while (zve_ReadDemoFrame(reader, frame) == 1) {
        if (now.levelStart < 0 && ReadRight(frame))
            now.levelStart = now.frames;
        if (now.levelStart >= 0)
            now.readKeys.push_back(HeldKeysOf(frame));
        now.frames++;
    }
    zve_CloseDemo(reader);
    seen = now;
    return true;
}

// Runs xdotool with these arguments and does not wait for it: the key
// reaches the X server while the driver watches for the next frame.
void Xdotool(const std::vector<std::string>& args, std::vector<pid_t>& running)
{
    std::vector<char*> argv;
    argv.push_back((char*)"xdotool");
    for (const std::string& a : args)
        argv.push_back((char*)a.c_str());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
        perror("demo_driver: xdotool");
        exit(1);
    }
    running.push_back(pid);
}

// Makes exactly the keys in `want` held, from `held`.
void Hold(unsigned want, unsigned& held, std::vector<pid_t>& running)
{
    std::vector<std::string> args;
    for (const PlayKey& k : PLAY_KEYS) {
        if ((want & k.bit) && !(held & k.bit))
            args.insert(args.end(), {"keydown", k.name});
        if (!(want & k.bit) && (held & k.bit))
            args.insert(args.end(), {"keyup", k.name});
    }
    if (!args.empty())
        Xdotool(args, running);
    held = want;
}

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void Reap(std::vector<pid_t>& running)
{
    for (size_t i = 0; i < running.size();)
        if (waitpid(running[i], nullptr, WNOHANG) != 0)
            running.erase(running.begin() + i);
        else
            i++;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fputs("usage: demo_driver <FILE.part> <plan.demo> [seconds]\n", stderr);
        return 2;
    }
    const char* part = argv[1];
    double limit = argc > 3 ? atof(argv[3]) : 60;
    Golden plan;
    if (!ReadGolden(argv[2], plan) || plan.keys.size() < 2) {
        fprintf(stderr, "demo_driver: %s is not a recorded run of a level\n", argv[2]);
        return 2;
    }
    // The plan as held: c throughout (a frame reads it only on touching a
    // sheller). A key a frame did not read, such as down outside a jump, is
    // missing from the plan and left up, which changes nothing.
    std::vector<unsigned> keys = plan.keys;
    for (unsigned& k : keys)
        k |= HOLD_C;
    // The first two frames are played before the driver can know play has begun.
    if (keys[1] != keys[0]) {
        fprintf(stderr, "demo_driver: the plan must hold the same keys in its first two frames\n");
        return 2;
    }

    std::vector<pid_t> running;
    unsigned held = 0;
    Seen seen;
    double deadline = Now() + limit;
    while (!Look(part, seen) || seen.frames < 5) {
        if (Now() > deadline) {
            fprintf(stderr, "demo_driver: %s never showed the title's frames\n", part);
            return 1;
        }
        usleep(5000);
    }
    // From the title: the first frame's keys held, then Enter.
    Hold(keys[0], held, running);
    Xdotool({"keydown", "Return"}, running);
    bool returnHeld = true;
    long sentFor = -1;  // the last frame of play whose keys were sent
    off_t size = 0;
    const long last = (long)keys.size() - 1;
    while (sentFor < last) {
        Reap(running);
        if (Now() > deadline) {
            fprintf(stderr, "demo_driver: the game played only %ld frames of the plan's %zu in %.0f s\n",
                    sentFor + 1, keys.size(), limit);
            Hold(0, held, running);
            return 1;
        }
        struct stat st;
        if (stat(part, &st) != 0 || st.st_size == size) {
            usleep(500);
            continue;
        }
        size = st.st_size;
        if (!Look(part, seen) || seen.levelStart < 0)
            continue;
        if (returnHeld) {
            Xdotool({"keyup", "Return"}, running);
            returnHeld = false;
        }
        // Frame seen.frames has begun: the next one is the first still to send.
        long next = seen.frames + 1 - seen.levelStart;
        if (next > sentFor) {
            Hold(keys[next < last ? next : last], held, running);
            sentFor = next;
        }
    }
    // Right and c stay held, as at the plan's end; let the game show what became of it.
    while (!running.empty()) {
        Reap(running);
        usleep(1000);
    }
    Look(part, seen);
    long differ = 0, compared = 0;
    for (size_t f = 0; f < seen.readKeys.size() && f < keys.size(); f++, compared++) {
        // Compared on what the frame read: c and down only count where read.
        unsigned read = seen.readKeys[f];
        unsigned want = keys[f] & (HOLD_RIGHT | HOLD_LEFT | HOLD_UP);
        if ((read & (HOLD_RIGHT | HOLD_LEFT | HOLD_UP)) != want)
            differ++;
    }
    printf("level play from frame %ld of the recording; %zu frames of the plan driven; the game read other keys "
           "than the plan's in %ld of %ld frames\n",
           seen.levelStart, keys.size(), differ, compared);
    return 0;
}
