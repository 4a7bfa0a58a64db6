// The gamepad, read by polling and answered as the keyboard keys it stands for.
#include "desktop/pad.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

static bool started = false;         // this module started the joystick subsystem
static SDL_Joystick* pad = NULL;     // the open pad, or none
static int jumpButton = ZVE_PAD_JUMP;
static int startButton = ZVE_PAD_START;
static int chosenJump = -1;          // the player's own buttons (zve_SetPadButtons); -1: the layout's
static int chosenStart = -1;
static bool controller = false;      // buttons in the game-controller order, the directional pad among them

// The directional pad's buttons in the game-controller order (up, down, left,
// right), where sdl12-compat presents no hat.
static const int CONTROLLER_UP = 11;
static const int CONTROLLER_DOWN = 12;
static const int CONTROLLER_LEFT = 13;
static const int CONTROLLER_RIGHT = 14;

// sdl12-compat can present every pad as an SDL2 game controller, with the
// buttons in that fixed order and the directional pad as four buttons instead
// of a hat. It does so when SDL12COMPAT_USE_GAME_CONTROLLERS reads as a
// non-zero number, and only sdl12-compat (1.2.50 on) knows the setting.
static bool PresentedAsController()
{
    const SDL_version* linked = SDL_Linked_Version();
    if (linked->major != 1 || linked->minor != 2 || linked->patch < 50)
        return false;
    const char* setting = getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    return setting != NULL && atoi(setting) != 0;
}

// ZARVELL2_PAD_BUTTONS="jump,start": the player's own two buttons, for a pad
// laid out otherwise (a PlayStation pad's start is button 9). A setting that
// is not two numbers from 0 to 255 is reported and left aside.
static void ReadButtonSetting()
{
    const char* setting = getenv("ZARVELL2_PAD_BUTTONS");
    if (setting == NULL)
        return;
    int jump = -1, start = -1, length = 0;
    if (sscanf(setting, "%3d,%3d%n", &jump, &start, &length) == 2 && setting[length] == '\0' && jump >= 0 &&
        jump <= 255 && start >= 0 && start <= 255) {
        jumpButton = jump;
        startButton = start;
        return;
    }
    fprintf(stderr, "ZARVELL2_PAD_BUTTONS=\"%s\" is left aside: it takes two button numbers, jump then start, "
                    "such as \"0,7\".\n", setting);
}

void zve_OpenPad()
{
    if (started)
        return;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return;
    started = true;
    // Polled, never queued: the game reads keys as states, and a pad's events
    // would only fill the queue that full screen never empties.
    SDL_JoystickEventState(SDL_IGNORE);
    if (SDL_NumJoysticks() > 0)
        pad = SDL_JoystickOpen(0);
    if (pad == NULL) {
        zve_ClosePad();
        return;
    }
    controller = PresentedAsController();
    jumpButton = ZVE_PAD_JUMP;
    startButton = controller ? ZVE_PAD_CONTROLLER_START : ZVE_PAD_START;
    if (chosenJump >= 0)
        jumpButton = chosenJump;
    if (chosenStart >= 0)
        startButton = chosenStart;
    ReadButtonSetting();
}

void zve_ClosePad()
{
    if (pad != NULL)
        SDL_JoystickClose(pad);
    pad = NULL;
    if (started)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    started = false;
}

static bool Button(int button)
{
    return button < SDL_JoystickNumButtons(pad) && SDL_JoystickGetButton(pad, button) != 0;
}

// The stick along `axis` pushed past the dead zone towards `sign` (-1 or 1).
static bool Stick(int axis, int sign)
{
    if (axis >= SDL_JoystickNumAxes(pad))
        return false;
    return sign * SDL_JoystickGetAxis(pad, axis) > ZVE_PAD_DEAD_ZONE;
}

// The directional pad held towards `hat` (an SDL_HAT_ direction), as a hat or
// as the game controller's button for that direction.
static bool Direction(Uint8 hat, int controllerButton)
{
    if (controller)
        return Button(controllerButton);
    return SDL_JoystickNumHats(pad) > 0 && (SDL_JoystickGetHat(pad, 0) & hat) != 0;
}

bool zve_PadHolds(int key)
{
    if (pad == NULL)
        return false;
    switch (key) {
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_RETURN:
    case SDLK_p:
        break;
    default:
        return false;
    }
    SDL_JoystickUpdate();
    switch (key) {
    case SDLK_LEFT: return Direction(SDL_HAT_LEFT, CONTROLLER_LEFT) || Stick(0, -1);
    case SDLK_RIGHT: return Direction(SDL_HAT_RIGHT, CONTROLLER_RIGHT) || Stick(0, 1);
    case SDLK_UP: return Direction(SDL_HAT_UP, CONTROLLER_UP) || Stick(1, -1) || Button(jumpButton);
    case SDLK_DOWN: return Direction(SDL_HAT_DOWN, CONTROLLER_DOWN) || Stick(1, 1);
    default: return Button(startButton);
    }
}

void zve_SetPadButtons(int jump, int start)
{
    chosenJump = jump;
    chosenStart = start;
    if (jump >= 0)
        jumpButton = jump;
    if (start >= 0)
        startButton = start;
    if (jump < 0 || start < 0) {
        bool asController = pad != NULL && controller;
        if (jump < 0)
            jumpButton = ZVE_PAD_JUMP;
        if (start < 0)
            startButton = asController ? ZVE_PAD_CONTROLLER_START : ZVE_PAD_START;
    }
}

void zve_PadButtons(int& jump, int& start)
{
    jump = jumpButton;
    start = startButton;
}

bool zve_PadOpen()
{
    return pad != NULL;
}

int zve_PadButtonHeld()
{
    if (pad == NULL)
        return -1;
    SDL_JoystickUpdate();
    int buttons = SDL_JoystickNumButtons(pad);
    for (int b = 0; b < buttons; b++) {
        // The directional pad's buttons of a game controller are directions, not buttons to give.
        if (controller && b >= CONTROLLER_UP && b <= CONTROLLER_RIGHT)
            continue;
        if (SDL_JoystickGetButton(pad, b) != 0)
            return b;
    }
    return -1;
}

bool zve_PadPoints(int key)
{
    if (pad == NULL)
        return false;
    SDL_JoystickUpdate();
    switch (key) {
    case SDLK_LEFT: return Direction(SDL_HAT_LEFT, CONTROLLER_LEFT) || Stick(0, -1);
    case SDLK_RIGHT: return Direction(SDL_HAT_RIGHT, CONTROLLER_RIGHT) || Stick(0, 1);
    case SDLK_UP: return Direction(SDL_HAT_UP, CONTROLLER_UP) || Stick(1, -1);
    case SDLK_DOWN: return Direction(SDL_HAT_DOWN, CONTROLLER_DOWN) || Stick(1, 1);
    default: return false;
    }
}
