#include "output/WordDocument.h"

#include "formats/PngCodec.h"

#include <algorithm>

namespace ov::output {

QSizeF wordPictureSizeMm(QSize picturePx)
{
    if (picturePx.isEmpty())
        return {};
    const QSizeF natural(picturePx.width() * 25.4 / 96, picturePx.height() * 25.4 / 96);
    const double scale = std::min({1.0, WordPage::textWidthMm() / natural.width(),
                                   WordPage::textHeightMm() / natural.height()});
    return natural * scale;
}

QByteArray flatOdfText(const QImage &picture, QByteArray *png)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    if (!ov::formats::encodePng(picture, &bytes, nullptr))
        return {};
    if (png)
        *png = bytes;
    const QSizeF mm = wordPictureSizeMm(picture.size());
    const auto num = [](double v) { return QByteArray::number(v, 'f', 3); };
    QByteArray doc;
    doc.reserve(bytes.size() * 4 / 3 + 4096);
    doc += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"\n"
           " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"\n"
           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"\n"
           " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"\n"
           " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"\n"
           " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"\n"
           " xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
           " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
           " <office:automatic-styles>\n"
           "  <style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"";
    doc += num(WordPage::kWidthMm) + "mm\" fo:page-height=\"" + num(WordPage::kHeightMm) + "mm\" fo:margin-top=\"";
    const QByteArray margin = num(WordPage::kMarginMm) + "mm";
    doc += margin + "\" fo:margin-bottom=\"" + margin + "\" fo:margin-left=\"" + margin + "\" fo:margin-right=\"" + margin;
    doc += "\"/></style:page-layout>\n"
           " </office:automatic-styles>\n"
           " <office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"
           "</office:master-styles>\n"
           " <office:body><office:text><text:p>"
           "<draw:frame draw:name=\"Orvisto\" text:anchor-type=\"as-char\" svg:width=\"";
    doc += num(mm.width()) + "mm\" svg:height=\"" + num(mm.height()) + "mm\" draw:z-index=\"0\">";
    doc += "<draw:image><office:binary-data>";
    doc += bytes.toBase64();
    doc += "</office:binary-data></draw:image></draw:frame></text:p></office:text></office:body>\n"
           "</office:document>\n";
    return doc;
}

} // namespace ov::output
