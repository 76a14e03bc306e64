#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <map>
#include <optional>

namespace ov::platform {

// System-wide hotkeys: key combinations grabbed on the X root window, so they reach the
// program whatever window has the focus, also while one of our windows holds the keyboard.
// CapsLock and NumLock do not matter. A combination that another program holds is refused;
// so is one that another of our identifiers already uses.
class GlobalHotkeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit GlobalHotkeys(QObject *parent = nullptr);
    ~GlobalHotkeys() override;

    // modifiers: Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier, Qt::MetaModifier.
    // key: a letter or digit as Qt::Key (Qt::Key_E ...), or Qt::Key_Escape. False when refused.
    bool registerHotkey(int id, Qt::KeyboardModifiers modifiers, int key);
    void unregisterHotkey(int id);
    void unregisterAll();
    bool isRegistered(int id) const { return m_table.count(id) > 0; }
    // True when hotkeys can work here (an X11 display).
    bool available() const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // timestamp: the X server time of the key press, for activation requests.
    void activated(int id, quint32 timestamp);

private:
    struct Combination
    {
        Qt::KeyboardModifiers modifiers;
        int key;
        quint8 keycode = 0;
        quint16 xmods = 0;
    };
    bool grab(Combination &c);
    void ungrab(const Combination &c);
    void regrabAll();

    struct X;
    std::unique_ptr<X> m_x;
    std::map<int, Combination> m_table;
};

} // namespace ov::platform
