/*
 * Drives the element inspector from a QTimer. Each tick reads the pointer through the elements
 * service and stops early when nothing moved or the pointer is over the inspector's own window.
 * Otherwise it looks up the element id and fetches and marks the element only when the id differs
 * from the last one, then formats and reports its data. startPicking and stopPicking only run or
 * halt the timer, while finish also removes the mark and forgets state; the destructor calls
 * finish. Every service is optional, and a missing one skips its step.
 */
#include "capture/ElementInspector.h"

#include "i18n/TextSource.h"
#include "platform/WindowProperties.h"

namespace ov::capture {

using ov::platform::WindowElement;

ElementInspector::ElementInspector(Services services, QObject *parent) : QObject(parent), m_s(std::move(services))
{
    // 10 ms gives about a hundred rounds per second.
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &ElementInspector::tick);
}

ElementInspector::~ElementInspector()
{
    finish();
}

QString ElementInspector::text(const char *key, const char *fallback) const
{
    // Without a text source, or with an empty translation, the built-in German fallback is used.
    const QString t = m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

void ElementInspector::startPicking()
{
    // m_last is kept, so the old mark stays until a different element id turns up.
    m_lastPointer.reset(); // the first round always looks
    m_timer.start();
}

void ElementInspector::stopPicking()
{
    // The mark and the last element remain; only finish removes them.
    m_timer.stop();
}

void ElementInspector::finish()
{
    m_timer.stop();
    // The mark is removed only when an element was marked, so finish followed by the destructor
    // unmarks once.
    if (m_last && m_s.unmark)
        m_s.unmark();
    m_last.reset();
    m_lastPointer.reset();
}

void ElementInspector::tick()
{
    if (!m_s.elements)
        return;
    const auto pointer = m_s.elements->pointerPosition();
    if (!pointer)
        return;
    // At rest nothing else is asked.
    if (m_last && m_lastPointer == *pointer)
        return;
    if (m_s.ownWindowRect && m_s.ownWindowRect().contains(*pointer))
        return; // over our own window: the last element stays
    const auto id = m_s.elements->elementAt(*pointer);
    if (!id)
        return; // a window vanished on the way: the next round tries again
    // If element() fails, m_last and m_lastPointer are left as they were, so the next round
    // retries the same position.
    if (!m_last || m_last->id != *id) {
        const auto element = m_s.elements->element(*id);
        if (!element)
            return;
        m_last = element;
        if (m_s.mark)
            m_s.mark(*element);
        emit elementChanged(element->id);
    }
    // Stored only after a successful lookup, so a failed round never counts as the pointer being
    // at rest.
    m_lastPointer = *pointer;
    report(*pointer);
}

void ElementInspector::report(const QPoint &cursor)
{
    const WindowElement &e = *m_last;
    ElementInfo info;
    info.className = e.className ? *e.className : text("statbar_classelement_not_here", "(nicht ermittelbar)");
    info.handle = QString::number(e.id);
    // Long titles are cut to kTitleChars, 29 characters.
    info.title = e.title ? ov::platform::cutCharacters(*e.title, kTitleChars)
                         : text("contrclassform_wintext_nowintitle", "(kein Fenstertitel)");
    info.cursor = QStringLiteral("X = %1   Y = %2").arg(cursor.x()).arg(cursor.y());
    // Taken from the outer rectangle, e.g. "640x480".
    info.dimensions = QStringLiteral("%1x%2").arg(e.outerRect.width()).arg(e.outerRect.height());
    m_info = info;
    // m_info is updated in both modes, but status-bar mode shows only class and handle and leaves
    // the information window alone.
    if (m_statusBarMode) {
        if (m_s.setStatusText)
            m_s.setStatusText(text("statbar_classelement_name", "Klasse: ") + info.className + QStringLiteral(" - ")
                              + text("statbar_classelement_handle", "Handle: ") + info.handle);
    } else if (m_s.showInfo) {
        m_s.showInfo(info);
    }
}

QString ElementInspector::clipboardText(const ElementInfo &info)
{
    // The labels are fixed German, not translated; the module line appears with its value empty,
    // and the six lines end without a final newline.
    return QStringList{QStringLiteral("Klasse: ") + info.className, QStringLiteral("Handle: ") + info.handle,
                       QStringLiteral("Fenstertitel: ") + info.title, QStringLiteral("Modul: ") + info.module,
                       QStringLiteral("Cursorposition X/Y: ") + info.cursor, QStringLiteral("Maße: ") + info.dimensions}
        .join(QLatin1Char('\n'));
}

} // namespace ov::capture
