/*
 * Builds the HTML gallery index page and reads its template. BuildIndexPage makes a table of
 * linked thumbnails with BuildIndexTable, where galleryLink and galleryThumbnailName form each
 * HREF and SRC. FillIndexTemplate then puts the escaped title and that table into the template
 * text. ReadIndexTemplate loads the template beforehand as UTF-8, or as Windows-1252 when the
 * bytes are not valid UTF-8.
 */
#include "batch/IndexPage.h"

#include "batch/ConversionLog.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace ov::batch {

namespace {

// QUrl::toPercentEncoding with no exclusions leaves only unreserved ASCII, so "/" is encoded too
// and a whole path must be split first. The output is ASCII, so fromLatin1 loses nothing.
QString percentSegment(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace

QString galleryThumbnailName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // QFileInfo::suffix is the text after the last dot, so "Photo.JPG" gives ".jpg", and a name
    // without any dot gets no extension.
    const QString ext = fileName.contains(QLatin1Char('.')) ? QLatin1Char('.') + suffix.toLower() : QString();
    return QStringLiteral("OV_TN_") + baseName(fileName) + ext;
}

QString galleryLink(const QString &fileName, const IndexPageSettings &settings)
{
    QString link;
    if (settings.absoluteLinks) {
        const QString full = QDir::cleanPath(QDir(settings.galleryFolder).absoluteFilePath(fileName));
        QStringList segments;
        for (const QString &s : full.split(QLatin1Char('/')))
            segments << percentSegment(s);
        link = QStringLiteral("file://") + segments.join(QLatin1Char('/'));
    } else {
        link = percentSegment(fileName);
    }
    return link.toHtmlEscaped();
}

QString BuildIndexTable(const QStringList &fileNames, const IndexPageSettings &settings)
{
    // One space between the attributes, as HTML needs.
    QString out = QStringLiteral("<TABLE BORDER=\"%1\" CELLSPACING=\"%2\" CELLPADDING=\"5\"><tr>")
                      .arg(settings.border)
                      .arg(settings.spacing);
    // A columns value below one is treated as one, so the row break below can still be reached.
    const int columns = settings.columns < 1 ? 1 : settings.columns;
    int column = 0;
    for (const QString &name : fileNames) {
        const QString ext = QFileInfo(name).suffix().toLower();
        if (ext == QLatin1String("jpg") || ext == QLatin1String("bmp") || ext == QLatin1String("wmf")) {
            out += QStringLiteral("<TH><A HREF=\"") + galleryLink(name, settings) + QStringLiteral("\"><IMG SRC=\"")
                   + galleryLink(galleryThumbnailName(name), settings) + QStringLiteral("\" BORDER=\"0\"></a></th>");
        }
        // The counter advances for every name, including those that got no cell. With columns 2
        // and names a.jpg, b.txt, c.jpg, the first row holds only a.jpg and c.jpg starts the
        // second row.
        if (++column == columns) {
            out += QStringLiteral("</TR><TR>");
            column = 0;
        }
    }
    out += QStringLiteral("</TR></TABLE>");
    return out;
}

QString FillIndexTemplate(const QString &templateText, const QString &title, const QString &table)
{
    // The pattern is built once and then reused. It matches either placeholder in any letter case,
    // and group 1 tells which one was found.
    static const QRegularExpression placeholder(QStringLiteral("\\*The(Title|Index)\\*"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QString escapedTitle = title.toHtmlEscaped();
    QString out;
    out.reserve(templateText.size() + table.size());
    qsizetype at = 0;
    auto it = placeholder.globalMatch(templateText);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous match and this one. Replacements go only into out,
        // so a title that holds "*TheIndex*" is never scanned again.
        out += QStringView(templateText).mid(at, m.capturedStart() - at);
        out += m.captured(1).compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0 ? escapedTitle : table;
        at = m.capturedEnd();
    }
    out += QStringView(templateText).mid(at);
    return out;
}

QString BuildIndexPage(const QString &templateText, const QStringList &fileNames, const IndexPageSettings &settings)
{
    return FillIndexTemplate(templateText, settings.title, BuildIndexTable(fileNames, settings));
}

bool ReadIndexTemplate(const QString &path, QString *text, QString *error)
{
    QByteArray data;
    QString why;
    // The error is optional, and text is written only on success.
    if (!platform::readRegularFile(path, kMaxTemplateBytes, &data, &why)) {
        if (error)
            *error = QStringLiteral("The gallery template %1 cannot be used: %2").arg(path, why);
        return false;
    }
    for (const char c : data) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Any control byte other than tab, newline, carriage return or form feed marks the file as
        // binary, and no decoding is attempted.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') {
            if (error)
                *error = QStringLiteral("The gallery template %1 is not a text file.").arg(path);
            return false;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(data);
    // A failed UTF-8 decode falls back to Windows-1252, and to Latin-1 when that codec is not
    // available, so a readable file always decodes.
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        decoded = cp1252.isValid() ? cp1252.decode(data) : QString::fromLatin1(data);
    }
    // Removes a leading byte order mark so it does not reach the page output.
    if (decoded.startsWith(QChar(0xfeff)))
        decoded.remove(0, 1);
    *text = decoded;
    return true;
}

} // namespace ov::batch
