// What a start of the music adds to its frame: frames of level play through the main loop, with and without a start.
//
// Run from the repository's root folder, where the game finds data/:
//   build/bench/music_frame [pairs]
// Each pair is an ordinary frame and then a frame that starts the music, both
// whole MainLoop frames of level one (the sky, the sprites, the flip) on a
// clock whose waits take no time. It prints the median of each kind and the
// difference. For instructions rather than seconds, run it under
//   valgrind --tool=callgrind build/bench/music_frame 20
// and read the inclusive counts of OrdinaryFrame() and MusicStartFrame().
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/zvengine.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "headless.h"
#include "keyscript.h"
#include "levels/levels.h"

namespace {

Uint32 now = 100000;

Uint32 Ticks()
{
    return now;
}

void Wait(Uint32 ms)
{
    now += ms;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The music was last started a second ago: not due.
__attribute__((noinline)) void OrdinaryFrame()
{
    musicTicks = now - 1000;
    MainLoop();
}

// The last start lies more than 36 s back: this frame starts the music. Both
// slots are finished first, so the start takes one and frees its old buffer,
// as a start every 36 s does in the game.
__attribute__((noinline)) void MusicStartFrame()
{
    for (SoundSlot& slot : sounds)
        slot.position = slot.length;
    musicTicks = now - 40000;
    MainLoop();
}

double Timed(void (*frame)())
{
    auto t = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv)
{
    int pairs = argc > 1 ? atoi(argv[1]) : 200;
    if (pairs < 1) {
        fprintf(stderr, "usage: %s [pairs >= 1]\n", argv[0]);
        return 2;
    }
    StartHeadless("Zarvell 2");
    OpenAudio();
    SDL_PauseAudio(1);  // no callback: the slots are emptied by hand
    zve_GetTicks = Ticks;
    zve_Delay = Wait;

    srand(1);
    level = 1;
    LoadLevel(level);
    mode = MODE_LEVEL;
    playMusic = true;
    HoldKeys(HOLD_C);  // standing, and the shellers harmless: no restart in between

    MusicStartFrame();  // the first start takes an empty slot; later ones free a buffer
    std::vector<double> ordinary, music;
    for (int i = 0; i < pairs; i++) {
        ordinary.push_back(Timed(OrdinaryFrame));
        music.push_back(Timed(MusicStartFrame));
    }
    if (mode != MODE_LEVEL) {
        fprintf(stderr, "level play did not go on\n");
        return 1;
    }
    double a = Median(ordinary), b = Median(music);
    printf("frames: %d of each\nordinary frame, median ms:      %.3f\nmusic-start frame, median ms:   %.3f\n"
           "added by the start, ms:         %.3f\n", pairs, a, b, b - a);
    return 0;
}
