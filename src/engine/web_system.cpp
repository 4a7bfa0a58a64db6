// The browser's SDL 1.2 start-up, errors, clock, keyboard and events, and the C library's rand as on the desktop.
#include <SDL.h>
#include <emscripten.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/web_browser.h"

namespace {

char lastError[256];
Uint8 keyState[SDLK_LAST];
bool listening = false;

}  // namespace

int SDL_Init(Uint32 /*flags*/)
{
    if (!listening) {
        zvweb_listen_keys(keyState, SDLK_LAST);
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

void SDL_PumpEvents(void)
{
    // The page writes key presses into the key state as they come.
}

int SDL_PeepEvents(SDL_Event* /*events*/, int /*numevents*/, SDL_eventaction /*action*/, Uint32 /*mask*/)
{
    // A page has no window to close: no event ever waits.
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
