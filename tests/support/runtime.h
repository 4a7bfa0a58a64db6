// What the SDL 1.2 the tests run on does where the runtimes differ: classic
// SDL 1.2.15 and sdl12-compat. Tests ask these rather than assume either.
#ifndef RUNTIME_H
#define RUNTIME_H

#include <string>
#include <vector>

// The marker that runtime_probe plays: one second at the game's rate of
// 22050 Hz, at this level.
const int MARKER_FRAMES = 22050;
const short MARKER_LEVEL = 16000;

// The rate, in Hz, at which the audio device runs when the game opens it
// (measured through the disk driver by runtime_probe), and the lines the disk
// driver writes to stderr when it opens.
struct AudioRuntime
{
    int deviceRate;                       // 0 when it could not be measured
    std::vector<std::string> diskNotice;  // each line as the driver writes it
};

// Asked once per test program, of the SDL this process runs on.
const AudioRuntime& AskAudioRuntime();

// True when this SDL refuses to convert a sound of `channels` channels to the
// game's stereo (SDL_BuildAudioCVT fails); some runtimes accept more than others.
bool RuntimeRefusesChannels(int channels);

// True when this SDL's WAV reader takes the file: some give up on a data
// chunk cut short, others read what there is.
bool RuntimeReadsWav(const std::string& file);

// True when this SDL gives the game's full screen, 640x480 at 24 bits per
// pixel, on X display `display`: classic SDL 1.2 emulates 24 bits on a display
// of 256 colours, sdl12-compat refuses.
bool RuntimeOpensScreen(const std::string& display);

#endif
