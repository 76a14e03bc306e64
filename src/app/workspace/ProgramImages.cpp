/*
 * Draws the program's camera in code on a 32-unit design grid scaled to the size asked for, and
 * builds on it the program icon, the tray icon's frame lists and the product picture; the status
 * bar pictures are drawn separately on a fixed 16-pixel canvas. ApplyTrayImages reduces three
 * switches to one TrayImageList, and trayImages turns that list into the frames the tray cycles
 * through, with the frame number deciding where the clock hand points and whether the printer
 * sheet shows.
 */
#include "app/workspace/ProgramImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>

#include <cmath>

namespace ov::app {

namespace {

// A camera: body, lens and shutter button; accent marks the state of the tray images.
QPixmap camera(int size, const QColor &accent, int frame, bool clock, bool printer)
{
    // A square canvas filled transparent, so only the drawn shapes show in the icon.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is in the 32-unit grid; for size 16 the scale is 0.5, so the body
    // rectangle (2, 9, 28, 19) lands on (1, 4.5, 14, 9.5) in pixels.
    const qreal s = size / 32.0;
    p.scale(s, s);
    QLinearGradient body(0, 8, 0, 28);
    body.setColorAt(0, kCameraBodyTop);
    body.setColorAt(1, kCameraBodyBottom);
    p.setPen(QPen(kCameraOutline, 1.2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2, 9, 28, 19), 3, 3);
    // The raised part on top of the body is drawn with the same outline pen and gradient brush as
    // the body.
    p.drawRect(QRectF(9, 5, 10, 5));
    p.setBrush(kCameraLens);
    p.drawEllipse(QPointF(16, 18.5), 7, 7);
    p.setBrush(kCameraLensCentre);
    p.drawEllipse(QPointF(16, 18.5), 4, 4);
    // The small dot at the top right has no outline and is the only part whose colour changes
    // between the tray lists.
    p.setBrush(accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(26, 12.5), 2, 2);
    if (clock) {
        p.setPen(QPen(QColor(255, 220, 0), 1.8, Qt::SolidLine, Qt::RoundCap));
        // Each frame turns the hand a quarter turn, so frames 0 to 3 point up, right, down and
        // left; at frame 1 sin is 1 and cos is 0, so the hand ends at (19.6, 18.5), inside the
        // lens centre of radius 4.
        const qreal a = frame * M_PI / 2;
        p.drawLine(QPointF(16, 18.5), QPointF(16 + 3.6 * std::sin(a), 18.5 - 3.6 * std::cos(a)));
    }
    // The sheet is drawn only on even frames, so it blinks: of two frames only frame 0 has it, of
    // four frames 0 and 2.
    if (printer && frame % 2 == 0) {
        p.setPen(QPen(QColor(20, 20, 20), 1));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(20, 22, 10, 8));
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(20, 27, 10, 3));
    }
    return pm;
}

} // namespace

// The order of the tests decides: both scans on wins over everything; TimeScan alone counts only
// with persSave, so TimeScan on with printScan and persSave off gives None.
TrayImageList ApplyTrayImages(bool timeScanRunning, bool printScan, bool persSave)
{
    if (timeScanRunning && printScan)
        return TrayImageList::TimeAndPrintScan;
    if (timeScanRunning && persSave)
        return TrayImageList::TimeScan;
    if (printScan)
        return TrayImageList::PrintScan;
    return TrayImageList::None;
}

QIcon programIcon()
{
    QIcon icon;
    // Each of the five sizes is drawn on its own rather than scaled from one pixmap.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(camera(size, kCameraReady, 0, false, false));
    return icon;
}

std::vector<QIcon> trayImages(TrayImageList list)
{
    std::vector<QIcon> out;
    switch (list) {
    case TrayImageList::None:
        out.push_back(programIcon());
        break;
    case TrayImageList::TimeScan:
        // Four frames, one per position of the clock hand.
        for (int f = 0; f < 4; ++f)
            out.emplace_back(camera(32, QColor(255, 200, 0), f, true, false));
        break;
    case TrayImageList::PrintScan:
        // Two frames: the sheet shows on frame 0 and is gone on frame 1.
        for (int f = 0; f < 2; ++f)
            out.emplace_back(camera(32, QColor(220, 60, 60), f, false, true));
        break;
    case TrayImageList::TimeAndPrintScan:
        for (int f = 0; f < 4; ++f)
            out.emplace_back(camera(32, QColor(255, 120, 0), f, true, true));
        break;
    }
    return out;
}

// An index outside 0 to 6 falls to the default case and gives an empty transparent 16 by 16
// pixmap.
QPixmap statusImage(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A square body with a light label across its top edge; only the body colour differs between
    // index 0 and 1.
    auto disk = [&](const QColor &c) {
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(c);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(5, 2.5, 6, 4));
    };
    // Without fill only the outline shows; the filled page adds blue lines at y 5, 8 and 11.
    auto page = [&](bool filled) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(filled ? QColor(255, 255, 255) : QColor(0, 0, 0, 0));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        if (filled) {
            p.setPen(QPen(QColor(60, 110, 200), 1));
            for (int y = 5; y <= 11; y += 3)
                p.drawLine(5, y, 11, y);
        }
    };
    switch (index) {
    case 0:
        disk(QColor(40, 160, 60));
        break;
    case 1:
        disk(QColor(170, 170, 170));
        break;
    case 2:
        page(false);
        break;
    case 3:
        page(true);
        break;
    case 4:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 200));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        p.drawPoint(QPointF(8, 4.5));
        break;
    case 5:
    case 6:
        p.setPen(QPen(QColor(50, 50, 50), 1));
        // Index 5 and 6 share the shape and differ only in colours: 6 is blue with a white bar, 5
        // grey with a grey bar.
        p.setBrush(index == 6 ? QColor(60, 140, 230) : QColor(200, 200, 200));
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setPen(QPen(index == 6 ? Qt::white : QColor(120, 120, 120), 2));
        p.drawLine(QPointF(5, 10), QPointF(11, 10));
        break;
    default:
        break;
    }
    return pm;
}

QPixmap productPicture(const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The camera side is the height less 16, at most 72: a height of 100 gives 72, a height of 60
    // gives 44, centred vertically 12 pixels from the left.
    const int icon = qMin(size.height() - 16, 72);
    p.drawPixmap(12, (size.height() - icon) / 2, camera(icon, kCameraReady, 0, false, false));
    QFont title = p.font();
    // A quarter of the height, but never below 12 pixels.
    title.setPixelSize(qMax(12, size.height() / 4));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(240, 240, 240));
    // The text box starts 12 pixels right of the camera and covers the upper half, with the text
    // set on its bottom edge so it sits just above the middle.
    p.drawText(QRect(icon + 24, 8, size.width() - icon - 30, size.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Orvisto 5.0"));
    return pm;
}

} // namespace ov::app
