// The window tree of the X server, read with checked replies only: a window that goes
// away between two requests turns into an error reply, never into Xlib's fatal handler.
#include "platform/WindowElements.h"
#include "platform/WindowProperties.h"

#include "X11Window.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace ov::platform {

namespace {

struct FreeC
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeC>;

// The reply of a request, or null; an error is freed here and never reaches the event queue.
template <typename T, typename Fn, typename Cookie>
Reply<T> checked(xcb_connection_t *c, Fn replyFn, Cookie cookie)
{
    xcb_generic_error_t *e = nullptr;
    Reply<T> r(replyFn(c, cookie, &e));
    const bool failed = e != nullptr;
    std::free(e);
    if (failed)
        r.reset();
    return r;
}

class XcbWindowElements : public IWindowElements
{
public:
    explicit XcbWindowElements(xcb_connection_t *c) : m_c(c)
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        m_atoms.utf8String = atom("UTF8_STRING");
        m_atoms.compoundText = atom("COMPOUND_TEXT");
        m_netWmName = atom("_NET_WM_NAME");
    }

    std::optional<QPoint> pointerPosition() override
    {
        auto p = checked<xcb_query_pointer_reply_t>(m_c, xcb_query_pointer_reply, xcb_query_pointer(m_c, m_root));
        if (!p)
            return std::nullopt;
        return QPoint(p->root_x, p->root_y);
    }

    std::optional<quint32> elementAt(const QPoint &point) override
    {
        xcb_window_t found = m_root;
        QPoint origin(0, 0); // the found window's inner top left on the screen
        for (int depth = 0; depth < 64; ++depth) {
            auto tree = checked<xcb_query_tree_reply_t>(m_c, xcb_query_tree_reply, xcb_query_tree(m_c, found));
            if (!tree)
                return std::nullopt;
            const int n = xcb_query_tree_children_length(tree.get());
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            // All questions first, then the answers: one round trip per level.
            std::vector<xcb_get_window_attributes_cookie_t> attrs(n);
            std::vector<xcb_get_geometry_cookie_t> geoms(n);
            for (int i = 0; i < n; ++i) {
                attrs[i] = xcb_get_window_attributes(m_c, children[i]);
                geoms[i] = xcb_get_geometry(m_c, children[i]);
            }
            std::optional<std::pair<xcb_window_t, QPoint>> next;
            // Stacking order runs bottom to top: the topmost comes last.
            for (int i = n - 1; i >= 0; --i) {
                auto a = checked<xcb_get_window_attributes_reply_t>(m_c, xcb_get_window_attributes_reply, attrs[i]);
                auto g = checked<xcb_get_geometry_reply_t>(m_c, xcb_get_geometry_reply, geoms[i]);
                if (next || !a || !g || m_ignored.contains(children[i]))
                    continue; // the remaining replies are still collected
                if (a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
                    continue;
                const QRect outer(origin.x() + g->x, origin.y() + g->y, g->width + 2 * g->border_width,
                                  g->height + 2 * g->border_width);
                if (outer.contains(point))
                    next = std::pair{children[i], QPoint(outer.x() + g->border_width, outer.y() + g->border_width)};
            }
            if (!next)
                return found;
            found = next->first;
            origin = next->second;
        }
        return found;
    }

    std::optional<WindowElement> element(quint32 id) override
    {
        auto gc = xcb_get_geometry(m_c, id);
        auto tc = xcb_translate_coordinates(m_c, id, m_root, 0, 0);
        auto cc = xcb_get_property(m_c, 0, id, XCB_ATOM_WM_CLASS, XCB_GET_PROPERTY_TYPE_ANY, 0, kPropertyReadLimit / 4);
        auto nc = xcb_get_property(m_c, 0, id, m_netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, kPropertyReadLimit / 4);
        auto wc = xcb_get_property(m_c, 0, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kPropertyReadLimit / 4);
        auto g = checked<xcb_get_geometry_reply_t>(m_c, xcb_get_geometry_reply, gc);
        auto t = checked<xcb_translate_coordinates_reply_t>(m_c, xcb_translate_coordinates_reply, tc);
        const auto cls = property(cc), netName = property(nc), wmName = property(wc);
        if (!g || !t)
            return std::nullopt;
        WindowElement e;
        e.id = id;
        const int b = g->border_width;
        e.outerRect = QRect(t->dst_x - b, t->dst_y - b, g->width + 2 * b, g->height + 2 * b);
        if (cls)
            e.className = decodeWindowClass(*cls, m_atoms);
        if (netName)
            e.title = decodeWindowTitle(*netName, m_atoms);
        if (!e.title && wmName)
            e.title = decodeWindowTitle(*wmName, m_atoms);
        return e;
    }

    void setIgnored(const QList<quint32> &windows) override { m_ignored = windows; }

private:
    std::optional<PropertyValue> property(xcb_get_property_cookie_t cookie)
    {
        auto r = checked<xcb_get_property_reply_t>(m_c, xcb_get_property_reply, cookie);
        if (!r || r->type == XCB_ATOM_NONE)
            return std::nullopt;
        const int length = qBound(0, xcb_get_property_value_length(r.get()), kPropertyReadLimit);
        PropertyValue v;
        v.bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())), length);
        v.type = r->type;
        v.format = r->format;
        return v;
    }

    xcb_atom_t atom(const char *name)
    {
        auto r = checked<xcb_intern_atom_reply_t>(
            m_c, xcb_intern_atom_reply, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = 0;
    TextAtoms m_atoms;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    QList<quint32> m_ignored;
};

} // namespace

std::unique_ptr<IWindowElements> createWindowElements()
{
    if (!onX11())
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<XcbWindowElements>(x11->connection());
}

} // namespace ov::platform
