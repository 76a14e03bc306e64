// The hook library on X11. Input comes from XInput 2.2 raw events on the root window: they
// arrive while another client holds a keyboard or pointer grab and take the Print key from
// no other program. One connection and one thread live from the first hook or frame to the
// last one's end (or the library's unloading); the entry points send their requests on that
// connection themselves, the thread only reads events.
#include "ovtools32.h"

#include "video/GrabberGeometry.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Shape kinds for the XFixes shape request: the bounding shape decides what is drawn and the input
// shape decides where pointer events land. kBorder is the band's thickness in pixels.
constexpr uint8_t kShapeBounding = 0, kShapeInput = 2;
constexpr int kBorder = 3;
// Raw events carry keycodes, not keysyms, so this keysym is looked up in the current keyboard
// mapping to find the keycode to watch.
constexpr xcb_keysym_t kPrintKeysym = 0xff61;

// Holds the one connection, the reader thread and the wake pipe. Every public call, and every
// event the thread handles, takes m_mutex, so the targets, the frame and its rectangle only change
// under it.
class Hooks
{
public:
    // Runs when the static instance is destroyed, so the reader thread is joined before the object
    // it uses goes away.
    ~Hooks() { stop(); }

    // The first hook or frame opens the connection. A second call only replaces the target.
    // Returns 0 only when the connection or the needed extensions are missing.
    int installMouse(xcb_window_t target)
    {
        std::lock_guard lock(m_mutex);
        if (!ensureRunning())
            return 0;
        m_mouseTarget = target;
        selectRaw();
        return 1;
    }
    // Clearing the target makes selectRaw drop raw button events. When no target and no frame
    // remain, the thread and the connection end as well.
    int uninstallMouse()
    {
        std::lock_guard lock(m_mutex);
        m_mouseTarget = 0;
        return finishIfIdle();
    }
    int installKeyboard(xcb_window_t target)
    {
        std::lock_guard lock(m_mutex);
        if (!ensureRunning())
            return 0;
        m_keyTarget = target;
        selectRaw();
        return 1;
    }
    int uninstallKeyboard()
    {
        std::lock_guard lock(m_mutex);
        m_keyTarget = 0;
        return finishIfIdle();
    }
    // The frame window is created on the first call and only moved and resized on later calls.
    // Centring applies only to a fixed frame, so a movable frame always starts at 0,0.
    int showFrame(xcb_window_t target, int edge, bool centred, bool movable)
    {
        std::lock_guard lock(m_mutex);
        if (!ensureRunning())
            return 0;
        m_frameTarget = target;
        m_movable = movable;
        const ov::video::GrabberSize size = ov::video::grabberSizeOfEdge(edge);
        ov::video::GrabberRect r{0, 0, size.width, size.height};
        if (centred && !movable)
            r = ov::video::centredGrabber(m_screen->width_in_pixels, m_screen->height_in_pixels, size);
        if (!m_frame) {
            m_frame = xcb_generate_id(m_c);
            // The values follow the order of the mask bits: background pixel, then
            // override-redirect so no window manager places or decorates the window, then the
            // events that dragging and re-raising need.
            const uint32_t values[] = {0xe01010u, 1,
                                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                           | XCB_EVENT_MASK_BUTTON_MOTION | XCB_EVENT_MASK_VISIBILITY_CHANGE};
            xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_frame, m_screen->root, int16_t(r.x), int16_t(r.y),
                              uint16_t(r.width), uint16_t(r.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                              values);
            // sizeof name - 1 leaves out the terminating NUL.
            static const char name[] = "OrvistoGrabberFrame";
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_frame, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                sizeof name - 1, name);
        } else {
            const uint32_t g[] = {uint32_t(r.x), uint32_t(r.y), uint32_t(r.width), uint32_t(r.height)};
            xcb_configure_window(m_c, m_frame,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, g);
        }
        // Kept so that dragging can clamp and report positions without asking the server.
        m_frameRect = r;
        // The shape is rebuilt on every call because a new size moves the band's rectangles.
        shapeFrame(r.width, r.height);
        xcb_map_window(m_c, m_frame);
        raiseFrame();
        xcb_flush(m_c);
        return 1;
    }
    // The window is destroyed rather than unmapped, so the next showFrame creates a new one.
    // Resetting m_dragging stops a motion event that is still queued from moving a window that no
    // longer exists.
    int hideFrame()
    {
        std::lock_guard lock(m_mutex);
        if (m_c && m_frame) {
            xcb_destroy_window(m_c, m_frame);
            xcb_flush(m_c);
        }
        m_frame = 0;
        m_frameTarget = 0;
        m_dragging = false;
        return finishIfIdle();
    }

