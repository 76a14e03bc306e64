#include "capture/ElementMark.h"

#include "platform/ScreenGrabber.h"

#include <QPainter>
#include <QWidget>

namespace ov::capture {

class MarkPiece : public QWidget
{
public:
    MarkPiece()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                               | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                               | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("ElementMarkPiece"));
        winId(); // the X window exists from now on, so the search can look through it
    }

    void showImage(const QRect &rect, const QImage &image)
    {
        m_image = image;
        setGeometry(rect);
        if (isVisible())
            update();
        else
            show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

ElementMark::ElementMark(ov::platform::IScreenGrabber *grabber) : m_grabber(grabber)
{
    for (int i = 0; i < 4; ++i)
        m_windows.push_back(std::make_unique<MarkPiece>());
}

ElementMark::~ElementMark() = default;

QList<quint32> ElementMark::windowIds() const
{
    QList<quint32> ids;
    for (const auto &w : m_windows)
        ids << static_cast<quint32>(w->winId());
    return ids;
}

std::vector<QRect> ElementMark::pieces(const QRect &outer, bool wholeArea)
{
    std::vector<QRect> out;
    if (outer.isEmpty())
        return out;
    if (wholeArea)
        return {outer};
    const int w = outer.width(), h = outer.height();
    const int topH = qMin(kBand, h), bottomH = qMin(kBand, h - topH);
    const int sideH = h - topH - bottomH;
    const int leftW = qMin(kBand, w), rightW = qMin(kBand, w - leftW);
    out.push_back(QRect(outer.left(), outer.top(), w, topH));
    if (bottomH > 0)
        out.push_back(QRect(outer.left(), outer.bottom() - bottomH + 1, w, bottomH));
    if (sideH > 0) {
        out.push_back(QRect(outer.left(), outer.top() + topH, leftW, sideH));
        if (rightW > 0)
            out.push_back(QRect(outer.right() - rightW + 1, outer.top() + topH, rightW, sideH));
    }
    return out;
}

void ElementMark::show(const QRect &outer, bool wholeArea)
{
    if (!m_grabber) {
        hide();
        return;
    }
    const QRect screen = m_grabber->screenRect();
    std::vector<Shown> next;
    for (const QRect &wanted : pieces(outer, wholeArea)) {
        const QRect rect = wanted.intersected(screen);
        if (rect.isEmpty())
            continue;
        QImage pixels = m_grabber->grabArea(rect).convertToFormat(QImage::Format_RGB32);
        if (pixels.size() != rect.size())
            continue;
        // Where the old mark still covers the screen, the pixels it hides are known: take
        // those, so the mark never shows itself and nothing waits for other programs to repaint.
        {
            QPainter p(&pixels);
            for (const Shown &old : m_pieces) {
                const QRect both = old.rect.intersected(rect);
                if (!both.isEmpty())
                    p.drawImage(both.topLeft() - rect.topLeft(), old.original, both.translated(-old.rect.topLeft()));
            }
        }
        next.push_back(Shown{rect, pixels});
    }
    m_pieces = std::move(next);
    size_t i = 0;
    for (; i < m_pieces.size() && i < m_windows.size(); ++i) {
        QImage inverted = m_pieces[i].original.copy();
        inverted.invertPixels();
        m_windows[i]->showImage(m_pieces[i].rect, inverted);
    }
    for (; i < m_windows.size(); ++i)
        m_windows[i]->hide();
}

void ElementMark::hide()
{
    for (const auto &w : m_windows)
        w->hide();
    m_pieces.clear();
}

} // namespace ov::capture
