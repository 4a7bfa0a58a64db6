// The game's place on the desktop: full screen or a window sized to the screen, the switch between them, the pointer and the icon.
#include <dlfcn.h>

#include "desktop/display.h"
#include "desktop/windowwatch.h"

int zve_windowScale = 0;
bool zve_windowScaleKept = false;

static bool fullScreen = false;    // the game has the whole screen now
static bool windowSized = false;   // the window has been given its size on the desktop
static bool fillingScreen = false; // full screen with no window manager: the game keeps the window the screen's size
static Uint32 filledAt = 0;        // when it last gave the window the screen's size
static int shownScale = 0;         // the whole multiple of 640x480 the window was last given or resized to

namespace {

// A rectangle as SDL2 gives one.
struct Sdl2Rect
{
    int x, y, w, h;
};

// What SDL 1.2's interface cannot say or do with a window, reached in SDL2
// under sdl12-compat: the desktop's usable area, the window manager's frame,
// and a window that can be resized (sdl12-compat then scales the picture to
// fit, keeping its shape). Classic SDL 1.2 has none of it.
struct Sdl2Window
{
    void* (*GetWindow)(void);
    int (*GetWindowDisplayIndex)(void* window);
    int (*GetDisplayUsableBounds)(int display, Sdl2Rect* rect);
    int (*GetDisplayBounds)(int display, Sdl2Rect* rect);
    int (*GetWindowBordersSize)(void* window, int* top, int* left, int* bottom, int* right);
    void (*SetWindowResizable)(void* window, int resizable);
    void (*SetWindowMinimumSize)(void* window, int w, int h);
    void (*SetWindowSize)(void* window, int w, int h);
    void (*SetWindowPosition)(void* window, int x, int y);
    void (*GetWindowSize)(void* window, int* w, int* h);
    void (*GetWindowPosition)(void* window, int* x, int* y);
};

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
    function = (Function)dlsym(library, name);
    return function != NULL;
}

// Fills `f` and returns true when the SDL 1.2 running is sdl12-compat, on an SDL2 already loaded.
bool ReachSdl2(Sdl2Window& f)
{
    if (!Find(RTLD_DEFAULT, "SDL12COMPAT_GetWindow", f.GetWindow))
        return false;
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (sdl2 == NULL)
        return false;
    // The handle stays open: sdl12-compat holds the library for the whole run anyway.
    return Find(sdl2, "SDL_GetWindowDisplayIndex", f.GetWindowDisplayIndex)
        && Find(sdl2, "SDL_GetDisplayUsableBounds", f.GetDisplayUsableBounds)
        && Find(sdl2, "SDL_GetDisplayBounds", f.GetDisplayBounds)
        && Find(sdl2, "SDL_GetWindowBordersSize", f.GetWindowBordersSize)
        && Find(sdl2, "SDL_SetWindowResizable", f.SetWindowResizable)
        && Find(sdl2, "SDL_SetWindowMinimumSize", f.SetWindowMinimumSize)
        && Find(sdl2, "SDL_SetWindowSize", f.SetWindowSize)
        && Find(sdl2, "SDL_SetWindowPosition", f.SetWindowPosition)
        && Find(sdl2, "SDL_GetWindowSize", f.GetWindowSize) && Find(sdl2, "SDL_GetWindowPosition", f.GetWindowPosition);
}

