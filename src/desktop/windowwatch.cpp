// The game's window on X beside SDL: a window the window manager never shows must not hang the game, and full screen fills the screen without one.
#include "desktop/windowwatch.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#endif

#include "desktop/display.h"

#include <cstdlib>

void (*zve_beforeWatchEnds)(void) = NULL;

bool zve_DesktopPresent()
{
    const char* const named[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    for (const char* name : named) {
        const char* value = getenv(name);
        if (value != NULL && value[0] != '\0')
            return true;
    }
    return false;
}

#ifdef __EMSCRIPTEN__

// The page shows its canvas at once: nothing to watch, and no window manager.
SDL_Surface* zve_SetVideoModeWatched(int width, int height, int bpp, Uint32 flags)
{
    return SDL_SetVideoMode(width, height, bpp, flags);
}

bool zve_FillScreenUnmanaged(int, int, int, int)
{
    return false;
}

#else

int zve_showRetryMs = 2000;
int zve_showLimitMs = 8000;

namespace {

// Both SDL 1.2 runtimes map their window and then wait, with no time limit,
// for the X server to say that it is mapped. A window manager that is
// starting at that very moment (a game in a session's autostart, a window
// manager being restarted) can take the map request over and lose it: the
// window stays unmapped and SDL waits for ever. The watch runs beside the
// mode set: every zve_showRetryMs it asks for the game's unmapped windows to
// be mapped again, which the window manager, ready by then, honours; SDL's
// wait then ends by itself. Should the game's windows stay the same and none
// of them be shown for zve_showLimitMs while SDL sleeps, the game ends with
// its start-up failure message.
//
// The watch talks to the X server over a connection of its own, through
// xcb: its errors come back as values, where Xlib's would go to a handler
// that the whole process shares with SDL.
struct Xcb
{
    xcb_connection_t* (*connect)(const char*, int*);
    void (*disconnect)(xcb_connection_t*);
    int (*connection_has_error)(xcb_connection_t*);
    const xcb_setup_t* (*get_setup)(xcb_connection_t*);
    xcb_screen_iterator_t (*setup_roots_iterator)(const xcb_setup_t*);
    xcb_query_tree_cookie_t (*query_tree)(xcb_connection_t*, xcb_window_t);
    xcb_query_tree_reply_t* (*query_tree_reply)(xcb_connection_t*, xcb_query_tree_cookie_t, xcb_generic_error_t**);
    xcb_window_t* (*query_tree_children)(const xcb_query_tree_reply_t*);
    int (*query_tree_children_length)(const xcb_query_tree_reply_t*);
    xcb_get_window_attributes_cookie_t (*get_window_attributes)(xcb_connection_t*, xcb_window_t);
    xcb_get_window_attributes_reply_t* (*get_window_attributes_reply)(xcb_connection_t*,
                                                                      xcb_get_window_attributes_cookie_t,
                                                                      xcb_generic_error_t**);
    xcb_intern_atom_cookie_t (*intern_atom)(xcb_connection_t*, uint8_t, uint16_t, const char*);
    xcb_intern_atom_reply_t* (*intern_atom_reply)(xcb_connection_t*, xcb_intern_atom_cookie_t, xcb_generic_error_t**);
    xcb_get_property_cookie_t (*get_property)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t, xcb_atom_t,
                                              uint32_t, uint32_t);
    xcb_get_property_reply_t* (*get_property_reply)(xcb_connection_t*, xcb_get_property_cookie_t,
                                                    xcb_generic_error_t**);
    void* (*get_property_value)(const xcb_get_property_reply_t*);
    int (*get_property_value_length)(const xcb_get_property_reply_t*);
    xcb_void_cookie_t (*map_window)(xcb_connection_t*, xcb_window_t);
    xcb_void_cookie_t (*configure_window)(xcb_connection_t*, xcb_window_t, uint16_t, const void*);
    xcb_get_geometry_cookie_t (*get_geometry)(xcb_connection_t*, xcb_drawable_t);
    xcb_get_geometry_reply_t* (*get_geometry_reply)(xcb_connection_t*, xcb_get_geometry_cookie_t,
                                                    xcb_generic_error_t**);
    int (*flush)(xcb_connection_t*);
};

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
    function = (Function)dlsym(library, name);
    return function != NULL;
}

