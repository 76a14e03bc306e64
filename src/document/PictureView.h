#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>

namespace ov::document {

class FocusFrame;

// Outlines shown over the picture (the cutters' band, frame and handle), in picture
// coordinates. They are painted over the picture with an inverting raster operation and
// never become part of it.
struct PictureOverlay
{
    QList<QRect> rects;
    QColor colour = Qt::black;
    int lineWidth = 1;
    bool dotted = false;
    bool isEmpty() const { return rects.isEmpty(); }
};

// The picture's scroll view. The picture control is an explicit rectangle in content
// coordinates (other parts read its size); one picture pixel is one device pixel, also on
// screens with a scale factor above 1. Painting copies only the exposed part, straight
// from the picture.
class PictureView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Mode { Normal, Centred, Stretched, Focus };

    explicit PictureView(QWidget *parent = nullptr);
    ~PictureView() override;

    // A null image means no picture: the control becomes 0 x 0.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // Transparency: the colour of the bottom-left pixel lets the background show through.
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);

    // In focus mode the picture inside the frame may be stretched to the frame.
    bool focusStretched() const { return m_focusStretch; }
    void setFocusStretched(bool on);

    // The picture control in content coordinates (logical pixels).
    QRect controlRect() const { return m_control; }
    void setControlRect(const QRect &rect); // focus mode: moved and sized by the user
    QSize pictureLogicalSize() const;

    // Temporary scaling: the control shows the picture stretched to this size until the
    // picture's own size or the view mode changes; an invalid size ends it.
    void setTemporarySize(const QSize &size);
    QSize temporarySize() const { return m_tempSize; }

    void scrollBy(int dx, int dy);
    QPoint scrollPosition() const;
    void resetScroll();

    // Picture pixel under a viewport point, or (-1, -1) outside the picture.
    QPoint pictureAt(const QPoint &viewportPos) const;
    // The picture coordinates of any viewport point, also outside the picture (drags).
    QPoint pictureCoordinates(const QPoint &viewportPos) const;
    // A picture rectangle in viewport coordinates.
    QRectF viewportRectOf(const QRectF &pictureRect) const;

    void setOverlay(const PictureOverlay &overlay);
    const PictureOverlay &overlay() const { return m_overlay; }

    // One line step toward a picture point that lies beyond the visible area.
    void autoScrollToward(const QPoint &picturePoint);

signals:
    void controlRectChanged(const QRect &rect);
    void picturePointHovered(const QPoint &picturePixel);
    // The mouse on the picture control, in picture coordinates.
    void picturePressed(const QPoint &at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void pictureMoved(const QPoint &at, Qt::MouseButtons buttons);
    void pictureReleased(const QPoint &at, Qt::MouseButton button);
    void pictureDoubleClicked(const QPoint &at, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool scaledDisplay() const;
    void paintOverlay(QPainter &painter);

    void layoutControl();
    void updateScrollBars();
    QRect viewportRectOfControl() const;
    qreal pixelRatio() const;
    const QImage &displayImage();

    QImage m_picture;
    QImage m_masked; // the picture with its transparent colour cleared, made on demand
    Mode m_mode = Mode::Normal;
    bool m_transparent = false;
    bool m_focusStretch = false;
    QRect m_control;
    QSize m_tempSize;
    QPointer<FocusFrame> m_frame;
    PictureOverlay m_overlay;
};

} // namespace ov::document
