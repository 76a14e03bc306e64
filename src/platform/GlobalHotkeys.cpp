/*
 * Grabs key combinations on the X root window through xcb and reports their presses as a signal.
 * registerHotkey turns a Qt key into a keycode through the keysym table and grabs it four times,
 * with and without CapsLock and NumLock, so either lock state still matches; ungrab releases the
 * same four. nativeEventFilter matches incoming key events against the table and swallows them. On
 * a keyboard mapping change it rebuilds the keysym table, finds NumLock again and regrabs every
 * combination. All X state lives in X, which exists only on an X11 display, and the table can only
 * hold entries while it exists.
 */
#include "GlobalHotkeys.h"

#include "X11Window.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace ov::platform {

struct GlobalHotkeys::X
{
    // The connection belongs to Qt; only the keysym table is freed here.
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t *symbols = nullptr;
    // The modifier bit NumLock sits on, used both when grabbing and when ignoring it in key
    // events.
    quint16 numLockMask = 0;

    ~X()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
    }

    // NumLock sits on whichever modifier the keyboard mapping puts it.
    void findNumLock()
    {
        numLockMask = 0;
        // The returned keycode list ends with XCB_NO_SYMBOL and is malloc'd, hence the free below.
        xcb_keycode_t *numLock = xcb_key_symbols_get_keycode(symbols, 0xff7f /* XK_Num_Lock */);
        xcb_get_modifier_mapping_reply_t *map =
            xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
        if (map && numLock) {
            const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(map);
            // The modifier map lists keycodes_per_modifier keycodes for each of the eight
            // modifiers, and modifier index i is bit 1 << i; NumLock found under index 4, for
            // example, gives 0x10, XCB_MOD_MASK_2.
            for (int mod = 0; mod < 8; ++mod)
                for (int k = 0; k < map->keycodes_per_modifier; ++k)
                    for (xcb_keycode_t *n = numLock; *n != XCB_NO_SYMBOL; ++n)
                        if (codes[mod * map->keycodes_per_modifier + k] == *n)
                            numLockMask = static_cast<quint16>(1 << mod);
        }
        // free of null does nothing, so both results are released whether or not they arrived.
        std::free(map);
        std::free(numLock);
        // When NumLock sits on no modifier, Mod2 is assumed.
        if (!numLockMask)
            numLockMask = XCB_MOD_MASK_2;
    }
};

namespace {

quint16 xModifiers(Qt::KeyboardModifiers m)
{
    quint16 x = 0;
    // Alt is taken as Mod1 and Meta as Mod4.
    if (m & Qt::ShiftModifier)
        x |= XCB_MOD_MASK_SHIFT;
    if (m & Qt::ControlModifier)
        x |= XCB_MOD_MASK_CONTROL;
    if (m & Qt::AltModifier)
        x |= XCB_MOD_MASK_1;
    if (m & Qt::MetaModifier)
        x |= XCB_MOD_MASK_4;
    return x;
}

// X keysyms of letters and digits are their lower-case ASCII codes.
xcb_keysym_t keysymOf(int key)
{
    // Example: Qt::Key_E gives 'a' + 4 = 'e'. Qt::Key_0 to Key_9 equal the ASCII digits and pass
    // unchanged; any other key gives 0 and is refused.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<xcb_keysym_t>('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<xcb_keysym_t>(key);
    if (key == Qt::Key_Escape)
        return 0xff1b; // XK_Escape
    return 0;
}

} // namespace

