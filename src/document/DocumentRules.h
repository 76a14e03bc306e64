#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

namespace ov::document {

// Format labels of status panel 6.
inline const QString kNoDocumentLabel = QStringLiteral("- - -");
inline const QString kTempBitmapLabel = QStringLiteral("|bmp|");
inline const QString kBitmapOfPrefix = QStringLiteral("|bmp| - ");

// The label of a capture (ShowDocumentFormat): "- - -" without a picture, "|bmp| - " plus
// the automatic file's extension while automatic file creation is on, else "|bmp|".
QString captureFormatLabel(bool hasPicture, bool persSave, int fileTyp);

// The extension of a save format index 0 to 8 without the dot ("bmp", "jpg" ...); index
// outside the table: "bmp".
QString formatExtension(int fileTyp);

// What a click on the format label asks for.
enum class LabelAction { NoDocument, OfferSave, Nothing, OfferConvert };
LabelAction formatLabelAction(const QString &label);
// The label without its "|bmp| - " prefix.
QString labelExtension(const QString &label);

// "#RRGGBB", upper-case digits, red first.
QString ColorToHtmlCode(const QColor &colour);

// Moves a small window that is dragged near the main window onto its edges (within 50 px).
QPoint SnapToMainWindow(const QPoint &pos, const QSize &size, const QRect &main);

// The centred picture position in a box: may be negative when the picture is larger.
QPoint centredPosition(const QSize &box, const QSize &picture);

} // namespace ov::document
