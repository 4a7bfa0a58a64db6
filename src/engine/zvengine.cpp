// Engine start-up, keyboard poll and object overlap, a thin layer over SDL.
#include "engine/zvengine.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <csignal>
#include <cstring>

#include "desktop/display.h"
#include "desktop/pad.h"
#include "desktop/windowwatch.h"
#include "engine/keys.h"
#include "engine/picture.h"
#include "engine/tools.h"

SDL_Surface* zve_screen = NULL;
Uint32 (*zve_GetTicks)(void) = SDL_GetTicks;
void (*zve_Delay)(Uint32 ms) = SDL_Delay;
const char* zve_iconFile = NULL;
bool (*zve_readKey)(int key, bool live) = NULL;
bool (*zve_readPress)(int key, bool live) = NULL;
bool (*zve_readFocus)(bool live) = NULL;
bool (*zve_escapeLeaves)(void) = NULL;

// A launcher may start the game with standard input, output or error closed.
// The next file opened would then take that descriptor: the X connection, say,
// would become descriptor 2, and the first message written to standard error
// would go into the X socket and freeze the game. Each closed one is opened
// on /dev/null, so that messages are lost but nothing else is written over.
static void OpenStandardStreams()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void zve_PrepareEnvironment()
{
    OpenStandardStreams();
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    // The window's class, which desktops match with the menu entry's
    // StartupWMClass, whatever the program file is called.
    setenv("SDL_VIDEO_X11_WMCLASS", "zarvell2", 0);
}

// True when `fd` is one of the machine's own text consoles (/dev/tty1 ...), not a terminal window or ssh's.
static bool OnTextConsole(int fd)
{
    const char* name = isatty(fd) ? ttyname(fd) : NULL;
    if (name == NULL)
        return false;
    if (strcmp(name, "/dev/console") == 0)
        return true;
    if (strncmp(name, "/dev/tty", 8) != 0 || name[8] == '\0')
        return false;
    for (const char* c = name + 8; *c != '\0'; c++)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

void zve_RefuseWithoutDisplay()
{
#ifndef __EMSCRIPTEN__
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (zve_DesktopPresent() || (driver != NULL && driver[0] != '\0'))
        return;
    for (int fd = 0; fd <= 2; fd++)
        if (OnTextConsole(fd))
            return;
    fputs(ZVE_NO_DISPLAY, stderr);
    exit(1);
#endif
    // The page always has its canvas.
}

void zve_ReleaseFreeMemory()
{
    // glibc keeps what is freed in its heap for reuse. The game frees big
    // blocks of ever different sizes (a level's pictures at each build, the
    // music at each start), which later blocks fit only in part, so without
    // this the heap holds more free memory every round of the game and
    // resident memory climbs by megabytes without end. Giving the whole free
    // pages back after such work keeps it level. It costs a millisecond or
    // two, once a build (behind the card) and once a music start (every 36
    // s); the frames in between allocate nothing.
#ifndef __EMSCRIPTEN__
    malloc_trim(0);
#endif
    // A WebAssembly heap never shrinks: in the browser there is nothing to give back.
}

// The files zve_SetLeftovers named. A signal handler reads them, on any
// thread, while the main thread may be setting them: `leftoverCount` is
// lowered before the paths change and raised after.
static char leftover[ZVE_LEFTOVERS][4096];
static volatile sig_atomic_t leftoverCount = 0;

void zve_RemoveLeftovers()
{
    int count = leftoverCount;
    for (int i = 0; i < count && i < ZVE_LEFTOVERS; i++)
        unlink(leftover[i]);
}

// A signal that ends the game: its files removed first, then the signal's
// own ending, as the system gives it to any program (a shell sees the
// signal, not a status). Async-signal-safe calls only.
static void EndOnSignal(int number)
{
    zve_RemoveLeftovers();
    signal(number, SIG_DFL);
    raise(number);
}

// The signals that end a program by default get EndOnSignal, but for one
// the game was started with ignored (nohup) or one SDL was asked to take.
static void RemoveLeftoversOnSignals()
{
    static const int numbers[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};
    for (int number : numbers) {
        struct sigaction action;
        if (sigaction(number, NULL, &action) != 0 || action.sa_handler != SIG_DFL)
            continue;
        memset(&action, 0, sizeof action);
        action.sa_handler = EndOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, NULL);
    }
}

