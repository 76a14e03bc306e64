/*
 * Finds, hides and restores the desktop and dock windows of an X11 session through EWMH
 * properties, over Qt's own xcb connection. windowsOf reads the window manager's client list and
 * keeps the windows whose type atom matches. setHidden unmaps those windows and records their ids
 * per kind in m_hidden, so showing maps back only what this object hid. Without a connection every
 * call does nothing or returns false, and the destructor maps everything back.
 */
#include "DesktopWindows.h"

#include "X11Window.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace ov::platform {

DesktopWindows::DesktopWindows()
{
    if (!onX11())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    m_c = x11->connection();
    // The root of the first screen, where the window manager keeps its lists.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
}

DesktopWindows::~DesktopWindows()
{
    // What we hid comes back.
    setHidden(Kind::Desktop, false);
    setHidden(Kind::Dock, false);
}

quint32 DesktopWindows::atom(const char *name)
{
    // only_if_exists is 0, so a name that does not exist yet is created; a failed reply gives
    // XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const quint32 a = r ? r->atom : static_cast<quint32>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

QList<quint32> DesktopWindows::windowsOf(Kind kind)
{
    QList<quint32> out;
    if (!m_c)
        return out;
    const quint32 wanted = atom(kind == Kind::Desktop ? "_NET_WM_WINDOW_TYPE_DESKTOP" : "_NET_WM_WINDOW_TYPE_DOCK");
    const quint32 typeAtom = atom("_NET_WM_WINDOW_TYPE");
    // The window manager's list of managed windows; docks and desktops are among them.
    xcb_get_property_reply_t *list = xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr);
    QList<quint32> candidates;
    if (list) {
        // The value length is in bytes and each window id is 32 bits; the request asked for at
        // most 4096 ids.
        const int n = xcb_get_property_value_length(list) / 4;
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list));
        for (int i = 0; i < n; ++i)
            candidates << ids[i];
        std::free(list);
    }
    for (quint32 w : candidates) {
        xcb_get_property_reply_t *type =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 16), nullptr);
        if (!type)
            continue;
        const int n = xcb_get_property_value_length(type) / 4;
        const auto *types = static_cast<const xcb_atom_t *>(xcb_get_property_value(type));
        for (int i = 0; i < n; ++i)
            if (types[i] == wanted)
                out << w;
        std::free(type);
    }
    return out;
}

bool DesktopWindows::exists(Kind kind)
{
    // Windows this object hid count as existing without asking the server again.
    return !m_hidden[int(kind)].isEmpty() || !windowsOf(kind).isEmpty();
}

bool DesktopWindows::hidden(Kind kind) const
{
    return !m_hidden[int(kind)].isEmpty();
}

void DesktopWindows::setHidden(Kind kind, bool hide)
{
    if (!m_c)
        return;
    QList<quint32> &list = m_hidden[int(kind)];
    if (hide) {
        for (quint32 w : windowsOf(kind)) {
            xcb_unmap_window(m_c, w);
            // Repeated hides merge without duplicate ids, so one show maps each window once.
            if (!list.contains(w))
                list << w;
        }
    } else {
        for (quint32 w : list)
            xcb_map_window(m_c, w);
        list.clear();
    }
    // xcb only buffers the requests until they are flushed.
    xcb_flush(m_c);
}

bool DesktopWindows::canShowDesktop()
{
    if (!m_c)
        return false;
    const quint32 wanted = atom("_NET_SHOWING_DESKTOP");
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, m_root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool found = false;
    if (r) {
        const int n = xcb_get_property_value_length(r) / 4;
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
        for (int i = 0; i < n && !found; ++i)
            found = atoms[i] == wanted;
        std::free(r);
    }
    return found;
}

void DesktopWindows::showDesktop()
{
    if (!m_c)
        return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = m_root;
    ev.type = atom("_NET_SHOWING_DESKTOP");
    // The value 1 asks the window manager to enter showing-desktop mode. The event goes to the
    // root with the substructure masks, which the window manager listens on.
    ev.data.data32[0] = 1;
    xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(m_c);
}

} // namespace ov::platform
