// The browser's SDL 1.2 start-up, errors, clock, keyboard and events, and the C library's rand as on the desktop.
#include <SDL.h>
#include <emscripten.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "websdl/web_browser.h"

namespace {

char lastError[256];
Uint8 keyState[SDLK_LAST];
bool listening = false;

// The events the page has sent, once SDL's filter has let them through.
const int QUEUE_ROOM = 128;
SDL_Event queue[QUEUE_ROOM];
int queued = 0;
SDL_EventFilter filter = NULL;

// The modifier keys held now, as SDL 1.2 reports them with a key event.
SDLMod Modifiers()
{
    static const struct { SDLKey key; int mod; } MODIFIERS[] = {
        {SDLK_LSHIFT, KMOD_LSHIFT}, {SDLK_RSHIFT, KMOD_RSHIFT}, {SDLK_LCTRL, KMOD_LCTRL},
        {SDLK_RCTRL, KMOD_RCTRL},   {SDLK_LALT, KMOD_LALT},     {SDLK_RALT, KMOD_RALT},
    };
    int mod = 0;
    for (const auto& m : MODIFIERS)
        if (keyState[m.key])
            mod |= m.mod;
    return (SDLMod)mod;
}

}  // namespace

int SDL_Init(Uint32 /*flags*/)
{
    if (!listening) {
        zvweb_listen();
        listening = true;
    }
    return 0;
}

int SDL_InitSubSystem(Uint32 flags)
{
    return SDL_Init(flags);
}

void SDL_Quit(void)
{
}

void SDL_QuitSubSystem(Uint32 /*flags*/)
{
}

const SDL_version* SDL_Linked_Version(void)
{
    static const SDL_version version = {SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL};
    return &version;
}

// One pad: whichever the browser lists first, read through the Gamepad API
// in the desktop's layout (see zvweb_read_pad). It is "there" whenever the
// browser can have pads, so that one connected after the page opened, which
// browsers list only once a button is pressed, is read like one present from
// the start; with none connected it answers as a pad at rest.
const int PAD_BUTTONS = 11;
const int PAD_AXES = 4;
// SDL's own name for what its header leaves opaque.
struct _SDL_Joystick {
    Uint8 buttons[PAD_BUTTONS];
    Sint16 axes[PAD_AXES];
    Uint8 hat;
};

namespace {

SDL_Joystick thePad;
bool padOpen = false;

}  // namespace

int SDL_NumJoysticks(void)
{
    return zvweb_has_pads() ? 1 : 0;
}

SDL_Joystick* SDL_JoystickOpen(int index)
{
    if (index != 0 || !zvweb_has_pads()) {
        SDL_SetError("no pad %d in this browser", index);
        return NULL;
    }
    memset(&thePad, 0, sizeof thePad);
    padOpen = true;
    return &thePad;
}

void SDL_JoystickClose(SDL_Joystick* /*joystick*/)
{
    padOpen = false;
}

int SDL_JoystickEventState(int state)
{
    return state == SDL_QUERY ? SDL_IGNORE : state;
}

void SDL_JoystickUpdate(void)
{
    if (padOpen)
        zvweb_read_pad(thePad.buttons, thePad.axes, &thePad.hat);
}

int SDL_JoystickNumAxes(SDL_Joystick* joystick)
{
    return joystick != NULL ? PAD_AXES : 0;
}

int SDL_JoystickNumButtons(SDL_Joystick* joystick)
{
    return joystick != NULL ? PAD_BUTTONS : 0;
}

int SDL_JoystickNumHats(SDL_Joystick* joystick)
{
    return joystick != NULL ? 1 : 0;
}

Sint16 SDL_JoystickGetAxis(SDL_Joystick* joystick, int axis)
{
    return joystick != NULL && axis >= 0 && axis < PAD_AXES ? joystick->axes[axis] : 0;
}

Uint8 SDL_JoystickGetButton(SDL_Joystick* joystick, int button)
{
    return joystick != NULL && button >= 0 && button < PAD_BUTTONS ? joystick->buttons[button] : 0;
}

Uint8 SDL_JoystickGetHat(SDL_Joystick* joystick, int hat)
{
    return joystick != NULL && hat == 0 ? joystick->hat : 0;
}

char* SDL_GetError(void)
{
    return lastError;
}

void SDL_SetError(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vsnprintf(lastError, sizeof lastError, fmt, args);
    va_end(args);
}

Uint32 SDL_GetTicks(void)
{
    return (Uint32)(Uint64)zvweb_now();
}

