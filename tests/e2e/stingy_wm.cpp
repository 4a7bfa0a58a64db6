// A window manager for tests that loses map requests, as one starting at the same moment as the game does.
// Usage: stingy_wm lose-first|never READY_FILE
//   lose-first: the first request to map each window is lost, later ones are honoured;
//   never: no window is ever mapped.
// Requests to move or resize a window are honoured as asked. READY_FILE is
// created once it manages the screen; it runs until killed.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

int main(int argc, char** argv)
{
    if (argc != 3 || (strcmp(argv[1], "lose-first") != 0 && strcmp(argv[1], "never") != 0)) {
        fprintf(stderr, "usage: stingy_wm lose-first|never READY_FILE\n");
        return 2;
    }
    bool never = strcmp(argv[1], "never") == 0;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "stingy_wm: no X server\n");
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT};
    xcb_generic_error_t* error = xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, mask));
    if (error != NULL) {
        fprintf(stderr, "stingy_wm: another window manager runs\n");
        return 1;
    }
    FILE* ready = fopen(argv[2], "w");
    if (ready != NULL)
        fclose(ready);

    std::set<xcb_window_t> asked;   // windows whose first map request was lost
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_REQUEST: {
            xcb_window_t window = ((xcb_map_request_event_t*)event)->window;
            if (!never && !asked.insert(window).second)
                { xcb_map_window(c, window); fprintf(stderr, "stingy_wm: mapped 0x%x\n", window); }
            else
                fprintf(stderr, "stingy_wm: lost the request to map 0x%x\n", window);
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            const xcb_configure_request_event_t* r = (const xcb_configure_request_event_t*)event;
            uint32_t values[7];
            int n = 0;
            if (r->value_mask & XCB_CONFIG_WINDOW_X)
                values[n++] = (uint32_t)r->x;
            if (r->value_mask & XCB_CONFIG_WINDOW_Y)
                values[n++] = (uint32_t)r->y;
            if (r->value_mask & XCB_CONFIG_WINDOW_WIDTH)
                values[n++] = r->width;
            if (r->value_mask & XCB_CONFIG_WINDOW_HEIGHT)
                values[n++] = r->height;
            if (r->value_mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
                values[n++] = r->border_width;
            if (r->value_mask & XCB_CONFIG_WINDOW_SIBLING)
                values[n++] = r->sibling;
            if (r->value_mask & XCB_CONFIG_WINDOW_STACK_MODE)
                values[n++] = r->stack_mode;
            xcb_configure_window(c, r->window, r->value_mask, values);
            break;
        }
        default:
            break;
        }
        free(event);
        xcb_flush(c);
    }
    return 0;
}