private:
    // Called with m_mutex held. Raw events need XInput 2.2 and shape regions need XFixes 2, so the
    // connection is refused without both, and every failure path disconnects. The thread is
    // started last, after every field it reads has been set.
    bool ensureRunning()
    {
        if (m_c)
            return true;
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return false;
        }
        const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
        auto *version = xi && xi->present
                            ? xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr)
                            : nullptr;
        // A reply of 2.3 or 3.0 passes and 2.1 fails.
        const bool xi22 = version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2));
        std::free(version);
        auto *fixes = xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr);
        const bool shapes = fixes && fixes->major_version >= 2;
        std::free(fixes);
        if (!xi22 || !shapes) {
            xcb_disconnect(c);
            return false;
        }
        // The pipe lets finishIfIdle wake the poll in run(), which otherwise waits with no
        // timeout.
        if (::pipe(m_wake) != 0) {
            xcb_disconnect(c);
            return false;
        }
        m_c = c;
        m_xiOpcode = xi->major_opcode;
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        m_symbols = xcb_key_symbols_alloc(c);
        readPrintKeycode();
        static const char atomName[] = "_OV_HOOK_MESSAGE";
        auto *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof atomName - 1, atomName), nullptr);
        // Every message is typed with this atom. If interning fails, the type is None.
        m_messageAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        // Set before the thread starts so that its loop does not exit at once.
        m_running = true;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    // The caller must hold m_mutex. Raw events are reselected to match the targets that remain.
    // When nothing is left, the mutex is released around the join, because handle() on the thread
    // takes the same mutex and would otherwise wait forever. It is then locked again so the
    // caller's guard unlocks a held mutex. Returns 0 only when no connection was running.
    int finishIfIdle()
    {
        if (!m_c)
            return 0;
        selectRaw();
        if (m_mouseTarget || m_keyTarget || m_frame)
            return 1;
        m_running = false;
        const char byte = 0;
        // One byte is enough: run() leaves as soon as the read end becomes readable, and the byte
        // is never read.
        [[maybe_unused]] auto n = ::write(m_wake[1], &byte, 1);
        m_mutex.unlock();
        if (m_thread.joinable())
            m_thread.join();
        m_mutex.lock();
        closeConnection();
        return 1;
    }

    // Clears both targets and the frame so that finishIfIdle finds nothing in use and shuts
    // everything down.
    void stop()
    {
        std::unique_lock lock(m_mutex);
        if (!m_c)
            return;
        m_mouseTarget = m_keyTarget = 0;
        if (m_frame)
            xcb_destroy_window(m_c, m_frame);
        m_frame = 0;
        finishIfIdle();
    }

    // Runs only after the thread has joined, so nothing else is still using m_c.
    void closeConnection()
    {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        m_symbols = nullptr;
        xcb_disconnect(m_c);
        m_c = nullptr;
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    // Only the first keycode bound to the keysym is used. A value of 0 means none is bound, and
    // handle() then ignores all key events.
    void readPrintKeycode()
    {
        m_printKeycode = 0;
        if (xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, kPrintKeysym)) {
            m_printKeycode = codes[0];
            std::free(codes);
        }
    }

    // Raw events of the root window for what is hooked now.
    void selectRaw()
    {
        // The request takes a mask header followed by mask_len 32-bit words, and one word holds
        // every raw bit used here. With no targets the mask is 0, which stops raw events
        // altogether.
        struct
        {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } mask{};
        mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        mask.head.mask_len = 1;
        mask.mask = (m_keyTarget ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE : 0)
                    | (m_mouseTarget ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE : 0);
        xcb_input_xi_select_events(m_c, m_screen->root, 1, &mask.head);
        xcb_flush(m_c);
    }

    void shapeFrame(int w, int h)
    {
        // The top and bottom strips span the full width and the side strips fill the gap between
        // them. For w=300, h=200: top 0,0 300x3; bottom 0,197 300x3; left 0,3 3x194; right 297,3
        // 3x194.
        const xcb_rectangle_t band[] = {{0, 0, uint16_t(w), kBorder},
                                        {0, int16_t(h - kBorder), uint16_t(w), kBorder},
                                        {0, kBorder, kBorder, uint16_t(h - 2 * kBorder)},
                                        {int16_t(w - kBorder), kBorder, kBorder, uint16_t(h - 2 * kBorder)}};
        const xcb_xfixes_region_t region = xcb_generate_id(m_c);
        xcb_xfixes_create_region(m_c, region, 4, band);
        xcb_xfixes_set_window_shape_region(m_c, m_frame, kShapeBounding, 0, 0, region);
        // Clicks inside the frame reach the windows below; only the band itself takes them.
        xcb_xfixes_set_window_shape_region(m_c, m_frame, kShapeInput, 0, 0, region);
        // The window's shapes are copied from the region when they are set, so the region can go.
        xcb_xfixes_destroy_region(m_c, region);
    }

    void raiseFrame()
    {
        // handle() repeats this whenever the frame becomes obscured.
        const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(m_c, m_frame, XCB_CONFIG_WINDOW_STACK_MODE, above);
    }

    void send(xcb_window_t target, uint32_t code, int32_t a, int32_t b)
    {
        // A target of 0 means nothing is hooked, so the message is dropped.
        if (!target)
            return;
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = target;
        ev.type = m_messageAtom;
        ev.data.data32[0] = code;
        ev.data.data32[1] = uint32_t(a);
        ev.data.data32[2] = uint32_t(b);
        // With an empty event mask and no propagation, the server delivers the event to the client
        // that created the target window.
        xcb_send_event(m_c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
        xcb_flush(m_c);
    }

    // Runs on the reader thread. A failed poll, for example after an interruption, is retried. A
    // readable wake pipe ends the loop before any more events are taken, and so does a connection
    // error.
    void run()
    {
        const int fd = xcb_get_file_descriptor(m_c);
        while (m_running) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                break;
            // Drains every queued event on each wakeup, since one read from the socket can bring
            // several events.
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
                handle(e);
                std::free(e);
            }
            if (xcb_connection_has_error(m_c))
                break;
        }
    }

    void handle(xcb_generic_event_t *e)
    {
        std::lock_guard lock(m_mutex);
        // Clearing bit 7 removes the flag that marks an event sent by another client.
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            auto *ge = reinterpret_cast<xcb_ge_generic_event_t *>(e);
            if (ge->extension != m_xiOpcode)
                return;
            if (ge->event_type == XCB_INPUT_RAW_KEY_PRESS || ge->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
                auto *k = reinterpret_cast<xcb_input_raw_key_press_event_t *>(e);
                if (k->flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT)
                    return; // a held key is one press
                // Both press and release are forwarded, as key-down and key-up with the Print
                // virtual key.
                if (m_printKeycode && k->detail == m_printKeycode)
                    send(m_keyTarget, ge->event_type == XCB_INPUT_RAW_KEY_PRESS ? OVTOOLS_WM_KEYDOWN : OVTOOLS_WM_KEYUP,
                         OVTOOLS_VK_PRINT, 0);
            } else if (ge->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
                auto *b = reinterpret_cast<xcb_input_raw_button_release_event_t *>(e);
                // Only button 1 is handled. Raw events carry no screen position, so the pointer is
                // queried on the root window to get root coordinates.
                if (b->detail != 1 || !m_mouseTarget)
                    return;
                auto *p = xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_screen->root), nullptr);
                if (p)
                    send(m_mouseTarget, OVTOOLS_WM_LBUTTONUP, p->root_x, p->root_y);
                std::free(p);
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            // A mapping change can move the Print key to another keycode, so the keycode is looked
            // up again.
            xcb_refresh_keyboard_mapping(m_symbols, reinterpret_cast<xcb_mapping_notify_event_t *>(e));
            readPrintKeycode();
        } else if (type == XCB_VISIBILITY_NOTIFY && m_frame) {
            auto *v = reinterpret_cast<xcb_visibility_notify_event_t *>(e);
            // Any partial or full obscuring puts the frame back on top.
            if (v->window == m_frame && v->state != XCB_VISIBILITY_UNOBSCURED) {
                raiseFrame();
                xcb_flush(m_c);
            }
        } else if (type == XCB_BUTTON_PRESS && m_frame && m_movable) {
            auto *b = reinterpret_cast<xcb_button_press_event_t *>(e);
            if (b->event == m_frame && b->detail == 1) {
                m_dragging = true;
                // The grip is the pointer's offset inside the frame. Only its x and y are used.
                m_grip = {b->event_x, b->event_y, 0, 0};
            }
        } else if (type == XCB_MOTION_NOTIFY && m_dragging) {
            auto *m = reinterpret_cast<xcb_motion_notify_event_t *>(e);
            // Subtracting the grip keeps the same point of the frame under the pointer. A press at
            // 10,2 followed by a move to root 500,300 places the frame at 490,298.
            moveTo(m->root_x - m_grip.x, m->root_y - m_grip.y);
        } else if (type == XCB_BUTTON_RELEASE && m_dragging) {
            auto *b = reinterpret_cast<xcb_button_release_event_t *>(e);
            if (b->detail != 1)
                return;
            moveTo(b->root_x - m_grip.x, b->root_y - m_grip.y);
            m_dragging = false;
            // Only a finished drag is reported, with the clamped position.
            send(m_frameTarget, OVTOOLS_WM_MOVE, m_frameRect.x, m_frameRect.y);
        }
    }

    // Kept on the screen.
    void moveTo(int x, int y)
    {
        // Each axis is clamped to 0 .. screen size minus frame size, and a frame that is as large
        // as the screen or larger is pinned to 0. On a 1920-wide screen with a 640-wide frame,
        // x=1500 becomes 1280 and x=-20 becomes 0.
        const int maxX = m_screen->width_in_pixels - m_frameRect.width, maxY = m_screen->height_in_pixels - m_frameRect.height;
        m_frameRect.x = x < 0 ? 0 : (maxX > 0 && x > maxX ? maxX : (maxX <= 0 ? 0 : x));
        m_frameRect.y = y < 0 ? 0 : (maxY > 0 && y > maxY ? maxY : (maxY <= 0 ? 0 : y));
        const uint32_t place[] = {uint32_t(m_frameRect.x), uint32_t(m_frameRect.y)};
        xcb_configure_window(m_c, m_frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_flush(m_c);
    }

    // Guards every field below except m_running, which the thread reads without it.
    std::mutex m_mutex;
    xcb_connection_t *m_c = nullptr;
    xcb_screen_t *m_screen = nullptr;
    xcb_key_symbols_t *m_symbols = nullptr;
    uint8_t m_xiOpcode = 0;
    xcb_keycode_t m_printKeycode = 0;
    xcb_atom_t m_messageAtom = XCB_ATOM_NONE;
    // The read end [0] is polled by run() and the write end [1] is written by finishIfIdle.
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic_bool m_running{false};
    xcb_window_t m_mouseTarget = 0, m_keyTarget = 0, m_frameTarget = 0;
    xcb_window_t m_frame = 0;
    bool m_movable = false, m_dragging = false;
    ov::video::GrabberRect m_frameRect, m_grip;
};

