/*
 * Builds a conversion log in memory and writes it out, plus the free functions that compose each
 * page's header, action and per-file lines. A log is created with its header and action text, gets
 * one addFileLine per file, then end(), and only then should bytes() or save() be used. bytes()
 * cleans and encodes every line, and save() hands that text to an atomic write.
 */
#include "batch/ConversionLog.h"

#include "platform/AtomicFile.h"

#include <QDir>

namespace ov::batch {

namespace {

// Nineteen hyphens frame the title on both sides; the version text is inserted as given.
QString header(const char *version)
{
    const QString hyphens(19, QLatin1Char('-'));
    return hyphens + QStringLiteral("Orvisto-Konvertierungs-LogDatei (%1)").arg(QLatin1String(version)) + hyphens;
}

} // namespace

ConversionLog::ConversionLog(const QString &header, const QString &action)
{
    // The five opening lines are laid down here, so file lines added later always follow "BEGIN";
    // nothing but end() appends "END".
    m_lines << header << QString() << action << QString() << QStringLiteral("BEGIN");
}

void ConversionLog::addFileLine(const QString &line)
{
    m_lines << line;
}

void ConversionLog::end()
{
    m_lines << QStringLiteral("END");
}

QByteArray ConversionLog::bytes() const
{
    QByteArray out;
    for (const QString &line : m_lines) {
        // logSafe runs on every line, headers and action included, not only on file names.
        out += logSafe(line).toUtf8();
        out += "\r\n";
    }
    return out;
}

bool ConversionLog::save(const QString &folder, const QString &fileName, QString *error) const
{
    // The full text is built by bytes() before the write; the result and error text come from
    // writeFileAtomically.
    return platform::writeFileAtomically(QDir(folder).filePath(fileName), bytes(), error);
}

QString logSafe(QString text)
{
    // The copy is changed in place, so its length stays the same; Other_Control covers characters
    // such as CR, LF and tab, while the Unicode line and paragraph separators belong to other
    // categories and are tested by name.
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('?');
    return text;
}

QString statusSuffix(bool ok)
{
    return QLatin1String(kLogSeparator) + (ok ? QStringLiteral("STATUS: OK") : QStringLiteral("STATUS: FEHLER"));
}

QString singleFileHeader(bool ok)
{
    return header(ok ? "V. 5.0" : "V. 2003 (5.0)");
}

QString singleFileAction(bool ok, const QString &sourceExt, const QString &outputType)
{
    // Example: ok, ".bmp", "jpg" gives "Aktion: Datei-Konvertieren, Konvertieren von .bmp in
    // .jpg"; outputType comes without its dot.
    return (ok ? QStringLiteral("Aktion: Datei-Konvertieren, Konvertieren von ") : QStringLiteral("Aktion: Konvertieren von "))
           + sourceExt + QStringLiteral(" in .") + outputType;
}

QString folderHeader()
{
    return header("Version 5.0");
}

QString folderAction(const QString &sourceType, const QString &targetType)
{
    return QStringLiteral("Aktion: Verzeichnis-Konvertieren, Konvertieren von ") + sourceType + QStringLiteral(" in ")
           + targetType;
}

QString selectionHeader()
{
    return header("V. 2003 (5.0)");
}

QString selectionAction(const QString &targetTypeLower)
{
    return QStringLiteral("Aktion: Multi-Konvertieren, Konvertieren von Formaten in ") + targetTypeLower;
}

QString thumbnailHeader()
{
    return header("V. 2003 (5.0)");
}

QString thumbnailAction()
{
    return QStringLiteral("Aktion: Thumb-Konvertieren, Konvertieren in Thumbnail");
}

QString singleFileLine(const QString &sourceName, const QString &resultName, bool ok)
{
    return sourceName + QLatin1String(kLogSeparator) + resultName + statusSuffix(ok);
}

QString folderFileLine(int number, const QString &foundName, const QString &targetType, bool ok)
{
    // Example: (3, "a.bmp", ".JPG", true) gives "3: a.bmp ---------> a.JPG ---------> STATUS: OK".
    return QString::number(number) + QStringLiteral(": ") + foundName + QLatin1String(kLogSeparator)
           + baseName(foundName) + targetType + statusSuffix(ok);
}

QString selectionFileLine(int position, const QString &fileName, const QString &typeLower, bool ok)
{
    // Example: (0, "b.png", "jpg", false) gives "0: b.png ---------> bjpg ---------> STATUS:
    // FEHLER".
    return QString::number(position) + QStringLiteral(": ") + fileName + QLatin1String(kLogSeparator)
           + baseName(fileName) + (ok ? QStringLiteral(".") : QString()) + typeLower + statusSuffix(ok);
}

QString thumbnailFileLine(int position, const QString &sourceName, const QString &targetName, bool ok)
{
    return QString::number(position) + QStringLiteral(": ") + sourceName + QLatin1String(kLogSeparator) + targetName
           + statusSuffix(ok);
}

QString baseName(const QString &fileName)
{
    // Only the last dot counts: "x.tar.gz" gives "x.tar", and a name with no dot comes back whole.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

} // namespace ov::batch
