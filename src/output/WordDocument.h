#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace ov::output {

// The page of the word processor's new document: A4 with 2 cm margins.
struct WordPage
{
    static constexpr double kWidthMm = 210, kHeightMm = 297, kMarginMm = 20;
    static constexpr double textWidthMm() { return kWidthMm - 2 * kMarginMm; }
    static constexpr double textHeightMm() { return kHeightMm - 2 * kMarginMm; }
};

// The picture's size on the page: 96 pixels per inch, scaled down (keeping its shape) to
// fit the text area.
QSizeF wordPictureSizeMm(QSize picturePx);

// A Flat ODF text document (.fodt) holding the picture as PNG in office:binary-data, as one
// character-anchored frame. *png receives the embedded PNG bytes. Empty for a null picture.
QByteArray flatOdfText(const QImage &picture, QByteArray *png = nullptr);

} // namespace ov::output
