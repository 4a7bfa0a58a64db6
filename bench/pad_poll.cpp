// Figures for the keyboard poll with and without a gamepad: what CheckKey costs a call, headless.
//
//   build/bench/pad_poll [calls]
// A frame of level play makes about ten calls (seven keys, Escape, one per
// sheller touched); each call with a pad open also reads the pad afresh.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/zvengine.h"
#include "fake_pad.h"
#include "headless.h"

namespace {

// Nanoseconds a call, over `calls` calls of CheckKey on the keys a frame reads.
double CallCost(int calls)
{
    static const int KEYS[] = {SDLK_RIGHT, SDLK_LEFT, SDLK_UP, SDLK_p, SDLK_m, SDLK_DOWN, SDLK_c, SDLK_ESCAPE};
    const int count = sizeof KEYS / sizeof KEYS[0];
    int held = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; i++)
        held += CheckKey(KEYS[i % count]);
    auto end = std::chrono::steady_clock::now();
    if (held != 0)
        printf("(keys read as held: %d)\n", held);
    return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}

}  // namespace

int main(int argc, char** argv)
{
    int calls = argc > 1 ? atoi(argv[1]) : 200000;
    if (calls < 1) {
        fprintf(stderr, "usage: %s [calls >= 1]\n", argv[0]);
        return 2;
    }
    StartHeadless("Zarvell 2");
    printf("CheckKey, %d calls\n", calls);
    printf("  no pad:        %7.0f ns a call\n", CallCost(calls));
    {
        FakePad pad(6, 11, 1);
        if (!pad.Error().empty()) {
            fprintf(stderr, "no pad: %s\n", pad.Error().c_str());
            return 1;
        }
        printf("  a pad open:    %7.0f ns a call (%s)\n", CallCost(calls),
               FakePad::OnClassicSdl() ? "classic SDL 1.2, a FIFO" : "sdl12-compat, SDL2's virtual joystick");
    }
    return 0;
}