// The window's frame from the window manager; none without one.
void Borders(const Sdl2Window& f, void* window, int& top, int& left, int& bottom, int& right)
{
    top = left = bottom = right = 0;
    if (f.GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
}

// Fills `f`, and the game's window and the display it is on, where the
// runtime is sdl12-compat and has a window; false otherwise.
bool ReachWindow(Sdl2Window& f, void*& window, int& display)
{
    if (!ReachSdl2(f))
        return false;
    window = f.GetWindow();
    if (window == NULL)
        return false;
    display = f.GetWindowDisplayIndex(window);
    return display >= 0;
}

// Gives the window its size on the desktop and lets the player resize it.
void SizeWindow()
{
    Sdl2Window f;
    void* window;
    int display;
    Sdl2Rect usable;
    if (!ReachWindow(f, window, display) || f.GetDisplayUsableBounds(display, &usable) != 0)
        return;
    int top, left, bottom, right;
    Borders(f, window, top, left, bottom, right);
    int roomW = usable.w - left - right, roomH = usable.h - top - bottom;
    int w, h;
    zve_WindowSize(roomW, roomH, zve_windowScale, zve_windowScaleKept, w, h);
    shownScale = w / 640 > 0 ? w / 640 : 1;
    f.SetWindowResizable(window, 1);
    f.SetWindowMinimumSize(window, ZVE_SMALLEST_WINDOW_W, ZVE_SMALLEST_WINDOW_H);
    f.SetWindowSize(window, w, h);
    // Centred in the usable area, frame included; a window larger than the
    // room (a scale asked for on the command line) keeps its title bar on the screen.
    int x = usable.x + left + (roomW > w ? (roomW - w) / 2 : 0);
    int y = usable.y + top + (roomH > h ? (roomH - h) / 2 : 0);
    f.SetWindowPosition(window, x, y);
}

// Full screen fills the screen, the picture scaled with its shape kept, with
// or without a window manager. sdl12-compat scales its picture to its
// window; without a window manager nobody gives the full-screen window the
// screen's size, so the game does.
void FillScreen()
{
    Sdl2Window f;
    void* window;
    int display;
    Sdl2Rect bounds;
    if (!ReachWindow(f, window, display) || f.GetDisplayBounds(display, &bounds) != 0)
        return;
    fillingScreen = zve_FillScreenUnmanaged(bounds.x, bounds.y, bounds.w, bounds.h);
}

// The pointer is not drawn while the game has the whole screen.
void ShowPointer()
{
    SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace

void zve_WindowSize(int roomW, int roomH, int scale, bool fit, int& w, int& h)
{
    const int baseW = 640, baseH = 480;
    if (scale > 0 && (!fit || (baseW * scale <= roomW && baseH * scale <= roomH))) {
        w = baseW * scale;
        h = baseH * scale;
        return;
    }
    int whole = roomW / baseW < roomH / baseH ? roomW / baseW : roomH / baseH;
    if (whole >= 1) {
        w = baseW * whole;
        h = baseH * whole;
    } else if (roomW * baseH <= roomH * baseW) {
        w = roomW;
        h = roomW * baseH / baseW;
    } else {
        h = roomH;
        w = roomH * baseW / baseH;
    }
    if (w < ZVE_SMALLEST_WINDOW_W || h < ZVE_SMALLEST_WINDOW_H) {
        w = ZVE_SMALLEST_WINDOW_W;
        h = ZVE_SMALLEST_WINDOW_H;
    }
}

bool zve_RuntimeScales()
{
    Sdl2Window f;
    return ReachSdl2(f);
}

void zve_SetIcon(SDL_Surface* icon)
{
    // Without its icon the window shows the desktop's own: nothing to report.
    if (icon == NULL)
        return;
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 255, 0, 128));
    SDL_WM_SetIcon(icon, NULL);
    SDL_FreeSurface(icon);
}

void zve_DisplayOpened(bool full)
{
    fullScreen = full;
    ShowPointer();
    if (!fullScreen) {
        SizeWindow();
        windowSized = true;
    } else {
        FillScreen();
        filledAt = SDL_GetTicks();
    }
}

bool zve_FullScreen()
{
    return fullScreen;
}

int zve_WindowShownScale()
{
    return shownScale;
}

bool zve_NoteWindowSize(int w, int h)
{
    if (fullScreen || w <= 0 || h <= 0)
        return false;
    int byWidth = (w + 320) / 640, byHeight = (h + 240) / 480;
    int scale = byWidth < byHeight ? byWidth : byHeight;
    if (scale < 1)
        scale = 1;
    if (scale == shownScale)
        return false;
    shownScale = zve_windowScale = scale;
    return true;
}

void zve_ToggleFullScreen(SDL_Surface* screen)
{
    if (screen == NULL || SDL_WM_ToggleFullScreen(screen) == 0)
        return;
    fullScreen = !fullScreen;
    ShowPointer();
    // A game started full screen gets its window's size the first time it shows one.
    if (!fullScreen && !windowSized) {
        SizeWindow();
        windowSized = true;
    }
    fillingScreen = false;
    if (fullScreen) {
        FillScreen();
        filledAt = SDL_GetTicks();
    }
}

void zve_KeepScreenFilled()
{
    // SDL may place a new window after the game has filled the screen with
    // it (on a busy machine it centres it only then), and its own idea of
    // the window does not always follow. So for a while after each fill, a
    // few times a second, the game looks at where the X server has it.
    static Uint32 lastLook = 0;
    Uint32 now = SDL_GetTicks();
    if (!fillingScreen || !fullScreen || now - filledAt > 10000 || now - lastLook < 250)
        return;
    lastLook = now;
    FillScreen();
}