// The xcb that SDL's Xlib has loaded, if SDL shows the game through X at all.
bool ReachXcb(Xcb& x)
{
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (library == NULL)
        return false;
    // The handle stays open: Xlib holds the library for the whole run anyway.
    return Find(library, "xcb_connect", x.connect) && Find(library, "xcb_disconnect", x.disconnect)
        && Find(library, "xcb_connection_has_error", x.connection_has_error)
        && Find(library, "xcb_get_setup", x.get_setup)
        && Find(library, "xcb_setup_roots_iterator", x.setup_roots_iterator)
        && Find(library, "xcb_query_tree", x.query_tree) && Find(library, "xcb_query_tree_reply", x.query_tree_reply)
        && Find(library, "xcb_query_tree_children", x.query_tree_children)
        && Find(library, "xcb_query_tree_children_length", x.query_tree_children_length)
        && Find(library, "xcb_get_window_attributes", x.get_window_attributes)
        && Find(library, "xcb_get_window_attributes_reply", x.get_window_attributes_reply)
        && Find(library, "xcb_intern_atom", x.intern_atom) && Find(library, "xcb_intern_atom_reply", x.intern_atom_reply)
        && Find(library, "xcb_get_property", x.get_property)
        && Find(library, "xcb_get_property_reply", x.get_property_reply)
        && Find(library, "xcb_get_property_value", x.get_property_value)
        && Find(library, "xcb_get_property_value_length", x.get_property_value_length)
        && Find(library, "xcb_map_window", x.map_window) && Find(library, "xcb_configure_window", x.configure_window)
        && Find(library, "xcb_get_geometry", x.get_geometry) && Find(library, "xcb_get_geometry_reply", x.get_geometry_reply)
        && Find(library, "xcb_flush", x.flush);
}

