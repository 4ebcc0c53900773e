/* A task bar for the test desktops: a dock window along the bottom of the screen that keeps its
 * height free of other windows (_NET_WM_STRUT_PARTIAL), as a desktop's panel does, so that every
 * window manager leaves the same work area. It draws nothing and runs until the X server ends.
 *   taskbar HEIGHT */

#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    const xcb_atom_t a = r != NULL ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

int main(int argc, char** argv) {
    const int height = argc > 1 ? atoi(argv[1]) : 0;
    if (height <= 0) {
        fprintf(stderr, "usage: taskbar HEIGHT\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "taskbar: no X server\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint16_t width = screen->width_in_pixels;
    const int16_t top = (int16_t)(screen->height_in_pixels - height);

    const xcb_window_t bar = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, bar, screen->root, 0, top, width, (uint16_t)height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);

    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dock);
    /* left, right, top, bottom, then the start and end of each edge's span */
    const uint32_t strut[12] = {0, 0, 0, (uint32_t)height, 0, 0, 0, 0, 0, 0, 0, (uint32_t)width - 1};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
                        32, 12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                        strut);
    /* Where it stands is its own choice (USPosition, PPosition), not the window manager's. */
    const uint32_t size[18] = {1 | 4, 0, (uint32_t)top, width, (uint32_t)height};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        size);
    /* It takes no keys: a click on it leaves the focus where it is. */
    const uint32_t hints[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0}; /* InputHint, input = false */
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    const char name[] = "taskbar";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        (uint32_t)strlen(name), name);
    xcb_map_window(c, bar);
    xcb_flush(c);

    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(c)) != NULL)
        free(event);
    xcb_disconnect(c);
    return 0;
}