void SDL_Delay(Uint32 ms)
{
    zvweb_sleep((int)ms);
}

Uint8* SDL_GetKeyState(int* numkeys)
{
    if (numkeys != NULL)
        *numkeys = SDLK_LAST;
    return keyState;
}

// Takes what the page has sent since the last call: key presses and releases
// change the key state, and each event goes through the filter into the queue.
void SDL_PumpEvents(void)
{
    int kind, code;
    while (zvweb_next_event(&kind, &code)) {
        SDL_Event event;
        memset(&event, 0, sizeof event);
        if (kind == ZVWEB_KEY_UP || kind == ZVWEB_KEY_DOWN) {
            if (code <= 0 || code >= SDLK_LAST)
                continue;
            bool down = kind == ZVWEB_KEY_DOWN;
            keyState[code] = down;
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = (SDLKey)code;
            event.key.keysym.mod = Modifiers();
        } else {
            event.type = SDL_ACTIVEEVENT;
            event.active.gain = kind == ZVWEB_GAINED;
            event.active.state = (Uint8)code;
        }
        if (filter != NULL && filter(&event) == 0)
            continue;
        if (queued < QUEUE_ROOM)
            queue[queued++] = event;
    }
}

int SDL_PeepEvents(SDL_Event* events, int numevents, SDL_eventaction action, Uint32 mask)
{
    if (action == SDL_ADDEVENT) {
        int added = 0;
        for (; added < numevents && queued < QUEUE_ROOM; added++)
            queue[queued++] = events[added];
        return added;
    }
    int found = 0;
    for (int i = 0; i < queued && found < numevents;) {
        if ((SDL_EVENTMASK(queue[i].type) & mask) == 0) {
            i++;
            continue;
        }
        if (events != NULL)
            events[found] = queue[i];
        found++;
        if (action == SDL_GETEVENT) {
            memmove(&queue[i], &queue[i + 1], (queued - i - 1) * sizeof(SDL_Event));
            queued--;
        } else {
            i++;
        }
    }
    return found;
}

void SDL_SetEventFilter(SDL_EventFilter newFilter)
{
    filter = newFilter;
}

SDL_EventFilter SDL_GetEventFilter(void)
{
    return filter;
}

char* SDL_VideoDriverName(char* namebuf, int maxlen)
{
    if (namebuf == NULL || maxlen <= 0)
        return NULL;
    strncpy(namebuf, "webcanvas", maxlen - 1);
    namebuf[maxlen - 1] = '\0';
    return namebuf;
}

// A page has no libraries to load: what the desktop game looks for in the
// system's (Xlib, SDL2 under sdl12-compat) is not there. Emscripten's own
// dlopen would end the program instead of answering.
extern "C" void* dlopen(const char* /*file*/, int /*mode*/)
{
    return NULL;
}

extern "C" void* dlsym(void* /*handle*/, const char* /*name*/)
{
    return NULL;
}

extern "C" int dlclose(void* /*handle*/)
{
    return 0;
}

// ---- rand and srand as glibc has them ----
//
// The shellers' speeds are drawn with rand. The browser's C library draws
// other numbers for the same seed, so a run recorded on the desktop would
// not replay here. This is glibc's generator: an additive feedback register
// of 34 words, started from the seed by a multiplicative one.

namespace {

const int DEGREE = 31, SEPARATION = 3;
Sint32 table[DEGREE];
int front = SEPARATION, rear = 0;

void Seed(unsigned seed)
{
    if (seed == 0)
        seed = 1;
    table[0] = (Sint32)seed;
    Sint32 word = (Sint32)seed;
    for (int i = 1; i < DEGREE; i++) {
        // 16807 * word % 2147483647, without overflow (Schrage's method).
        Sint32 hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        table[i] = word;
    }
    front = SEPARATION;
    rear = 0;
    for (int i = 0; i < 10 * DEGREE; i++)
        rand();
}

bool seeded = false;

}  // namespace

extern "C" void srand(unsigned seed)
{
    Seed(seed);
    seeded = true;
}

extern "C" int rand(void)
{
    if (!seeded) {
        seeded = true;
        Seed(1);
    }
    Uint32 sum = (Uint32)table[front] + (Uint32)table[rear];
    table[front] = (Sint32)sum;
    if (++front >= DEGREE)
        front = 0;
    if (++rear >= DEGREE)
        rear = 0;
    return (int)(sum >> 1);
}
