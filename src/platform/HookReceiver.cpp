/*
 * Receives messages from the hook library on X11. The constructor creates a hidden native window,
 * interns the _OV_HOOK_MESSAGE atom and installs a native event filter. The filter accepts only
 * 32-bit client messages of that atom addressed to that window and re-emits their three values as
 * a queued signal.
 */
#include "HookReceiver.h"

#include "X11Window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace ov::platform {

HookReceiver::HookReceiver(QObject *parent) : QObject(parent)
{
    if (!onX11())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("HookReceiver"));
    // winId forces the native window into existence without showing it.
    m_id = quint32(m_window->winId()); // the native window exists, unmapped
    static const char name[] = "_OV_HOOK_MESSAGE";
    xcb_connection_t *c = x11->connection();
    // sizeof minus one leaves out the terminating NUL; only_if_exists 0 creates the atom when
    // needed.
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    m_atom = reply ? reply->atom : 0;
    std::free(reply);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

HookReceiver::~HookReceiver()
{
    // m_id is set only on the path that also installs the filter.
    if (m_id && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool HookReceiver::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_id)
        return false;
    auto *e = static_cast<xcb_generic_event_t *>(message);
    // 0x7f clears the sent-event bit, which client messages from another program carry.
    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    auto *cm = reinterpret_cast<xcb_client_message_event_t *>(e);
    if (cm->window != m_id || cm->type != m_atom || cm->format != 32)
        return false;
    // Queued: the hook's work runs after the event, never inside Qt's dispatch of it.
    const quint32 code = cm->data.data32[0];
    // The two values are reinterpreted as signed, so negative numbers come through.
    const qint32 first = qint32(cm->data.data32[1]), second = qint32(cm->data.data32[2]);
    QMetaObject::invokeMethod(this, [this, code, first, second] { emit this->message(code, first, second); },
                              Qt::QueuedConnection);
    return true;
}

} // namespace ov::platform
