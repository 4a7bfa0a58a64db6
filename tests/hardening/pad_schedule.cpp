// Test-only preload for the real game binary: a gamepad plugged in before SDL starts, worked on a schedule counted in screen flips.
//
// LD_PRELOAD it into the game headless:
//   ZARVELL2_PAD="40:start 42:- 100:right 140:right+jump"
// From the given flip on, exactly the listed controls are held ("-" for none):
// left, right, up, down push the left stick all the way; jump is button 0,
// start button 7 (give the game ZARVELL2_PAD_BUTTONS=0,1 on classic SDL 1.2,
// whose FIFO pad has two buttons: start is then button 1). The count is of
// the game's SDL_Flip calls, as in key_schedule.cpp.
//   ZARVELL2_PAD_SHOTS="20:/tmp/title.bmp 140:/tmp/walked.bmp"
// saves the screen as a BMP right after those flips (written under another
// name, then renamed: a file that exists is whole).
//   ZARVELL2_PAD_SEED=7
// makes time() return 7, so that the game seeds its random draws the same way
// in every run.
//   ZARVELL2_PAD_CONTROL=/tmp/pad
// names a file read at every flip: when what it says changes ("start",
// "right+jump", "-"), the pad holds that from then on. A script drives the
// pad with it on the wall clock, as a player would.
//
// The pad: SDL2's virtual joystick under sdl12-compat, a FIFO of Linux
// joystick events named by SDL_JOYSTICK_DEVICE under classic SDL 1.2.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "game_flips.h"

namespace {

const int MAX_STEPS = 64;
const int MAX_SHOTS = 16;

// What a step holds, as bits.
enum { LEFT = 1, RIGHT = 2, UP = 4, DOWN = 8, JUMP = 16, START = 32 };

struct Step
{
    long flip;
    int held;
};

// Plain arrays, no constructors: Start below runs before C++ objects of this
// library would be built, and their construction would then wipe what it read.
struct Shot
{
    long flip;
    char file[512];
};

Step steps[MAX_STEPS];
int numSteps = 0;
int nextStep = 0;
Shot shots[MAX_SHOTS];
int numShots = 0;
long flips = 0;

bool classic = false;
char folder[] = "/tmp/zarvell2-padpreload-XXXXXX";
bool madeFolder = false;
int writer = -1;
void* sdl2 = NULL;
int index = -1;
void* joystick = NULL;

[[noreturn]] void Refuse(const char* what, const char* text)
{
    fprintf(stderr, "pad schedule: %s \"%s\"\n", what, text);
    exit(99);
}

int Control(const char* name, size_t length)
{
    static const struct { const char* name; int bit; } NAMES[] = {
        {"left", LEFT}, {"right", RIGHT}, {"up", UP}, {"down", DOWN}, {"jump", JUMP}, {"start", START},
    };
    for (const auto& n : NAMES)
        if (strlen(n.name) == length && strncmp(n.name, name, length) == 0)
            return n.bit;
    return 0;
}

// The controls of "right+jump" or "-" up to a space or the end, as bits.
int Controls(const char* p)
{
    int held = 0;
    while (*p != ' ' && *p != '\0' && *p != '\n') {
        size_t length = strcspn(p, "+ \n");
        if (!(length == 1 && *p == '-')) {
            int bit = Control(p, length);
            if (bit == 0)
                Refuse("unknown control in", p);
            held |= bit;
        }
        p += length;
        if (*p == '+')
            p++;
    }
    return held;
}

// Reads "flip:..." words; a malformed schedule stops the program, since a run
// with the wrong controls would prove nothing.
void ReadSchedule()
{
    const char* text = getenv("ZARVELL2_PAD");
    for (const char* p = text ? text : ""; *p != '\0';) {
        if (*p == ' ') {
            p++;
            continue;
        }
        char* end = NULL;
        long flip = strtol(p, &end, 10);
        if (end == p || *end != ':' || numSteps == MAX_STEPS)
            Refuse("cannot read", p);
        Step& step = steps[numSteps++];
        step.flip = flip;
        step.held = Controls(end + 1);
        p = end + 1 + strcspn(end + 1, " ");
    }
    const char* list = getenv("ZARVELL2_PAD_SHOTS");
    for (const char* p = list ? list : ""; *p != '\0';) {
        if (*p == ' ') {
            p++;
            continue;
        }
        char* end = NULL;
        long flip = strtol(p, &end, 10);
        if (end == p || *end != ':' || numShots == MAX_SHOTS)
            Refuse("cannot read", p);
        size_t length = strcspn(end + 1, " ");
        if (length == 0 || length >= sizeof shots[0].file)
            Refuse("cannot read", p);
        shots[numShots].flip = flip;
        memcpy(shots[numShots].file, end + 1, length);
        shots[numShots].file[length] = '\0';
        numShots++;
        p = end + 1 + length;
    }
}

void PlugIn()
{
    classic = SDL_Linked_Version()->patch < 50;
    if (classic) {
        // Opening a FIFO to read waits for a writer: this end is open first.
        if (mkdtemp(folder) == NULL)
            Refuse("no scratch folder", folder);
        madeFolder = true;
        const std::string fifo = std::string(folder) + "/js0";
        if (mkfifo(fifo.c_str(), 0600) != 0 || (writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK)) < 0)
            Refuse("no FIFO in", folder);
        setenv("SDL_JOYSTICK_DEVICE", fifo.c_str(), 1);
        return;
    }
    sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
    typedef int (*Attach)(int, int, int, int);
    Attach attach = sdl2 ? (Attach)dlsym(sdl2, "SDL_JoystickAttachVirtual") : NULL;
    // An Xbox-style game controller: 6 axes, 11 buttons, a hat.
    index = attach ? attach(1, 6, 11, 1) : -1;
    if (index < 0)
        Refuse("no virtual joystick from", "libSDL2-2.0.so.0");
    // Headless there is no window in focus, without which SDL2 drops a pad's
    // input; on a desktop the game's window has the focus, as for a player.
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver != NULL && strcmp(driver, "dummy") == 0)
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
}

