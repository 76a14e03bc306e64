/* Waits until _NET_ACTIVE_WINDOW names the given window: the stop mark of the launcher
 * benchmark, so its figure ends where xdotool's --sync ends. Exit 0 when it does,
 * 1 after 5 seconds. */
#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <poll.h>

/* Interns the atom and waits for the reply; when no reply comes back it returns XCB_ATOM_NONE. */
static xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

/* Reads at most one WINDOW-typed item of the root's _NET_ACTIVE_WINDOW. The result is true only
   when exactly 4 bytes arrive and they equal window, so an unset or empty property counts as not
   active. */
static int isActive(xcb_connection_t *c, xcb_window_t root, xcb_atom_t active, xcb_window_t window)
{
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, active, XCB_ATOM_WINDOW, 0, 1), NULL);
    int yes = r && xcb_get_property_value_length(r) == 4 && *(xcb_window_t *)xcb_get_property_value(r) == window;
    free(r);
    return yes;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s WINDOW\n", argv[0]);
        return 2;
    }
    const xcb_window_t window = (xcb_window_t)strtoul(argv[1], NULL, 0);
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    /* Property changes on the root are selected before the first check, so a change that happens
       between that check and the loop still arrives as a queued event. */
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    int done = isActive(c, root, active, window);
    struct pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
    /* waited grows by 50 each round, however long poll really slept, so the limit is at most 100
       rounds of up to 50 ms each. */
    for (int waited = 0; !done && waited < 5000; waited += 50) {
        xcb_generic_event_t *e;
        while (!done && (e = xcb_poll_for_event(c))) {
            /* Masking with 0x7f drops the flag for events sent by another client, so those count
               too; only changes to _NET_ACTIVE_WINDOW trigger a fresh read. */
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && ((xcb_property_notify_event_t *)e)->atom == active)
                done = isActive(c, root, active, window);
            free(e);
        }
        if (!done)
            poll(&p, 1, 50);
    }
    xcb_disconnect(c);
    return done ? 0 : 1;
}
