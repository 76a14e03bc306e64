/*
 * A scroll area that paints one picture inside a "control" rectangle given in content coordinates.
 * layoutControl() sets that rectangle from the mode, the viewport size and any temporary size. It
 * then sets the scroll ranges, shows or removes the focus frame and emits controlRectChanged.
 * Painting and mouse mapping both use viewportRectOfControl() and the same scaling choice. When
 * the display is scaled, the picture is stretched to the control; otherwise one picture pixel maps
 * to one device pixel. Mouse events are turned into picture-coordinate signals, and the overlay is
 * drawn with an inverting raster operation on top of each paint.
 */
#include "document/PictureView.h"

#include "document/DocumentRules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace ov::document {

// The resize frame of the focus mode: eight handles around the picture control; dragging
// inside moves it, dragging a handle sizes it.
class FocusFrame : public QWidget
{
public:
    // A child of the viewport, so it shares viewport coordinates with viewportRectOfControl() and
    // moves with scrolled content.
    explicit FocusFrame(PictureView *view) : QWidget(view->viewport()), m_view(view)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    static constexpr int kHandle = 6;

    void follow(const QRect &viewportRect)
    {
        // The frame is kHandle larger on each side, so the handles sit just outside the picture
        // and do not cover it.
        setGeometry(viewportRect.adjusted(-kHandle, -kHandle, kHandle, kHandle));
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect inner = rect().adjusted(kHandle, kHandle, -kHandle, -kHandle);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        // Shifted by one on the top and left so the dashed line lies just outside the control
        // rectangle.
        p.drawRect(inner.adjusted(-1, -1, 0, 0));
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        for (const QRect &h : handles())
            p.drawRect(h.adjusted(0, 0, -1, -1));
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        // The press position is stored in global coordinates because the frame itself moves while
        // it is being dragged.
        m_pressPos = e->globalPosition().toPoint();
        m_pressRect = m_view->controlRect();
        m_grip = gripAt(e->position().toPoint());
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton)) {
            setCursor(cursorFor(gripAt(e->position().toPoint())));
            return;
        }
        // Each move starts from the rectangle at press time plus the whole distance since the
        // press, so errors do not build up. For example, the top-left grip dragged by (10, 5) from
        // (0, 0, 200, 100) gives left 10 and top 5.
        const QPoint d = e->globalPosition().toPoint() - m_pressPos;
        QRect r = m_pressRect;
        if (m_grip < 0) {
            r.translate(d);
        } else {
            if (m_grip == 0 || m_grip == 6 || m_grip == 7)
                r.setLeft(qMin(r.left() + d.x(), r.right()));
            if (m_grip == 2 || m_grip == 3 || m_grip == 4)
                r.setRight(qMax(r.right() + d.x(), r.left()));
            if (m_grip == 0 || m_grip == 1 || m_grip == 2)
                r.setTop(qMin(r.top() + d.y(), r.bottom()));
            if (m_grip == 4 || m_grip == 5 || m_grip == 6)
                r.setBottom(qMax(r.bottom() + d.y(), r.top()));
        }
        // This goes through the view, which relayouts and calls follow(), so the frame moves with
        // the control.
        m_view->setControlRect(r);
    }

private:
    // Clockwise from the top left: 0 TL, 1 T, 2 TR, 3 R, 4 BR, 5 B, 6 BL, 7 L.
    std::array<QRect, 8> handles() const
    {
        const QRect r = rect();
        const int s = kHandle;
        const int cx = r.center().x() - s / 2, cy = r.center().y() - s / 2;
        // Corner handles touch the frame's corners; the side handles are centred on each side.
        return {QRect(0, 0, s, s),         QRect(cx, 0, s, s),         QRect(r.width() - s, 0, s, s),
                QRect(r.width() - s, cy, s, s), QRect(r.width() - s, r.height() - s, s, s),
                QRect(cx, r.height() - s, s, s), QRect(0, r.height() - s, s, s), QRect(0, cy, s, s)};
    }
    int gripAt(const QPoint &p) const
    {
        const auto hs = handles();
        for (int i = 0; i < 8; ++i)
            if (hs[static_cast<size_t>(i)].adjusted(-2, -2, 2, 2).contains(p))
                return i;
        return -1;
    }
    static Qt::CursorShape cursorFor(int grip)
    {
        switch (grip) {
        case 0:
        case 4:
            return Qt::SizeFDiagCursor;
        case 2:
        case 6:
            return Qt::SizeBDiagCursor;
        case 1:
        case 5:
            return Qt::SizeVerCursor;
        case 3:
        case 7:
            return Qt::SizeHorCursor;
        default:
            return Qt::SizeAllCursor;
        }
    }

    PictureView *m_view;
    QPoint m_pressPos;
    QRect m_pressRect;
    int m_grip = -1;
};

