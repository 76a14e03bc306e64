#pragma once

#include <QImage>
#include <QWidget>

namespace ov::test {

// A known picture for screen tests: no two pixels of a 65536-pixel-wide area share a colour
// by accident of position (the low bits of x and y and their high bits all show).
QImage screenPattern(const QSize &size);

// A frameless window at the screen's origin that shows a picture, above or below the
// other windows.
class PatternWindow : public QWidget
{
public:
    enum class Layer { Top, Bottom, Normal };
    PatternWindow(const QImage &picture, Layer layer);
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_picture;
};

// Pixels whose RGB differs (the fourth byte of a screen picture means nothing); -1 when
// the sizes differ.
int differingPixels(const QImage &a, const QImage &b);

// Runs the event loop for a while.
void settleEvents(int ms);

} // namespace ov::test
