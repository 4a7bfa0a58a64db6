// Test helper that asks the SDL 1.2 it runs on what it does, where classic SDL
// 1.2 and sdl12-compat differ (tests/support/runtime.h).
//
// runtime_probe audio: opens the audio device the way the game does and plays
//   it a marker, MARKER_FRAMES frames of a loud constant in the game's format,
//   then a second of silence, and exits once all of it has been mixed. With
//   the disk driver, the marker's length in the capture tells the rate the
//   device runs at, and stderr holds what the driver says of itself.
// runtime_probe screen: exits 0 when SDL gives the game's full screen of
//   640x480 at 24 bits per pixel on the display of the environment, else 1.
#include <cstdlib>
#include <cstring>

#include "game/zarvell2.h"
#include "globals.h"
#include "runtime.h"

namespace {

int Audio()
{
    OpenAudio();

    const Uint32 frameBytes = SOUND_CHANNELS * 2;  // 16-bit samples
    const Uint32 length = (MARKER_FRAMES + SOUND_FREQUENCY) * frameBytes;
    Uint8* samples = (Uint8*)calloc(length, 1);
    for (Uint32 f = 0; f < (Uint32)MARKER_FRAMES; f++) {
        for (int c = 0; c < SOUND_CHANNELS; c++)
            memcpy(samples + f * frameBytes + 2 * c, &MARKER_LEVEL, 2);
    }
    SDL_LockAudio();
    sounds[0].buffer = samples;
    sounds[0].position = 0;
    sounds[0].length = length;
    SDL_UnlockAudio();

    // The second of silence carries the marker through the device's buffers.
    for (int waited = 0; waited < 20000; waited += 5) {
        SDL_LockAudio();
        bool mixed = sounds[0].position == sounds[0].length;
        SDL_UnlockAudio();
        if (mixed)
            break;
        SDL_Delay(5);
    }
    SDL_CloseAudio();
    return 0;
}

int Screen()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    bool opened = SDL_SetVideoMode(640, 480, 24, SDL_DOUBLEBUF | SDL_FULLSCREEN) != NULL;
    SDL_Quit();
    return opened ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "audio") == 0)
        return Audio();
    if (argc == 2 && strcmp(argv[1], "screen") == 0)
        return Screen();
    return 2;
}
