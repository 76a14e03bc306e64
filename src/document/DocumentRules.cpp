/*
 * Stateless helpers for the format label of the status panel, colour codes and placing small
 * windows beside the main window.
 */
#include "document/DocumentRules.h"

#include <cstdlib>

namespace ov::document {

QString formatExtension(int fileTyp)
{
    static const char *kExt[] = {"bmp", "jpg", "gif", "wmf", "emf", "ico", "ovg", "tif", "png"};
    // Example: 1 gives "jpg"; -1 or 9 fall back to "bmp".
    return fileTyp >= 0 && fileTyp <= 8 ? QLatin1String(kExt[fileTyp]) : QStringLiteral("bmp");
}

QString captureFormatLabel(bool hasPicture, bool persSave, int fileTyp)
{
    if (!hasPicture)
        return kNoDocumentLabel;
    return persSave ? kBitmapOfPrefix + formatExtension(fileTyp) : kTempBitmapLabel;
}

QString labelExtension(const QString &label)
{
    // The tested prefix "|bmp| -" has seven characters and mid(8) also skips the space after it,
    // so "|bmp| - png" gives "png".
    return label.startsWith(QLatin1String("|bmp| -")) ? label.mid(8) : label;
}

LabelAction formatLabelAction(const QString &label)
{
    if (label == kNoDocumentLabel)
        return LabelAction::NoDocument;
    const QString ext = labelExtension(label);
    // A temporary bitmap, or one whose automatic file has another extension, is offered for
    // saving; "|bmp| - bmp" falls through to Nothing, and any other label without a bmp extension
    // to OfferConvert.
    if (label == kTempBitmapLabel || (label.startsWith(kBitmapOfPrefix) && ext != QLatin1String("bmp")))
        return LabelAction::OfferSave;
    if (ext == QLatin1String("bmp"))
        return LabelAction::Nothing;
    return LabelAction::OfferConvert;
}

QString ColorToHtmlCode(const QColor &c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QPoint SnapToMainWindow(const QPoint &pos, const QSize &size, const QRect &main)
{
    int x = pos.x();
    int y = pos.y();
    const int w = size.width();
    const int h = size.height();
    const int mainLeft = main.x(), mainTop = main.y();
    const int mainRight = main.x() + main.width(), mainBottom = main.y() + main.height();
    // The vertical snap applies only when both windows overlap or touch horizontally. Example:
    // main 0..800, window at x 900 with width 100 gives a union of 1000, more than 900, so no
    // snap.
    if (qMax(mainRight, x + w) - qMin(mainLeft, x) <= main.width() + w) {
        if (std::abs(mainBottom - y) < 50)
            y = mainBottom;
        else if (std::abs(y + h - mainTop) < 50)
            y = mainTop - h;
    }
    // Tested with the uncorrected y.
    if (qMax(mainBottom, pos.y() + h) - qMin(mainTop, pos.y()) <= main.height() + h) {
        // Tested with pos.y(), so a vertical snap made above cannot decide whether this horizontal
        // one applies.
        if (std::abs(mainRight - x) < 50)
            x = mainRight;
        else if (std::abs(x + w - mainLeft) < 50)
            x = mainLeft - w;
    }
    return QPoint(x, y);
}

QPoint centredPosition(const QSize &box, const QSize &picture)
{
    // Each half is divided on its own and rounds toward zero: box 101, picture 50 gives 50 - 25 =
    // 25.
    return QPoint(box.width() / 2 - picture.width() / 2, box.height() / 2 - picture.height() / 2);
}

} // namespace ov::document