void Send(int type, int number, int value)
{
    js_event event;
    event.time = 0;
    event.value = (__s16)value;
    event.type = (__u8)type;
    event.number = (__u8)number;
    if (write(writer, &event, sizeof event) != (ssize_t)sizeof event)
        Refuse("the FIFO took no event in", folder);
}

void Axis(int axis, int value)
{
    if (classic) {
        Send(JS_EVENT_AXIS, axis, value);
        return;
    }
    typedef int (*SetAxis)(void*, int, Sint16);
    ((SetAxis)dlsym(sdl2, "SDL_JoystickSetVirtualAxis"))(joystick, axis, (Sint16)value);
}

void Button(int button, bool down)
{
    if (classic) {
        Send(JS_EVENT_BUTTON, button, down);
        return;
    }
    typedef int (*SetButton)(void*, int, Uint8);
    ((SetButton)dlsym(sdl2, "SDL_JoystickSetVirtualButton"))(joystick, button, down);
}

void Hold(int held)
{
    if (!classic && joystick == NULL) {
        // SDL2's own handle, to move the pad's controls; the game has started SDL by its first flip.
        typedef void* (*Open)(int);
        joystick = ((Open)dlsym(sdl2, "SDL_JoystickOpen"))(index);
        if (joystick == NULL)
            Refuse("SDL2 would not open", "the virtual joystick");
    }
    Axis(0, held & LEFT ? -32768 : held & RIGHT ? 32767 : 0);
    Axis(1, held & UP ? -32768 : held & DOWN ? 32767 : 0);
    Button(0, held & JUMP);
    Button(classic ? 1 : 7, held & START);
}

// The control file's say, when it has changed since the last flip.
void FollowControlFile()
{
    static char last[128] = "";
    const char* file = getenv("ZARVELL2_PAD_CONTROL");
    if (file == NULL)
        return;
    FILE* in = fopen(file, "r");
    if (in == NULL)
        return;
    char now[128] = "";
    size_t got = fread(now, 1, sizeof now - 1, in);
    fclose(in);
    now[got] = '\0';
    // A file being written may be empty for a moment: wait for its words.
    if (got == 0 || strcmp(now, last) == 0)
        return;
    strcpy(last, now);
    Hold(Controls(now));
}

void ApplySchedule()
{
    bool changed = false;
    while (nextStep < numSteps && steps[nextStep].flip <= flips) {
        nextStep++;
        changed = true;
    }
    if (changed)
        Hold(steps[nextStep - 1].held);
}

void TakeShots(SDL_Surface* screen)
{
    for (int i = 0; i < numShots; i++) {
        if (shots[i].flip != flips)
            continue;
        const std::string part = std::string(shots[i].file) + ".part";
        if (SDL_SaveBMP(screen, part.c_str()) != 0 || rename(part.c_str(), shots[i].file) != 0)
            Refuse("cannot save", shots[i].file);
    }
}

__attribute__((constructor)) void Start()
{
    ReadSchedule();
    PlugIn();
}

__attribute__((destructor)) void Finish()
{
    if (writer >= 0)
        close(writer);
    if (madeFolder) {
        unlink((std::string(folder) + "/js0").c_str());
        rmdir(folder);
    }
}

}  // namespace

void OnGameFlip(SDL_Surface* screen)
{
    flips++;
    TakeShots(screen);
    ApplySchedule();
    FollowControlFile();
}

extern "C" time_t time(time_t* out)
{
    static time_t (*const real)(time_t*) = (time_t(*)(time_t*))dlsym(RTLD_NEXT, "time");
    const char* seed = getenv("ZARVELL2_PAD_SEED");
    if (seed == NULL)
        return real(out);
    time_t fixed = (time_t)atol(seed);
    if (out != NULL)
        *out = fixed;
    return fixed;
}
