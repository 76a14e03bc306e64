#pragma once

#include "platform/WindowElements.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace ov::i18n {
class ITextSource;
}

namespace ov::capture {

// What the information window shows of an element, field by field.
struct ElementInfo
{
    QString className;
    QString handle;
    QString title;
    QString module; // never filled
    QString cursor;
    QString dimensions;
};

// The window-elements inspector without its windows: the frame timer follows the pointer,
// finds the element under it, has it marked when it changes and reports its data, to the
// information window or, in status-bar mode, to status panel 0.
class ElementInspector : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTitleChars = 29;
    static constexpr int kTickMs = 10;

    struct Services
    {
        ov::platform::IWindowElements *elements = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        // The information window's frame on the screen; the pointer there changes nothing.
        std::function<QRect()> ownWindowRect;
        // A new element: the old mark goes, the new one comes.
        std::function<void(const ov::platform::WindowElement &)> mark;
        std::function<void()> unmark;
        std::function<void(const ElementInfo &)> showInfo;
        std::function<void(const QString &)> setStatusText;
    };

    explicit ElementInspector(Services services, QObject *parent = nullptr);
    ~ElementInspector() override;

    void setStatusBarMode(bool on) { m_statusBarMode = on; }
    bool statusBarMode() const { return m_statusBarMode; }

    // The frame timer: the pointer is followed while it runs.
    void startPicking();
    void stopPicking();
    bool picking() const { return m_timer.isActive(); }
    // Ends everything: the timer stops, the mark goes, the last element is forgotten.
    void finish();

    // One round of the frame timer.
    void tick();

    std::optional<quint32> lastElement() const { return m_last ? std::optional(m_last->id) : std::nullopt; }
    const ElementInfo &info() const { return m_info; }
    // The six lines for the clipboard, from what the fields show.
    static QString clipboardText(const ElementInfo &info);

signals:
    void elementChanged(quint32 id);

private:
    QString text(const char *key, const char *fallback) const;
    void report(const QPoint &cursor);

    Services m_s;
    QTimer m_timer;
    bool m_statusBarMode = false;
    std::optional<ov::platform::WindowElement> m_last;
    std::optional<QPoint> m_lastPointer;
    ElementInfo m_info;
};

} // namespace ov::capture