Hooks &hooks()
{
    // Built on the first entry-point call. Its destructor stops the thread and closes the
    // connection.
    static Hooks h; // stopped when the library is unloaded
    return h;
}

} // namespace

extern "C" {

// X window ids are 32 bits, so the unsigned long is narrowed.
__attribute__((visibility("default"))) int InstallHook(unsigned long window)
{
    return hooks().installMouse(xcb_window_t(window));
}

__attribute__((visibility("default"))) int UninstallHook(void)
{
    return hooks().uninstallMouse();
}

__attribute__((visibility("default"))) int InstallHook2(unsigned long window)
{
    return hooks().installKeyboard(xcb_window_t(window));
}

__attribute__((visibility("default"))) int UninstallHook2(void)
{
    return hooks().uninstallKeyboard();
}

__attribute__((visibility("default"))) int ShowAviFrame(unsigned long window, int edgeLength, unsigned char frameInit,
                                                         unsigned char moveGrabber, int)
{
    // The frame is centred only when frameInit is exactly 1, while any nonzero moveGrabber makes
    // it movable. The last argument is ignored.
    return hooks().showFrame(xcb_window_t(window), edgeLength, frameInit == 1, moveGrabber != 0);
}

__attribute__((visibility("default"))) int HideAviFrame(void)
{
    return hooks().hideFrame();
}

} // extern "C"