xcb_atom_t Atom(const Xcb& x, xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = x.intern_atom_reply(c, x.intern_atom(c, 1, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t atom = reply != NULL ? reply->atom : (xcb_atom_t)XCB_ATOM_NONE;
    free(reply);
    return atom;
}

// The window's property as bytes into `out` (at most `room`); its length, or -1 when it has none.
int Property(const Xcb& x, xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, void* out, int room)
{
    if (name == (xcb_atom_t)XCB_ATOM_NONE)
        return -1;
    xcb_get_property_reply_t* reply =
        x.get_property_reply(c, x.get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), NULL);
    int length = -1;
    if (reply != NULL && reply->type != (xcb_atom_t)XCB_ATOM_NONE) {
        length = x.get_property_value_length(reply);
        if (length > room)
            length = room;
        memcpy(out, x.get_property_value(reply), length);
    }
    free(reply);
    return length;
}

// A window is the game's when it names this process, or, on a runtime that
// does not name it, when its class is the game's (SDL_VIDEO_X11_WMCLASS).
bool IsOurs(const Xcb& x, xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom)
{
    uint32_t pid = 0;
    int length = Property(x, c, window, pidAtom, &pid, sizeof pid);
    if (length == (int)sizeof pid)
        return pid == (uint32_t)getpid();
    char cls[64] = "";
    length = Property(x, c, window, XCB_ATOM_WM_CLASS, cls, sizeof cls - 1);
    if (length <= 0)
        return false;
    // Two strings, each ended by a zero: the instance, then the class.
    const char* className = cls + strnlen(cls, length) + 1;
    return className < cls + length && strcmp(className, "zarvell2") == 0;
}

// What the watch saw of the game's windows: the top-level ones and those one
// level down (a window manager puts a managed window into its frame).
struct Seen
{
    int ours = 0;
    int shown = 0;     // viewable
    int mappedAgain = 0;
    xcb_window_t shownTopLevel[4] = {};   // the first viewable ones that are the root's own children
    int shownTopLevels = 0;
    unsigned long windows = 0;   // the game's windows, summed up: another value, other windows
};

void Look(const Xcb& x, xcb_connection_t* c, xcb_window_t parent, int depth, xcb_atom_t pidAtom, bool mapAgain,
          Seen& seen)
{
    xcb_query_tree_reply_t* tree = x.query_tree_reply(c, x.query_tree(c, parent), NULL);
    if (tree == NULL)
        return;
    const xcb_window_t* children = x.query_tree_children(tree);
    int n = x.query_tree_children_length(tree);
    for (int i = 0; i < n; i++) {
        xcb_get_window_attributes_reply_t* a =
            x.get_window_attributes_reply(c, x.get_window_attributes(c, children[i]), NULL);
        if (a == NULL)
            continue;
        // Override-redirect windows (classic SDL's hidden full-screen one, menus)
        // are never the window manager's to show.
        bool candidate = !a->override_redirect && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        uint8_t state = a->map_state;
        free(a);
        if (candidate && IsOurs(x, c, children[i], pidAtom)) {
            seen.ours++;
            seen.windows = seen.windows * 31 + children[i];
            if (state == XCB_MAP_STATE_VIEWABLE) {
                seen.shown++;
                if (depth == 0 && seen.shownTopLevels < 4)
                    seen.shownTopLevel[seen.shownTopLevels++] = children[i];
            }
            if (mapAgain && state == XCB_MAP_STATE_UNMAPPED && depth == 0) {
                x.map_window(c, children[i]);
                seen.mappedAgain++;
            }
        } else if (depth == 0) {
            Look(x, c, children[i], depth + 1, pidAtom, false, seen);
        }
    }
    free(tree);
}

// A connection of the game's own to the X server that SDL shows it on.
struct Connection
{
    Xcb x;
    xcb_connection_t* c = NULL;
    xcb_window_t root = 0;

    bool Open()
    {
        if (!ReachXcb(x))
            return false;
        c = x.connect(NULL, NULL);
        if (c == NULL || x.connection_has_error(c)) {
            Close();
            return false;
        }
        // The first screen: SDL opens its window on the display's default one.
        xcb_screen_iterator_t screens = x.setup_roots_iterator(x.get_setup(c));
        if (screens.rem <= 0) {
            Close();
            return false;
        }
        root = screens.data->root;
        return true;
    }

    // Waits until the server has carried out every request sent so far (a
    // request with a reply, answered in order), then closes: a map request
    // still unread when the connection closes can be lost with it.
    void Close()
    {
        if (c != NULL) {
            free(x.get_window_attributes_reply(c, x.get_window_attributes(c, root), NULL));
            x.disconnect(c);
        }
        c = NULL;
    }
};

// Looks at the game's windows over a connection of its own, mapping the
// unmapped ones again when asked. False when the X server cannot be reached.
bool LookAtWindows(bool mapAgain, Seen& seen)
{
    Connection x;
    if (!x.Open())
        return false;
    Look(x.x, x.c, x.root, 0, Atom(x.x, x.c, "_NET_WM_PID"), mapAgain, seen);
    x.Close();
    return true;
}

// The processor time the main thread has used so far, in clock ticks; -1
// where the system does not say. SDL waiting for the window sleeps in the X
// connection; SDL still at work (a busy machine, a slow driver) uses time.
long MainThreadTicks()
{
    char path[64];
    snprintf(path, sizeof path, "/proc/self/task/%d/stat", (int)getpid());
    FILE* f = fopen(path, "r");
    if (f == NULL)
        return -1;
    char line[1024];
    size_t n = fread(line, 1, sizeof line - 1, f);
    fclose(f);
    line[n] = '\0';
    // After the command's name, which may hold spaces, in parentheses: the
    // state (field 3) ... utime (14) and stime (15).
    const char* p = strrchr(line, ')');
    unsigned long user = 0, system = 0;
    if (p == NULL || sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return -1;
    return (long)(user + system);
}

pthread_mutex_t watchLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t watchChanged;
bool modeSet = false;

// Waits until the mode is set or `ms` have passed; true if it was set.
bool WaitForMode(const timespec& start, int ms)
{
    timespec until = start;
    until.tv_sec += ms / 1000;
    until.tv_nsec += (long)(ms % 1000) * 1000000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec++;
        until.tv_nsec -= 1000000000;
    }
    pthread_mutex_lock(&watchLock);
    int waited = 0;
    while (!modeSet && waited != ETIMEDOUT)
        waited = pthread_cond_timedwait(&watchChanged, &watchLock, &until);
    bool set = modeSet;
    pthread_mutex_unlock(&watchLock);
    return set;
}

void* Watch(void*)
{
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    int askedAgain = 0;
    int lastChange = 0;   // when the game's windows last changed, or SDL last worked
    unsigned long lastWindows = 0;
    long lastTicks = MainThreadTicks();
    for (int waited = zve_showRetryMs;; waited += zve_showRetryMs) {
        if (WaitForMode(start, waited))
            return NULL;
        // Every few seconds: sdl12-compat may replace its window while it sets
        // the mode, and the new one's request can be lost as well.
        Seen now;
        bool reached = LookAtWindows(true, now);
        askedAgain += now.mappedAgain;
        // A window shown, or SDL at work since the last look, means SDL is
        // slow, not stuck (a busy machine); a new window means it went on to
        // the next step: the time runs again. 5 ticks: 50 ms of work.
        long ticks = MainThreadTicks();
        bool working = ticks < 0 || ticks - lastTicks >= 5;
        lastTicks = ticks;
        if (!reached || now.shown > 0 || now.windows != lastWindows || working) {
            lastChange = waited;
            lastWindows = now.windows;
            continue;
        }
        if (waited - lastChange < zve_showLimitMs)
            continue;
        char line[300];
        int n = snprintf(line, sizeof line,
                         "%sThe window was never shown: waited %d s for the window manager to map it (asked again "
                         "%d time%s).\n",
                         ZVE_VIDEO_FAILED, waited / 1000, askedAgain, askedAgain == 1 ? "" : "s");
        // The main thread is inside Xlib: nothing of SDL's shut-down can run. The system closes the audio device.
        ssize_t ignored = write(2, line, n > 0 && n < (int)sizeof line ? n : (int)strlen(line));
        (void)ignored;
        if (zve_beforeWatchEnds != NULL)
            zve_beforeWatchEnds();
        _exit(1);
    }
}

}  // namespace

