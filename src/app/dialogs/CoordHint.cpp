/*
 * A frameless, non-activating yellow label that shows a coordinate pair near the pointer and skips
 * updates that moved at most one pixel on both axes.
 */
#include "app/dialogs/CoordHint.h"

#include <cstdlib>

namespace ov::app {

TCoordHint::TCoordHint()
    : QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
{
    setObjectName(QStringLiteral("TCoordHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; padding: 0 3px; }"));
}

void TCoordHint::showAt(const QPoint &value, const QPoint &screenPointer)
{
    // Example: after showing 10,10, the value 11,9 is ignored and 12,10 is shown; after restart,
    // 0,0 or 1,1 is not shown.
    if (std::abs(value.x() - m_last.x()) <= 1 && std::abs(value.y() - m_last.y()) <= 1)
        return;
    m_last = value;
    setText(QStringLiteral("%1, %2").arg(value.x()).arg(value.y()));
    adjustSize();
    // Adds 8 pixels of width beyond the fitted size.
    resize(width() + 8, height());
    // Right of the pointer and below its image (a pointer is 32 pixels high).
    move(screenPointer.x() + 19, screenPointer.y() + 32 - 10);
    if (!isVisible())
        show();
    raise();
}

} // namespace ov::app
