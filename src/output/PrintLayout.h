#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSize>
#include <QString>

namespace ov::output {

// What the options ask of a printed page.
struct PrintSettings
{
    QString text;          // the header line; empty: no header
    bool date = false, time = false, user = false;
    int graphicAlign = 0;  // 1: centred, else at the left edge
    int borderWidth = 1;   // the blue frame's width in screen pixels; 0: none
    int orientation = 0;   // 1: landscape, else portrait
    QString fontFamily;    // the labels' font; empty or "Standard": the program's sans-serif
    int fontPoints = 10;   // the labels' size, kept within 6 to 30
};

// One A4 page as the report lays it out, in millimetres from the paper's top left corner:
// margins, a header band with the text, the detail band with the picture (at 96 pixels
// per inch, scaled down when larger than the band, never cut) and the footer band at the
// bottom of the printable area with date, time and user.
struct PrintPage
{
    static constexpr double kBandMm = 10.58, kDetailMm = 135.2;
    QSizeF paperMm;
    QMarginsF marginsMm{15, 20, 15, 20};
    bool landscape = false;
    bool header = false;
    QString headerText;
    QRectF headerMm, detailMm, footerMm;
    QRectF pictureMm;      // where the picture goes
    double frameMm = 0;    // the frame's line width
    QString date, time, user;
    QString fontFamily;
    int fontPoints = 10;
    int pictureLeftPx = 0; // the picture's left edge in the detail band, in report pixels
};

// The detail band's width in report pixels (96 per inch, rounded up as the report does).
int bandWidthPx(double widthMm);
// The page for a picture of that many pixels; date, time and user are the texts to print
// (empty ones print nothing).
PrintPage layoutPage(const PrintSettings &s, QSize picturePx, const QString &date, const QString &time,
                     const QString &user);

} // namespace ov::output
