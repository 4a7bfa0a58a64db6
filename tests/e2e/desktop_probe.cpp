// Asks the X desktop what a player would see or do, for the desktop tests.
//   desktop_probe cursor          prints "hidden" when every pixel of the
//                                 pointer's image (XFixes) is transparent, else "shown WxH"
//   desktop_probe maximize <id>   asks the window manager to maximise the window,
//                                 as its title bar's button does (_NET_WM_STATE)
// Works on $DISPLAY; exits 0 when it could ask, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int SayCursor(Display* display)
{
    int event, error;
    if (!XFixesQueryExtension(display, &event, &error)) {
        fprintf(stderr, "desktop_probe: the X server has no XFixes\n");
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == NULL) {
        fprintf(stderr, "desktop_probe: no cursor image\n");
        return 1;
    }
    bool drawn = false;
    for (int i = 0; i < image->width * image->height; i++)
        if ((image->pixels[i] >> 24 & 0xFF) != 0)
            drawn = true;
    if (drawn)
        printf("shown %dx%d\n", image->width, image->height);
    else
        printf("hidden\n");
    XFree(image);
    return 0;
}

int Maximize(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    event.xclient.data.l[2] = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    event.xclient.data.l[3] = 1;  // from an application
    Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                             SubstructureRedirectMask | SubstructureNotifyMask, &event);
    return sent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bool cursor = argc == 2 && strcmp(argv[1], "cursor") == 0;
    bool maximize = argc == 3 && strcmp(argv[1], "maximize") == 0;
    if (!cursor && !maximize) {
        fprintf(stderr, "usage: desktop_probe cursor | maximize <window id>\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "desktop_probe: cannot open the display\n");
        return 1;
    }
    int status = cursor ? SayCursor(display) : Maximize(display, strtoul(argv[2], NULL, 0));
    XCloseDisplay(display);  // flushes any request
    return status;
}
