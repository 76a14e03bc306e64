#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <memory>

class QWidget;

namespace ov::platform {

// The window the hook library writes to: never shown, its X id handed to the library, and a
// filter that turns the library's client messages to it into a signal. Off X11 it has no id
// and reports nothing.
class HookReceiver : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit HookReceiver(QObject *parent = nullptr);
    ~HookReceiver() override;

    quint32 windowId() const { return m_id; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // The library's message code and its two values.
    void message(quint32 code, qint32 first, qint32 second);

private:
    std::unique_ptr<QWidget> m_window;
    quint32 m_id = 0;
    quint32 m_atom = 0;
};

} // namespace ov::platform
