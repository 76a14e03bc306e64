#include "output/PrintReport.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace ov::output {

void drawPage(QPainter &painter, const PrintPage &page, const QImage &picture)
{
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Text is laid out in hundredths of a millimetre, in the chosen font and size (a point is
    // 25.4/72 mm), each label at its designed offset in its band.
    painter.save();
    painter.scale(0.01, 0.01);
    const bool standard = page.fontFamily.isEmpty() || page.fontFamily == QLatin1String("Standard");
    QFont font(standard ? QStringLiteral("Liberation Sans") : page.fontFamily);
    font.setPixelSize(int(page.fontPoints * 25.4 / 72 * 100));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const auto label = [&](const QRectF &band, double xMm, const QString &text) {
        if (text.isEmpty())
            return;
        const QRectF box(band.left() + xMm, band.top() + 3.18, band.width() - xMm, band.height());
        painter.drawText(QRectF(box.x() * 100, box.y() * 100, box.width() * 100, box.height() * 100),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    };
    if (page.header)
        label(page.headerMm, 6.35, page.headerText);
    label(page.footerMm, 6.35, page.date);
    label(page.footerMm, 36.78, page.time);
    label(page.footerMm, 69.85, page.user);
    painter.restore();

    painter.drawImage(page.pictureMm, picture);
    if (page.frameMm > 0) {
        QPen pen(Qt::blue);
        pen.setWidthF(page.frameMm);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double half = page.frameMm / 2;
        painter.drawRect(page.pictureMm.adjusted(-half, -half, half, half));
    }
}

bool printPage(QPagedPaintDevice &device, const PrintPage &page, const QImage &picture)
{
    QPageLayout layout(QPageSize(QPageSize::A4), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Millimetres from the paper's corner.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    painter.scale(dotsPerMm, device.logicalDpiY() / 25.4);
    drawPage(painter, page, picture);
    return painter.end();
}

} // namespace ov::output