bool zve_FillScreenUnmanaged(int x, int y, int w, int h)
{
    Connection xc;
    if (!xc.Open())
        return false;
    // A window manager names itself on the root window; it alone places a full-screen window then.
    Uint32 manager = 0;
    bool managed = Property(xc.x, xc.c, xc.root, Atom(xc.x, xc.c, "_NET_SUPPORTING_WM_CHECK"), &manager,
                            sizeof manager) == (int)sizeof manager && manager != 0;
    Seen seen;
    if (!managed)
        Look(xc.x, xc.c, xc.root, 0, Atom(xc.x, xc.c, "_NET_WM_PID"), false, seen);
    const uint32_t geometry[] = {(uint32_t)x, (uint32_t)y, (uint32_t)w, (uint32_t)h};
    for (int i = 0; i < seen.shownTopLevels; i++) {
        // Only a window that is elsewhere: a request that changes nothing
        // would still have SDL lay its picture out again.
        xcb_get_geometry_reply_t* g =
            xc.x.get_geometry_reply(xc.c, xc.x.get_geometry(xc.c, seen.shownTopLevel[i]), NULL);
        bool there = g != NULL && g->x == x && g->y == y && g->width == w && g->height == h;
        free(g);
        if (!there)
            xc.x.configure_window(xc.c, seen.shownTopLevel[i],
                                  XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                      XCB_CONFIG_WINDOW_HEIGHT,
                                  geometry);
    }
    xc.Close();
    return seen.shownTopLevels > 0;
}

SDL_Surface* zve_SetVideoModeWatched(int width, int height, int bpp, Uint32 flags)
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&watchChanged, &attributes);
    pthread_condattr_destroy(&attributes);
    modeSet = false;

    pthread_t watch;
    bool watching = pthread_create(&watch, NULL, Watch, NULL) == 0;
    SDL_Surface* screen = SDL_SetVideoMode(width, height, bpp, flags);
    pthread_mutex_lock(&watchLock);
    modeSet = true;
    pthread_cond_signal(&watchChanged);
    pthread_mutex_unlock(&watchLock);
    if (watching)
        pthread_join(watch, NULL);
    pthread_cond_destroy(&watchChanged);
    return screen;
}

#endif
