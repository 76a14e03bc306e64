#include "output/PrintLayout.h"

#include <QtMath>

#include <algorithm>

namespace ov::output {

namespace {

constexpr double kMmPerPx = 25.4 / 96.0;

} // namespace

int bandWidthPx(double widthMm)
{
    return int(std::ceil(widthMm / kMmPerPx - 1e-9));
}

PrintPage layoutPage(const PrintSettings &s, QSize picturePx, const QString &date, const QString &time,
                     const QString &user)
{
    PrintPage p;
    p.landscape = s.orientation == 1;
    p.paperMm = p.landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    const double left = p.marginsMm.left(), top = p.marginsMm.top();
    const double width = p.paperMm.width() - p.marginsMm.left() - p.marginsMm.right();
    const double bottom = p.paperMm.height() - p.marginsMm.bottom();
    p.header = !s.text.isEmpty();
    p.headerText = s.text;
    p.fontFamily = s.fontFamily;
    p.fontPoints = std::clamp(s.fontPoints, 6, 30);
    double y = top;
    if (p.header) {
        p.headerMm = QRectF(left, y, width, PrintPage::kBandMm);
        y += PrintPage::kBandMm;
    }
    p.footerMm = QRectF(left, bottom - PrintPage::kBandMm, width, PrintPage::kBandMm);
    // The detail band; on a page too short for all three bands it ends at the footer.
    const double detailHeight = std::min(PrintPage::kDetailMm, p.footerMm.top() - y);
    p.detailMm = QRectF(left, y, width, detailHeight);
    p.date = s.date ? date : QString();
    p.time = s.time ? time : QString();
    p.user = s.user ? user : QString();
    p.frameMm = std::max(0, s.borderWidth) * kMmPerPx;

    // The picture at its own pixel size, scaled down (aspect kept) when it does not fit.
    QSizeF size(picturePx.width() * kMmPerPx, picturePx.height() * kMmPerPx);
    if (size.width() > width || size.height() > detailHeight)
        size.scale(width, detailHeight, Qt::KeepAspectRatio);
    if (s.graphicAlign == 1) {
        // Each half rounded toward zero, in report pixels.
        const int band = bandWidthPx(width);
        const int pic = int(std::lround(size.width() / kMmPerPx));
        p.pictureLeftPx = std::max(0, band / 2 - pic / 2);
    }
    p.pictureMm = QRectF(QPointF(left + p.pictureLeftPx * kMmPerPx, y), size);
    return p;
}

} // namespace ov::output