PictureView::PictureView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The 20-pixel single step is also the distance autoScrollToward moves per call.
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

PictureView::~PictureView() = default;

qreal PictureView::pixelRatio() const
{
    // A ratio below 1 is treated as 1, so a picture never takes more logical pixels than device
    // pixels.
    return qMax<qreal>(1.0, devicePixelRatioF());
}

QSize PictureView::pictureLogicalSize() const
{
    if (m_picture.isNull())
        return QSize(0, 0);
    const qreal r = pixelRatio();
    // The size is rounded up so that the last device pixel still fits: at ratio 2, a 1001 x 600
    // picture needs 501 x 300.
    return QSize(qCeil(m_picture.width() / r), qCeil(m_picture.height() / r));
}

void PictureView::setPicture(const QImage &picture)
{
    // A temporary size lasts only while the picture keeps its size; a picture of the same size,
    // such as an edited copy, keeps the scaling.
    if (picture.size() != m_picture.size())
        m_tempSize = QSize();
    m_picture = picture;
    // The masked copy belongs to the old picture and is rebuilt on the next transparent paint.
    m_masked = QImage();
    // Focus mode keeps the user's rectangle across picture changes. It resets to the picture's own
    // size only if there was no valid rectangle or there is no picture.
    if (m_mode != Mode::Focus)
        m_control = QRect();
    else if (!m_control.isValid() || m_picture.isNull())
        m_control = QRect(QPoint(0, 0), pictureLogicalSize());
    layoutControl();
}

void PictureView::setMode(Mode mode)
{
    // Returning early keeps a focus rectangle and the scroll position when the same mode is set
    // again.
    if (m_mode == mode)
        return;
    m_mode = mode;
    m_tempSize = QSize();
    m_control = QRect(QPoint(0, 0), pictureLogicalSize());
    m_focusStretch = false;
    resetScroll();
    layoutControl();
}

void PictureView::setTransparent(bool on)
{
    m_transparent = on;
    viewport()->update();
}

void PictureView::setFocusStretched(bool on)
{
    m_focusStretch = on;
    viewport()->update();
}

void PictureView::setControlRect(const QRect &rect)
{
    m_control = rect;
    layoutControl();
}

void PictureView::setTemporarySize(const QSize &size)
{
    m_tempSize = size.isValid() && !size.isEmpty() ? size : QSize();
    layoutControl();
}

void PictureView::layoutControl()
{
    // A temporary size applies only while there is a picture.
    const QSize pic = m_tempSize.isValid() && !m_picture.isNull() ? m_tempSize : pictureLogicalSize();
    switch (m_mode) {
    case Mode::Normal:
        m_control = QRect(QPoint(0, 0), pic);
        break;
    case Mode::Centred:
        m_control = QRect(centredPosition(viewport()->size(), pic), pic);
        break;
    case Mode::Stretched:
        m_control = m_picture.isNull() ? QRect() : QRect(QPoint(0, 0), viewport()->size());
        break;
    // In focus mode, m_control is the rectangle the user set and is left as it is.
    case Mode::Focus:
        if (m_picture.isNull())
            m_control = QRect();
        break;
    }
    updateScrollBars();
    if (m_mode == Mode::Focus && !m_picture.isNull()) {
        if (!m_frame)
            m_frame = new FocusFrame(this);
        m_frame->follow(viewportRectOfControl());
    } else if (m_frame) {
        // Deleting the frame also clears the QPointer, so a later switch to focus mode creates a
        // new frame.
        delete m_frame;
    }
    viewport()->update();
    emit controlRectChanged(m_control);
}

void PictureView::updateScrollBars()
{
    // The range covers the whole control, also the part a centred large picture puts at
    // negative positions, so every pixel can be reached.
    const QRect content = m_mode == Mode::Stretched ? QRect() : m_control.united(QRect(0, 0, 1, 1));
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setRange(qMin(0, content.left()), qMax(0, content.right() + 1 - vp.width()));
    verticalScrollBar()->setRange(qMin(0, content.top()), qMax(0, content.bottom() + 1 - vp.height()));
    // A centred picture that fits in the viewport gets no scroll range, so its centred position
    // cannot be scrolled away.
    if (m_mode == Mode::Centred) {
        if (content.width() <= vp.width())
            horizontalScrollBar()->setRange(0, 0);
        if (content.height() <= vp.height())
            verticalScrollBar()->setRange(0, 0);
    }
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
}

