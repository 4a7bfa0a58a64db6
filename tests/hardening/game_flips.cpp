// SDL_Flip wrapped for the test preloads: the real flip, then OnGameFlip for the game's own flips only.
#include "game_flips.h"

#include <dlfcn.h>

namespace {

// True when `caller` lies in the library that holds SDL's own SDL_Flip.
bool CalledFromSdl(void* caller, void* real)
{
    Dl_info where, sdl;
    return dladdr(caller, &where) != 0 && dladdr(real, &sdl) != 0 && where.dli_fbase == sdl.dli_fbase;
}

}  // namespace

extern "C" int SDL_Flip(SDL_Surface* screen)
{
    static int (*const real)(SDL_Surface*) = (int (*)(SDL_Surface*))dlsym(RTLD_NEXT, "SDL_Flip");
    int result = real(screen);
    if (!CalledFromSdl(__builtin_return_address(0), (void*)real))
        OnGameFlip(screen);
    return result;
}
