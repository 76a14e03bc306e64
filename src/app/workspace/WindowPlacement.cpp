/*
 * Stores a window's placement as eleven little-endian 32-bit words under the value `WindowPos` and
 * puts it back on a widget. Saving goes SaveWindowPos, toBytes, then a binary write; loading goes
 * readBinary, fromBytes, keepOnScreen, then setGeometry and, when stored, the maximised state.
 */
#include "app/workspace/WindowPlacement.h"

#include "platform/Registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ov::app {

namespace {

// Appends the low byte first; the unsigned cast writes negatives as two's complement, so -1
// becomes ff ff ff ff.
void putLe32(QByteArray &out, qint32 v)
{
    const quint32 u = static_cast<quint32>(v);
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((u >> (8 * i)) & 0xff));
}

// Reads word number index, so the array must hold at least index * 4 + 4 bytes; fromBytes checks
// for 44 bytes before reading words 0 to 10. The top byte is widened to unsigned before the shift
// by 24 so it cannot overflow a signed int.
qint32 getLe32(const QByteArray &in, int index)
{
    const auto *p = reinterpret_cast<const quint8 *>(in.constData()) + index * 4;
    return static_cast<qint32>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24));
}

} // namespace

QByteArray WindowPlacement::toBytes() const
{
    QByteArray out;
    putLe32(out, 44);
    putLe32(out, flags);
    putLe32(out, showCmd);
    for (int i = 0; i < 4; ++i)
        putLe32(out, -1); // minimised and maximised positions: let the system choose
    putLe32(out, normal.left());
    putLe32(out, normal.top());
    // Right and bottom are stored as left plus width and top plus height, one past QRect::right()
    // and QRect::bottom(); fromBytes subtracts them back the same way.
    putLe32(out, normal.left() + normal.width());
    putLe32(out, normal.top() + normal.height());
    return out;
}

std::optional<WindowPlacement> WindowPlacement::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() != 44 || getLe32(bytes, 0) != 44)
        return std::nullopt;
    WindowPlacement p;
    p.flags = getLe32(bytes, 1);
    p.showCmd = getLe32(bytes, 2);
    // Read into 64-bit so right minus left cannot overflow even when the words hold the extreme
    // 32-bit values.
    const qint64 left = getLe32(bytes, 7), top = getLe32(bytes, 8), right = getLe32(bytes, 9),
                 bottom = getLe32(bytes, 10);
    // Width and height must each be 1 to 100000; words 100, 50, 900, 650 give an 800 by 600
    // rectangle at (100, 50).
    if (right - left < 1 || bottom - top < 1 || right - left > 100000 || bottom - top > 100000)
        return std::nullopt;
    p.normal = QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top));
    return p;
}

bool SaveWindowPos(const ov::platform::RegKey &key, const QWidget &window)
{
    WindowPlacement p;
    // Maximised is tested before minimised, so a window reporting both is stored as maximised.
    p.showCmd = window.isMaximized() ? WindowPlacement::Maximized
                                     : (window.isMinimized() ? WindowPlacement::Minimized : WindowPlacement::Normal);
    // A maximised or minimised window stores its normal geometry so the restored size survives;
    // when that is invalid the current geometry is used instead.
    p.normal = window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
    if (!p.normal.isValid())
        p.normal = window.geometry();
    // The key is opened again with the last argument true, and the value is written only when that
    // open succeeds.
    auto created = ov::platform::RegKey::open(key.registry(), key.hive(), key.path(), true);
    return created && created->writeBinary(QStringLiteral("WindowPos"), p.toBytes());
}

QRect keepOnScreen(const QRect &rect)
{
    // The rectangle is shrunk by 20 pixels on every side before the test, so a strip of 20 pixels
    // or less on a screen does not count as visible.
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect.adjusted(20, 20, -20, -20)))
            return rect;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return rect;
    const QRect avail = primary->availableGeometry();
    // Off every screen: the size is cut to the primary screen's available area and the rectangle
    // centred there; without a primary screen it stays as it was.
    QRect r(QPoint(0, 0), rect.size().boundedTo(avail.size()));
    r.moveCenter(avail.center());
    return r;
}

bool LoadWindowPos(const ov::platform::RegKey &key, QWidget &window)
{
    const auto bytes = key.readBinary(QStringLiteral("WindowPos"));
    if (!bytes)
        return false;
    const auto p = WindowPlacement::fromBytes(*bytes);
    if (!p)
        return false;
    // The normal geometry is set before the maximised state so it becomes the size the window
    // returns to; a stored minimised state is not restored.
    window.setGeometry(keepOnScreen(p->normal));
    if (p->showCmd == WindowPlacement::Maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

// Keeps the window's size and only moves its centre to the centre of the primary screen's
// available area; with no primary screen nothing changes.
void centreOnDesktop(QWidget &window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r = window.geometry();
    r.moveCenter(screen->availableGeometry().center());
    window.setGeometry(r);
}

} // namespace ov::app