void zve_SetLeftovers(const char* const* paths, int count)
{
    static bool atExit = false;
    if (!atExit)
        atexit(zve_RemoveLeftovers);
    atExit = true;
    leftoverCount = 0;
    int kept = 0;
    for (int i = 0; i < count && kept < ZVE_LEFTOVERS; i++)
        if (paths[i] != NULL && paths[i][0] != '\0' && strlen(paths[i]) < sizeof leftover[0])
            memcpy(leftover[kept++], paths[i], strlen(paths[i]) + 1);
    leftoverCount = kept;
}

// Xlib calls this when the connection to the X server breaks (the server
// crashed, the session ended). Xlib's own handler calls exit, whose handlers
// shut SDL down, which talks to the dead connection again and loops for ever
// at full speed. Nothing on the display can be saved: say so in one line and
// leave at once, without the shut-down; the system closes the audio device.
static int DisplayLost(void* /*display*/)
{
    static const char MESSAGE[] = "The display went away (the connection to the X server broke). The game ends.\n";
    ssize_t ignored = write(2, MESSAGE, sizeof MESSAGE - 1);
    (void)ignored;
    zve_RemoveLeftovers();
    _exit(1);
}

// SDL loads Xlib itself, and only for its X11 video driver, so the handler is
// set through whatever Xlib SDL has loaded, if any.
static void WatchForLostDisplay()
{
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == NULL)
        return;
    typedef int (*IOErrorHandler)(void*);
    typedef IOErrorHandler (*SetIOErrorHandler)(IOErrorHandler);
    SetIOErrorHandler set = (SetIOErrorHandler)dlsym(xlib, "XSetIOErrorHandler");
    if (set != NULL)
        set(DisplayLost);
    dlclose(xlib);
}

// The line after a start-up failure message: why SDL failed, in its words.
static void PrintSDLReason()
{
    const char* reason = SDL_GetError();
    fprintf(stderr, "SDL says: %s\n", reason != NULL && reason[0] != '\0' ? reason : "(no reason given)");
}

// Classic SDL 1.2 knows nothing of SDL_NO_SIGNAL_HANDLERS: it catches SIGINT
// and SIGTERM and turns them into quit events, which full screen never reads,
// so Control-C and kill could not end the game. Where the environment asks for
// plain signals, give back the default to a signal that SDL took over (one the
// system started us with ignored stays ignored).
static void LeaveSignalsToTheSystem()
{
    const char* setting = getenv("SDL_NO_SIGNAL_HANDLERS");
    if (setting == NULL || strcmp(setting, "1") != 0)
        return;
    static const int numbers[] = {SIGINT, SIGTERM};
    for (int number : numbers) {
        struct sigaction action;
        if (sigaction(number, NULL, &action) == 0 && action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN)
            signal(number, SIG_DFL);
    }
}

// With no display at all (DISPLAY and WAYLAND_DISPLAY unset, as over ssh),
// SDL falls back by itself on a video driver that shows nothing: SDL2's
// off-screen one, or classic SDL 1.2's drawing in text (caca, aalib) with no
// terminal to draw in. The game would then run unseen, with no way to quit.
// Such a driver is only right when asked for by name, as the tests do with "dummy".
static bool ShowsNothingUnasked()
{
    char driver[32];
    if (SDL_VideoDriverName(driver, sizeof driver) == NULL)
        return false;
    bool offScreen = strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0;
    bool inText = strcmp(driver, "caca") == 0 || strcmp(driver, "aalib") == 0;
    if (!offScreen && !(inText && !isatty(STDOUT_FILENO)))
        return false;
    const char* asked = getenv("SDL_VIDEODRIVER");
    if (asked != NULL && strcmp(asked, driver) == 0)
        return false;
    SDL_SetError("no display to show the game on (DISPLAY and WAYLAND_DISPLAY are %s); SDL chose its \"%s\" "
                 "video driver, which shows nothing here",
                 getenv("DISPLAY") == NULL && getenv("WAYLAND_DISPLAY") == NULL ? "not set" : "set but unused",
                 driver);
    return true;
}

