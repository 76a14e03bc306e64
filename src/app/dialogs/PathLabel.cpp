#include "app/dialogs/PathLabel.h"

#include <QFontMetrics>

namespace ov::app {

TPathLabel::TPathLabel(QWidget *parent)
    : QLabel(parent)
{
    setMinimumWidth(40);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TPathLabel::setPath(const QString &path)
{
    m_path = path;
    setToolTip(path);
    refit();
}

QString TPathLabel::fitPath(const QString &path, int available, const std::function<int(const QString &)> &width)
{
    if (width(path) <= available)
        return path;
    // "/a/b/c/file": the root, then the folders; the last piece is the name and always stays.
    const bool rooted = path.startsWith(QLatin1Char('/'));
    QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString head = rooted ? QStringLiteral("/...") : QStringLiteral("...");
    while (pieces.size() > 1) {
        pieces.removeFirst();
        const QString shorter = head + QLatin1Char('/') + pieces.join(QLatin1Char('/'));
        if (width(shorter) <= available)
            return shorter;
    }
    return head + QLatin1Char('/') + pieces.value(0);
}

void TPathLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void TPathLabel::refit()
{
    const QFontMetrics metrics(font());
    setText(fitPath(m_path, contentsRect().width(), [&](const QString &t) { return metrics.horizontalAdvance(t); }));
}

} // namespace ov::app
