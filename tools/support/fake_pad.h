// A gamepad that tests and benchmarks press by hand, plugged in where the engine looks for one.
#ifndef FAKE_PAD_H
#define FAKE_PAD_H

#include <SDL.h>

#include <string>

// For the life of the object, a pad is plugged in and the engine's pad is
// opened again as at start-up, so that it finds this one; at the end the
// engine's pad is closed and the pad unplugged, leaving nothing behind.
//
// On sdl12-compat it is SDL2's virtual joystick, a game controller of the
// shape asked for; SDL2 is told to read it without a focused window, as under
// the dummy video driver there is none. On classic SDL 1.2 it is a FIFO of
// Linux joystick events named by SDL_JOYSTICK_DEVICE: SDL cannot ask a FIFO
// its shape and takes it for 2 axes and 2 buttons without a hat, and drops
// input beyond those.
class FakePad
{
public:
    FakePad(int axes, int buttons, int hats);
    ~FakePad();
    FakePad(const FakePad&) = delete;
    FakePad& operator=(const FakePad&) = delete;

    // True on classic SDL 1.2 (the FIFO), false on sdl12-compat (SDL2's virtual joystick).
    static bool OnClassicSdl();

    // Empty when the pad is in place; otherwise why it is not.
    const std::string& Error() const { return error; }

    void Axis(int axis, Sint16 value);
    void Button(int button, bool down);
    void Hat(Uint8 directions);  // SDL_HAT_ bits; hat 0
    // Every axis centred, every button up, the hat centred.
    void Release();

private:
    std::string error;
    int axes, buttons, hats;
    // SDL2's virtual joystick
    void* sdl2 = nullptr;
    int index = -1;
    void* joystick = nullptr;
    // the FIFO
    std::string folder;
    int writer = -1;
    std::string oldDevice, oldBackground;
    bool hadDevice = false, hadBackground = false;

    void Send(int type, int number, int value);
    template <typename F>
    F Find(const char* name);
};

#endif