// The events the game cares about, noted as SDL queues them: the game reads
// the keyboard as states, so no event is kept in the queue.
static bool quitAsked = false;
static bool focusLost = false;
static bool switchAsked = false;
static int resizedW = 0, resizedH = 0;   // the window's size asked for by the player since last looked at; 0 for none
static bool wentDown[SDLK_LAST];   // a press of the key was queued since it was last asked about
static bool tappedSoFar[SDLK_LAST];   // the key went down since this frame began: it reads as held next frame
static bool tappedThisFrame[SDLK_LAST];   // the key went down during the frame before: it reads as held in this one
static const int KEY_PRESSES = 32;
static int pressed[KEY_PRESSES];   // the keys pressed and not yet taken (zve_NextKeyPressed), oldest first
static int pressedCount = 0;


static void NoteKeyPress(int key)
{
    if (pressedCount < KEY_PRESSES)
        pressed[pressedCount++] = key;
}


static int SDLCALL NoteEvent(const SDL_Event* event)
{
    switch (event->type) {
    case SDL_QUIT:
        quitAsked = true;
        break;
    case SDL_ACTIVEEVENT:
        if (!event->active.gain && (event->active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)))
            focusLost = true;
        break;
    case SDL_KEYDOWN:
        if (event->key.keysym.sym == SDLK_RETURN && (event->key.keysym.mod & KMOD_ALT))
            switchAsked = true;
        else if (event->key.keysym.sym > 0 && event->key.keysym.sym < SDLK_LAST) {
            wentDown[event->key.keysym.sym] = true;
            tappedSoFar[event->key.keysym.sym] = true;
            NoteKeyPress(event->key.keysym.sym);
        }
        break;
    case SDL_VIDEORESIZE:
        resizedW = event->resize.w;
        resizedH = event->resize.h;
        break;
    default:
        break;
    }
    return 0;
}

void zve_Init(int width, int height, int bpp, int windowed, const char* caption)
{
    srand(time(NULL));

    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        fputs(ZVE_INIT_FAILED, stderr);
        PrintSDLReason();
        // The audio device may already be open (main opens it first) and its
        // thread running; left alone, it calls into SDL while exit unloads SDL
        // and the program dies of a segmentation fault. Shut it down first.
        SDL_Quit();
        exit(1);
    }

    if (ShowsNothingUnasked()) {
        fputs(ZVE_INIT_FAILED, stderr);
        PrintSDLReason();
        SDL_Quit();
        exit(1);
    }

    WatchForLostDisplay();
    LeaveSignalsToTheSystem();
    RemoveLeftoversOnSignals();

    SDL_WM_SetCaption(caption, NULL);
    zve_SetIcon(zve_iconFile != NULL ? zve_ReadPicture(zve_iconFile) : NULL);
    atexit(SDL_Quit);

    Uint32 flags = SDL_DOUBLEBUF;
    if (windowed == 0)
        flags |= SDL_FULLSCREEN;
    // Resizable from the start, so that the window manager frames it as such
    // at once (a resize handle changes the frame); the game never answers a
    // resize with a new mode, so the runtime scales its picture instead.
    if (zve_RuntimeScales())
        flags |= SDL_RESIZABLE;
    zve_beforeWatchEnds = zve_RemoveLeftovers;
    zve_screen = zve_SetVideoModeWatched(width, height, bpp, flags);

    if (zve_screen == NULL) {
        fputs(ZVE_VIDEO_FAILED, stderr);
        PrintSDLReason();
        exit(1);
    }
    zve_DisplayOpened(windowed == 0);
    SDL_SetEventFilter(NoteEvent);
    zve_OpenPad();
}

// A switch or a resize the player asked for is made, and told to the game, between two reads of the keys.
static void FollowDisplay()
{
    if (switchAsked) {
        switchAsked = false;
        bool wasFull = zve_FullScreen();
        zve_ToggleFullScreen(zve_screen);
        if (zve_FullScreen() != wasFull && zve_displayChanged != NULL)
            zve_displayChanged();
    }
    if (resizedW > 0) {
        bool newScale = zve_NoteWindowSize(resizedW, resizedH);
        resizedW = resizedH = 0;
        if (newScale && zve_displayChanged != NULL)
            zve_displayChanged();
    }
}

