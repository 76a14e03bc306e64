#pragma once

#include <QLabel>

namespace ov::app {

// The coordinate hint: "x, y" in a small yellow box beside the pointer, shown by the scan
// tools and the crop frame. It follows only moves of more than one pixel on either axis.
class TCoordHint : public QLabel
{
    Q_OBJECT
public:
    TCoordHint();

    // Forget the last position shown (a new selection begins).
    void restart() { m_last = QPoint(0, 0); }
    // Shows the coordinates beside the pointer's screen position.
    void showAt(const QPoint &value, const QPoint &screenPointer);

private:
    QPoint m_last;
};

} // namespace ov::app
