// What the page and the rest of the browser's SDL give the video and sound layers, for testing those natively.
#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "page_stub.h"
#include "websdl/web_browser.h"
#include "websdl/web_sound.h"

PresentedFrame presented;

static char lastError[512];

extern "C" {

void SDL_SetError(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vsnprintf(lastError, sizeof lastError, fmt, args);
    va_end(args);
}

char* SDL_GetError(void)
{
    return lastError;
}

void zvweb_present(const Uint8* rgba, int w, int h)
{
    presented.rgba = rgba;
    presented.w = w;
    presented.h = h;
    presented.count++;
}

void zvweb_show_pointer(int) {}

int zvweb_open_audio(int, int, int, void (*)(void*, Uint8*, int), void*, Uint8*)
{
    return 0;
}

void zvweb_pause_audio(int) {}
}