QPoint PictureView::scrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void PictureView::resetScroll()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void PictureView::scrollBy(int dx, int dy)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

QRect PictureView::viewportRectOfControl() const
{
    return m_control.translated(-scrollPosition());
}

const QImage &PictureView::displayImage()
{
    if (!m_transparent || m_picture.isNull())
        return m_picture;
    if (m_masked.isNull()) {
        // The bottom-left pixel's colour is the transparent one.
        const QRgb key = m_picture.pixel(0, m_picture.height() - 1) & 0xffffff;
        m_masked = m_picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < m_masked.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_masked.scanLine(y));
            for (int x = 0; x < m_masked.width(); ++x)
                line[x] = (line[x] & 0xffffff) == key ? 0 : (line[x] | 0xff000000);
        }
    }
    return m_masked;
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QRect exposed = event->rect();
    // The background is filled first because the viewport is marked opaque: Qt does not clear it,
    // and parts outside the picture would otherwise keep old pixels.
    p.fillRect(exposed, viewport()->palette().window());
    if (m_picture.isNull())
        return;
    const QImage &image = displayImage();
    const QRect target = viewportRectOfControl();
    const QRect visible = target.intersected(exposed);
    if (visible.isEmpty())
        return;
    if (scaledDisplay()) {
        // Only the exposed part, mapped back into the picture.
        const qreal sx = image.width() / qreal(target.width());
        const qreal sy = image.height() / qreal(target.height());
        const QRectF source((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy,
                            visible.width() * sx, visible.height() * sy);
        // Smoothing is off, so enlarged picture pixels keep sharp edges.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRectF(visible), image, source);
        paintOverlay(p);
        return;
    }
    // One picture pixel per device pixel: copy the exposed device rectangle as it is.
    const qreal r = pixelRatio();
    // At ratio 2, a visible area that starts 10 logical pixels into the target reads from device
    // pixel 20. The size is rounded up so that the edges are covered.
    const QRect source(qFloor((visible.left() - target.left()) * r), qFloor((visible.top() - target.top()) * r),
                       qCeil(visible.width() * r), qCeil(visible.height() * r));
    // Clipped to the image because the logical size was rounded up and can reach one device pixel
    // past the picture.
    const QRect clipped = source.intersected(image.rect());
    if (clipped.isEmpty())
        return;
    // Target size times the device ratio equals the source size: device pixels 1:1.
    const QRectF to(target.left() + clipped.left() / r, target.top() + clipped.top() / r, clipped.width() / r,
                    clipped.height() / r);
    p.drawImage(to, image, QRectF(clipped));
    paintOverlay(p);
}

bool PictureView::scaledDisplay() const
{
    // The same three conditions decide how paintEvent, pictureCoordinates and viewportRectOf map
    // pixels, so the three stay consistent.
    return m_mode == Mode::Stretched || (m_mode == Mode::Focus && m_focusStretch) || m_tempSize.isValid();
}

QPoint PictureView::pictureCoordinates(const QPoint &viewportPos) const
{
    const QRect target = viewportRectOfControl();
    const QPoint in = viewportPos - target.topLeft();
    if (m_picture.isNull())
        return in;
    if (scaledDisplay())
        return QPoint(qFloor(in.x() * qreal(m_picture.width()) / qMax(1, target.width())),
                      qFloor(in.y() * qreal(m_picture.height()) / qMax(1, target.height())));
    const qreal r = pixelRatio();
    return QPoint(qFloor(in.x() * r), qFloor(in.y() * r));
}

QRectF PictureView::viewportRectOf(const QRectF &pictureRect) const
{
    const QRect target = viewportRectOfControl();
    // Without scaling, one picture pixel is 1/ratio logical pixels.
    qreal sx = 1 / pixelRatio(), sy = sx;
    if (scaledDisplay() && !m_picture.isNull()) {
        sx = target.width() / qreal(m_picture.width());
        sy = target.height() / qreal(m_picture.height());
    }
    return QRectF(target.left() + pictureRect.left() * sx, target.top() + pictureRect.top() * sy,
                  pictureRect.width() * sx, pictureRect.height() * sy);
}