GlobalHotkeys::GlobalHotkeys(QObject *parent) : QObject(parent)
{
    // Off X11 or without a connection, m_x stays null: available() is false and every registration
    // is refused.
    if (!onX11())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    m_x = std::make_unique<X>();
    m_x->c = x11->connection();
    // The first screen's root window; grabs there receive keys whatever window has the focus.
    m_x->root = xcb_setup_roots_iterator(xcb_get_setup(m_x->c)).data->root;
    m_x->symbols = xcb_key_symbols_alloc(m_x->c);
    m_x->findNumLock();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotkeys::~GlobalHotkeys()
{
    unregisterAll();
    if (m_x && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool GlobalHotkeys::available() const
{
    return m_x != nullptr;
}

bool GlobalHotkeys::grab(Combination &comb)
{
    const xcb_keysym_t sym = keysymOf(comb.key);
    // Only the first keycode bound to the keysym is grabbed.
    xcb_keycode_t *codes = sym ? xcb_key_symbols_get_keycode(m_x->symbols, sym) : nullptr;
    if (!codes || *codes == XCB_NO_SYMBOL) {
        std::free(codes);
        return false;
    }
    comb.keycode = codes[0];
    std::free(codes);
    comb.xmods = xModifiers(comb.modifiers);
    // The four lock states: none, CapsLock, NumLock and both.
    const quint16 variants[] = {0, XCB_MOD_MASK_LOCK, m_x->numLockMask,
                                static_cast<quint16>(XCB_MOD_MASK_LOCK | m_x->numLockMask)};
    xcb_void_cookie_t cookies[4];
    // All four requests go out before any of them is checked.
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_grab_key_checked(m_x->c, 1, m_x->root, comb.xmods | variants[i], comb.keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool ok = true;
    for (auto cookie : cookies) {
        if (xcb_generic_error_t *e = xcb_request_check(m_x->c, cookie)) {
            ok = false; // BadAccess: another client holds the combination
            std::free(e);
        }
    }
    // A partial grab is undone whole, so a combination is held in all four lock states or in none.
    if (!ok)
        ungrab(comb);
    return ok;
}

void GlobalHotkeys::ungrab(const Combination &comb)
{
    // These must be the variants grab used, with the keycode and xmods grab stored.
    const quint16 variants[] = {0, XCB_MOD_MASK_LOCK, m_x->numLockMask,
                                static_cast<quint16>(XCB_MOD_MASK_LOCK | m_x->numLockMask)};
    for (quint16 v : variants)
        xcb_ungrab_key(m_x->c, comb.keycode, m_x->root, comb.xmods | v);
    // Flushed because the ungrab requests are unchecked and would otherwise wait in the output
    // buffer.
    xcb_flush(m_x->c);
}

bool GlobalHotkeys::registerHotkey(int id, Qt::KeyboardModifiers modifiers, int key)
{
    // An id already in the table is refused rather than replaced.
    if (!m_x || m_table.count(id))
        return false;
    // The X server lets a client grab the same key twice: duplicates are caught here.
    for (const auto &[otherId, other] : m_table)
        if (other.modifiers == modifiers && other.key == key)
            return false;
    Combination comb{modifiers, key};
    // grab fills keycode and xmods into comb before it is stored.
    if (!grab(comb))
        return false;
    m_table[id] = comb;
    return true;
}

void GlobalHotkeys::unregisterHotkey(int id)
{
    auto it = m_table.find(id);
    if (it == m_table.end())
        return;
    ungrab(it->second);
    m_table.erase(it);
}

void GlobalHotkeys::unregisterAll()
{
    // Goes through unregisterHotkey so each entry is ungrabbed before it is erased.
    while (!m_table.empty())
        unregisterHotkey(m_table.begin()->first);
}

void GlobalHotkeys::regrabAll()
{
    for (auto &[id, comb] : m_table)
        ungrab(comb);
    xcb_key_symbols_free(m_x->symbols);
    m_x->symbols = xcb_key_symbols_alloc(m_x->c);
    m_x->findNumLock();
    // A combination that can no longer be grabbed, for example because its key left the layout, is
    // dropped from the table.
    for (auto it = m_table.begin(); it != m_table.end();) {
        if (grab(it->second))
            ++it;
        else
            it = m_table.erase(it);
    }
}

bool GlobalHotkeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // With no hotkeys nothing is examined, mapping changes included.
    if (!m_x || eventType != "xcb_generic_event_t" || m_table.empty())
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks events another client sent; clearing it lets those match too.
    const uint8_t type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        auto *mapping = reinterpret_cast<xcb_mapping_notify_event_t *>(event);
        xcb_refresh_keyboard_mapping(m_x->symbols, mapping);
        // Pointer button remaps do not touch keys, so only keyboard and modifier changes regrab.
        if (mapping->request != XCB_MAPPING_POINTER)
            regrabAll();
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    // Lock and NumLock are removed and only the eight modifier bits are kept, dropping
    // mouse-button bits; Ctrl with CapsLock on gives state 0x06, reduced to 0x04, which matches a
    // Ctrl grab.
    const quint16 relevant = key->state & ~(XCB_MOD_MASK_LOCK | m_x->numLockMask) & 0xff;
    for (const auto &[id, comb] : m_table) {
        if (comb.keycode == key->detail && comb.xmods == relevant) {
            // The release is swallowed too but emits nothing, so one press gives one signal.
            if (type == XCB_KEY_PRESS)
                emit activated(id, key->time);
            return true; // ours: no window sees it
        }
    }
    return false;
}

} // namespace ov::platform
