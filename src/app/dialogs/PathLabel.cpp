/*
 * Shortens file paths to fit a label's width. shortenedPath drops leading folders until the
 * caller's fit test accepts the text. TPathLabel reruns it with its font's text width against its
 * content width on every new path and every resize, and keeps the full path in m_path and in the
 * tool tip.
 */
#include "app/dialogs/PathLabel.h"

#include <QFontMetrics>

namespace ov::app {

QString shortenedPath(const QString &path, const std::function<bool(const QString &)> &fits)
{
    if (fits(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString head = absolute ? QStringLiteral("/...") : QStringLiteral("...");
    // The loop stops at one remaining part so the file name always stays; for example "/a/b/c.txt"
    // tries "/.../b/c.txt" and then "/.../c.txt".
    while (parts.size() > 1) {
        parts.removeFirst();
        const QString candidate = head + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        if (fits(candidate))
            return candidate;
    }
    // Reached when no shorter form fits: a path with no parts, such as "/" or "", comes back
    // unchanged, otherwise the head plus the last part is returned even if too wide.
    return parts.isEmpty() ? path : head + QLatin1Char('/') + parts.front();
}

TPathLabel::TPathLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TPathLabel::setPath(const QString &path)
{
    m_path = path;
    setToolTip(path);
    refit();
    // The size hint depends on the path, so the layout has to ask for it again.
    updateGeometry();
}

QSize TPathLabel::minimumSizeHint() const
{
    // Twelve average characters, so the label can shrink far below the full path's width and let
    // refit shorten the text.
    return {fontMetrics().averageCharWidth() * 12, QLabel::minimumSizeHint().height()};
}

QSize TPathLabel::sizeHint() const
{
    // The full path's width plus a small margin, so layouts prefer to show the path whole.
    return {fontMetrics().horizontalAdvance(m_path) + 4, QLabel::sizeHint().height()};
}

void TPathLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void TPathLabel::refit()
{
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    setText(shortenedPath(m_path, [&](const QString &text) { return metrics.horizontalAdvance(text) <= room; }));
}

} // namespace ov::app
