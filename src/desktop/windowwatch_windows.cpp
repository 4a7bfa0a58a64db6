// The game's window on Windows: shown by the system at once, so nothing watches it, and full screen is the system's own.
#include "desktop/windowwatch.h"

void (*zve_beforeWatchEnds)(void) = NULL;
int zve_showRetryMs = 2000;
int zve_showLimitMs = 8000;

SDL_Surface* zve_SetVideoModeWatched(int width, int height, int bpp, Uint32 flags)
{
    return SDL_SetVideoMode(width, height, bpp, flags);
}

bool zve_FillScreenUnmanaged(int, int, int, int)
{
    return false;
}

bool zve_DesktopPresent()
{
    // A Windows program always runs on a desktop.
    return true;
}