void PictureView::setOverlay(const PictureOverlay &overlay)
{
    m_overlay = overlay;
    viewport()->update();
}

void PictureView::paintOverlay(QPainter &p)
{
    if (m_overlay.isEmpty())
        return;
    // Not-xor: black inverts what lies below, so the lines show on any picture; drawing
    // the same figure again would restore the pixels. Each paint starts from the picture.
    p.save();
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    // This is the viewport width of one picture pixel. Line widths are given in picture pixels, so
    // they grow with enlargement but stay at least 1 wide.
    const qreal scale = viewportRectOf(QRectF(0, 0, 1, 1)).width();
    QPen pen(m_overlay.colour, qMax<qreal>(1, m_overlay.lineWidth * scale), m_overlay.dotted ? Qt::DotLine : Qt::SolidLine);
    pen.setCosmetic(false);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    for (const QRect &r : m_overlay.rects) {
        // An empty rectangle is drawn as a line from its top-left corner to its bottom-right
        // corner plus one. QRect(10, 20, 0, 5) becomes a vertical line from (10, 20) to (10, 25).
        if (r.isEmpty()) {
            const QRectF v = viewportRectOf(QRectF(r.topLeft(), QSizeF(0, 0)));
            p.drawLine(QLineF(v.topLeft(), viewportRectOf(QRectF(r.bottomRight() + QPoint(1, 1), QSizeF(0, 0))).topLeft()));
            continue;
        }
        p.drawRect(viewportRectOf(QRectF(r)));
    }
    p.restore();
}

void PictureView::autoScrollToward(const QPoint &picturePoint)
{
    // Only when the point lies beyond what the viewport shows: drags inside never drift.
    const QPointF v = viewportRectOf(QRectF(picturePoint, QSizeF(0, 0))).topLeft();
    const QSize vp = viewport()->size();
    // Each direction moves by at most one step per call, toward the side the point lies on.
    const int dx = v.x() >= vp.width() ? 1 : (v.x() < 0 ? -1 : 0);
    const int dy = v.y() >= vp.height() ? 1 : (v.y() < 0 ? -1 : 0);
    if (dx || dy)
        scrollBy(dx * horizontalScrollBar()->singleStep(), dy * verticalScrollBar()->singleStep());
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    emit picturePressed(pictureCoordinates(event->position().toPoint()), event->button(), event->modifiers());
    // The picture control takes its own presses, so the drag stays with it.
    event->setAccepted(!m_picture.isNull());
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    emit pictureReleased(pictureCoordinates(event->position().toPoint()), event->button());
    // The picture control takes its own presses, so the drag stays with it.
    event->setAccepted(!m_picture.isNull());
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit pictureDoubleClicked(pictureCoordinates(event->position().toPoint()), event->button());
    // The picture control takes its own presses, so the drag stays with it.
    event->setAccepted(!m_picture.isNull());
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Centred and stretched controls depend on the viewport size, so each resize lays the control
    // out again.
    layoutControl();
}

void PictureView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
    // The frame is moved to the control's new viewport position after each scroll.
    if (m_frame)
        m_frame->follow(viewportRectOfControl());
}

QPoint PictureView::pictureAt(const QPoint &viewportPos) const
{
    const QRect target = viewportRectOfControl();
    // Unlike pictureCoordinates, points outside the control give (-1, -1).
    if (m_picture.isNull() || !target.contains(viewportPos))
        return QPoint(-1, -1);
    const QPoint in = viewportPos - target.topLeft();
    const bool scaled = m_mode == Mode::Stretched || (m_mode == Mode::Focus && m_focusStretch) || m_tempSize.isValid();
    if (scaled)
        return QPoint(in.x() * m_picture.width() / qMax(1, target.width()),
                      in.y() * m_picture.height() / qMax(1, target.height()));
    const qreal r = pixelRatio();
    const QPoint px(qFloor(in.x() * r), qFloor(in.y() * r));
    // This check is needed because the rounded-up logical size can reach one device pixel past the
    // picture.
    return m_picture.rect().contains(px) ? px : QPoint(-1, -1);
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint px = pictureAt(event->position().toPoint());
    // Hover is reported only over a picture pixel; pictureMoved below is sent for every move, so
    // drags can continue outside.
    if (px.x() >= 0)
        emit picturePointHovered(px);
    emit pictureMoved(pictureCoordinates(event->position().toPoint()), event->buttons());
    QAbstractScrollArea::mouseMoveEvent(event);
}

} // namespace ov::document
