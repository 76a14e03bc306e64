/*
 * Picks a pointer control for the running desktop: a plain one that reads and warps the pointer
 * through QCursor and never confines, and an X11 one that inherits those moves and adds
 * confinement by four XFixes pointer barriers on a root window. createPointerControl picks the X11
 * kind only when onX11() holds and Qt exposes an X11 connection. In the X11 kind, confine first
 * drops any earlier fence, and release deletes every nonzero barrier id and clears the confined
 * flag. The destructor calls release, so the barriers go with the object.
 */
#include "PointerConfinement.h"

#include "X11Window.h"

#include <QCursor>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <array>
#include <cstdlib>

namespace ov::platform {

namespace {

class QtPointerControl : public IPointerControl
{
public:
    // Without barriers nothing can be fenced, so confine reports failure and confined stays false.
    bool confine(const QRect &) override { return false; }
    void release() override {}
    bool confined() const override { return false; }
    QPoint position() const override { return QCursor::pos(); }
    void moveTo(const QPoint &p) override { QCursor::setPos(p); }
};

class X11PointerControl : public QtPointerControl
{
public:
    explicit X11PointerControl(xcb_connection_t *c) : m_c(c)
    {
        const xcb_setup_t *setup = xcb_get_setup(c);
        // The barriers hang on the root window of the first screen that the connection setup
        // lists.
        m_root = xcb_setup_roots_iterator(setup).data->root;
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_xfixes_id);
        // Without the XFixes extension, m_barriersAvailable stays false and every confine returns
        // false.
        if (!ext || !ext->present)
            return;
        // Barriers came with XFixes 5.
        auto *version = xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr);
        // A null reply from a failed query counts as no barriers. xcb allocates replies with
        // malloc, hence std::free.
        m_barriersAvailable = version && version->major_version >= 5;
        std::free(version);
    }
    ~X11PointerControl() override { release(); }

    bool confine(const QRect &area) override
    {
        // Releasing first makes a second confine replace the old fence instead of adding four more
        // barriers beside it.
        release();
        if (!m_barriersAvailable || !area.isValid())
            return false;
        // Right and bottom lie one past the inclusive QRect edges, so the fence sits just outside
        // the last usable pixel: QRect(0,0,100,50) gives l=0, t=0, r=100, b=50.
        const int l = area.left(), t = area.top(), r = area.right() + 1, b = area.bottom() + 1;
        struct Line
        {
            int x1, y1, x2, y2;
            uint32_t blocked;
        };
        // Each barrier stops movement out of the rectangle across its edge.
        const std::array<Line, 4> lines{{{l, t, l, b, XCB_XFIXES_BARRIER_DIRECTIONS_NEGATIVE_X},
                                         {r, t, r, b, XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_X},
                                         {l, t, r, t, XCB_XFIXES_BARRIER_DIRECTIONS_NEGATIVE_Y},
                                         {l, b, r, b, XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_Y}}};
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line &line = lines[i];
            // Each id is stored before its request, so a later failure lets release delete the
            // barriers already made.
            m_barriers[i] = xcb_generate_id(m_c);
            // A barrier lets through in the directions given; allow all but the outward one.
            const uint32_t allowed = (XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_X | XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_Y
                                      | XCB_XFIXES_BARRIER_DIRECTIONS_NEGATIVE_X | XCB_XFIXES_BARRIER_DIRECTIONS_NEGATIVE_Y)
                                     & ~line.blocked;
            xcb_void_cookie_t cookie = xcb_xfixes_create_pointer_barrier_checked(
                m_c, m_barriers[i], m_root, uint16_t(line.x1), uint16_t(line.y1), uint16_t(line.x2), uint16_t(line.y2),
                allowed, 0, nullptr);
            // The checked request is waited on, so a refused barrier is noticed here. Its slot is
            // zeroed because no barrier exists under that id, and release removes the others.
            if (xcb_generic_error_t *error = xcb_request_check(m_c, cookie)) {
                std::free(error);
                m_barriers[i] = 0;
                release();
                return false;
            }
        }
        m_confined = true;
        xcb_flush(m_c);
        return true;
    }

    void release() override
    {
        for (xcb_xfixes_barrier_t &barrier : m_barriers) {
            if (barrier)
                xcb_xfixes_delete_pointer_barrier(m_c, barrier);
            barrier = 0;
        }
        // The deletions are pushed to the server at once only when a fence was active.
        if (m_confined)
            xcb_flush(m_c);
        m_confined = false;
    }

    bool confined() const override { return m_confined; }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root = 0;
    bool m_barriersAvailable = false;
    bool m_confined = false;
    // Ids in the order left, right, top, bottom; zero marks a slot without a barrier.
    std::array<xcb_xfixes_barrier_t, 4> m_barriers{};
};

} // namespace

std::unique_ptr<IPointerControl> createPointerControl()
{
    if (onX11())
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
            return std::make_unique<X11PointerControl>(x11->connection());
    return std::make_unique<QtPointerControl>();
}

} // namespace ov::platform
