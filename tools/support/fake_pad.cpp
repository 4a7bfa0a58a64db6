// The fake pad: SDL2's virtual joystick under sdl12-compat, a FIFO of joystick events under classic SDL 1.2.
#include "fake_pad.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "desktop/pad.h"

namespace {

// SDL2's joystick type for a game controller (SDL_JOYSTICK_TYPE_GAMECONTROLLER):
// sdl12-compat lists it whether or not it presents pads as game controllers.
const int SDL2_GAME_CONTROLLER = 1;

// Sets `name` for the life of a pad, keeping what it held.
void Remember(const char* name, bool& had, std::string& old)
{
    const char* value = getenv(name);
    had = value != NULL;
    old = had ? value : "";
}

void Restore(const char* name, bool had, const std::string& old)
{
    if (had)
        setenv(name, old.c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

bool FakePad::OnClassicSdl()
{
    // Classic SDL 1.2 ends at 1.2.15; sdl12-compat counts on from 1.2.50.
    return SDL_Linked_Version()->patch < 50;
}

template <typename F>
F FakePad::Find(const char* name)
{
    F found = (F)dlsym(sdl2, name);
    if (found == NULL && error.empty())
        error = std::string("SDL2 has no ") + name;
    return found;
}

FakePad::FakePad(int axes, int buttons, int hats) : axes(axes), buttons(buttons), hats(hats)
{
    zve_ClosePad();
    Remember("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", hadBackground, oldBackground);
    Remember("SDL_JOYSTICK_DEVICE", hadDevice, oldDevice);
    if (OnClassicSdl()) {
        char pattern[] = "/tmp/zarvell2-pad-XXXXXX";
        if (mkdtemp(pattern) == NULL) {
            error = "no scratch folder";
            return;
        }
        folder = pattern;
        const std::string fifo = folder + "/js0";
        // Opening a FIFO to read waits for a writer: the writer's end is open
        // before SDL opens the other, and stays open while SDL reads.
        if (mkfifo(fifo.c_str(), 0600) != 0 || (writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK)) < 0) {
            error = "no FIFO";
            return;
        }
        setenv("SDL_JOYSTICK_DEVICE", fifo.c_str(), 1);
    } else {
        // Attached before the joystick subsystem starts, as a pad plugged in before the game.
        sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
        if (sdl2 == NULL) {
            error = "no SDL2 under sdl12-compat";
            return;
        }
        auto attach = Find<int (*)(int, int, int, int)>("SDL_JoystickAttachVirtual");
        if (attach == NULL)
            return;
        index = attach(SDL2_GAME_CONTROLLER, axes, buttons, hats);
        if (index < 0) {
            error = "SDL2 would not attach a virtual joystick";
            return;
        }
        // With no window in focus (the dummy video driver has none) SDL2 drops a pad's input.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    }
    zve_OpenPad();
    if (!OnClassicSdl()) {
        // A handle of SDL2's own, to move the virtual pad's controls.
        auto open = Find<void* (*)(int)>("SDL_JoystickOpen");
        joystick = open != NULL ? open(index) : NULL;
        if (joystick == NULL && error.empty())
            error = "SDL2 would not open the virtual joystick";
    }
}

FakePad::~FakePad()
{
    if (joystick != NULL)
        Find<void (*)(void*)>("SDL_JoystickClose")(joystick);
    zve_ClosePad();
    if (index >= 0) {
        // Stopping SDL2's joystick subsystem has taken the virtual pad away
        // already; where it has not, it goes here.
        auto detach = Find<int (*)(int)>("SDL_JoystickDetachVirtual");
        auto isVirtual = Find<int (*)(int)>("SDL_JoystickIsVirtual");
        auto count = Find<int (*)(void)>("SDL_NumJoysticks");
        if (detach != NULL && isVirtual != NULL && count != NULL && index < count() && isVirtual(index))
            detach(index);
    }
    if (sdl2 != NULL)
        dlclose(sdl2);
    if (writer >= 0)
        close(writer);
    if (!folder.empty()) {
        unlink((folder + "/js0").c_str());
        rmdir(folder.c_str());
    }
    Restore("SDL_JOYSTICK_DEVICE", hadDevice, oldDevice);
    Restore("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", hadBackground, oldBackground);
}

void FakePad::Send(int type, int number, int value)
{
    js_event event;
    event.time = SDL_GetTicks();
    event.value = (__s16)value;
    event.type = (__u8)type;
    event.number = (__u8)number;
    ssize_t written = write(writer, &event, sizeof event);
    if (written != (ssize_t)sizeof event && error.empty())
        error = "the FIFO took no event";
}

void FakePad::Axis(int axis, Sint16 value)
{
    if (writer >= 0)
        Send(JS_EVENT_AXIS, axis, value);
    else if (joystick != NULL)
        Find<int (*)(void*, int, Sint16)>("SDL_JoystickSetVirtualAxis")(joystick, axis, value);
}

void FakePad::Button(int button, bool down)
{
    if (writer >= 0)
        Send(JS_EVENT_BUTTON, button, down ? 1 : 0);
    else if (joystick != NULL)
        Find<int (*)(void*, int, Uint8)>("SDL_JoystickSetVirtualButton")(joystick, button, down ? 1 : 0);
}

void FakePad::Hat(Uint8 directions)
{
    // Linux joystick events carry no hats: a FIFO has none.
    if (joystick != NULL)
        Find<int (*)(void*, int, Uint8)>("SDL_JoystickSetVirtualHat")(joystick, 0, directions);
}

void FakePad::Release()
{
    for (int a = 0; a < axes; a++)
        Axis(a, 0);
    for (int b = 0; b < buttons; b++)
        Button(b, false);
    if (hats > 0)
        Hat(SDL_HAT_CENTERED);
}
