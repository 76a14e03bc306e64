#include "ScreenPattern.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>

namespace ov::test {

QImage screenPattern(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, ((x >> 8) * 40 + (y >> 8) * 70) & 0xff);
    }
    return img;
}

PatternWindow::PatternWindow(const QImage &picture, Layer layer) : m_picture(picture)
{
    Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
    if (layer == Layer::Top)
        flags |= Qt::WindowStaysOnTopHint;
    else if (layer == Layer::Bottom)
        flags |= Qt::WindowStaysOnBottomHint;
    setWindowFlags(flags);
    setGeometry(QRect(QPoint(0, 0), picture.size()));
}

void PatternWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, m_picture);
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    return n;
}

void settleEvents(int ms)
{
    QDeadlineTimer t(ms);
    while (!t.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace ov::test