// One key of the keyboard, down now or pressed during the frame before (a
// press too short to be seen as a state). Enter with Alt held is the switch, not Enter.
static bool Down(const Uint8* keys, int key)
{
    if (key <= 0 || key >= SDLK_LAST)
        return false;
    if (key == SDLK_RETURN && (keys[SDLK_LALT] || keys[SDLK_RALT]))
        return false;
    return keys[key] != 0 || tappedThisFrame[key];
}

// What the keyboard says of the key now: for one of the game's inputs (named
// by its default key), of the keys the player has given it.
static bool KeyHeld(int key)
{
    SDL_PumpEvents();
    zve_KeepScreenFilled();
    FollowDisplay();
    if (key < 0 || key >= SDLK_LAST)
        return false;
    const Uint8* keys = SDL_GetKeyState(NULL);
    int input = zve_InputOf(key);
    if (input < 0 || input >= ZVE_BINDABLE_INPUTS)
        return Down(keys, key) || zve_PadHolds(key);
    bool held = false;
    for (int k = 0; k < ZVE_KEYS_PER_INPUT; k++)
        held = held || Down(keys, zve_inputKeys[input][k]);
    return held || zve_PadHolds(key);
}

bool CheckKey(int key)
{
    bool held = KeyHeld(key);
    return zve_readKey != NULL ? zve_readKey(key, held) : held;
}

// Notes whatever is still queued: events put there directly (SDL_PushEvent),
// which pass no filter.
static void NoteQueuedEvents()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0)
        NoteEvent(&event);
}

bool zve_QuitRequested()
{
    NoteQueuedEvents();
    bool asked = quitAsked;
    quitAsked = false;
    return asked;
}

bool zve_KeyWentDown(int key)
{
    NoteQueuedEvents();
    if (key <= 0 || key >= SDLK_LAST)
        return false;
    int input = zve_InputOf(key);
    bool down = false;
    if (input < 0 || input >= ZVE_BINDABLE_INPUTS) {
        down = wentDown[key];
        wentDown[key] = false;
        tappedSoFar[key] = false;
    } else {
        for (int k = 0; k < ZVE_KEYS_PER_INPUT; k++) {
            int bound = zve_inputKeys[input][k];
            if (bound > 0 && bound < SDLK_LAST) {
                down = down || wentDown[bound];
                wentDown[bound] = false;
                // Taken as a press now: not again as a key held in the next frame.
                tappedSoFar[bound] = false;
            }
        }
    }
    return zve_readPress != NULL ? zve_readPress(key, down) : down;
}

bool zve_FocusLost()
{
    NoteQueuedEvents();
    bool lost = focusLost;
    focusLost = false;
    return zve_readFocus != NULL ? zve_readFocus(lost) : lost;
}

bool CollisionObjects(const zve_Object& first, const zve_Object& second)
{
    return Collision(first.GetX(), second.GetX(), first.GetY(), second.GetY(),
                     first.GetWidth(), second.GetWidth(), first.GetHeight(), second.GetHeight());
}

int zve_NextKeyPressed()
{
    NoteQueuedEvents();
    if (pressedCount == 0)
        return 0;
    int key = pressed[0];
    memmove(pressed, pressed + 1, (pressedCount - 1) * sizeof pressed[0]);
    pressedCount--;
    return key;
}

void zve_ForgetKeyPresses()
{
    NoteQueuedEvents();
    pressedCount = 0;
    memset(wentDown, 0, sizeof wentDown);
    memset(tappedSoFar, 0, sizeof tappedSoFar);
    memset(tappedThisFrame, 0, sizeof tappedThisFrame);
}

void zve_NewInputFrame()
{
    NoteQueuedEvents();
    memcpy(tappedThisFrame, tappedSoFar, sizeof tappedThisFrame);
    memset(tappedSoFar, 0, sizeof tappedSoFar);
}

bool zve_LeaveAsked()
{
    NoteQueuedEvents();
    const Uint8* keys = SDL_GetKeyState(NULL);
    bool escape = (keys != NULL && keys[SDLK_ESCAPE]) || tappedSoFar[SDLK_ESCAPE] || tappedThisFrame[SDLK_ESCAPE];
    if (escape && zve_escapeLeaves != NULL && !zve_escapeLeaves())
        escape = false;
    return escape || (quitAsked && !zve_FullScreen());
}
