/*
 * Gathers what the file information shows of one path and turns sizes, times and a bitmap header
 * into text. readFileFacts splits the path with splitFilePath and asks the platform layer for the
 * file's status. It fills a FileFacts only when the file exists and the path has a name after its
 * last slash. fileSizeText and fileTimeText format that size and time for a locale; fileTimeText
 * takes its separators from dateSeparator and timeSeparator. bitmapHeaderText stands apart and
 * works on raw bytes.
 */
#include "tools/FileFacts.h"

#include "platform/FileStatus.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace ov::tools {

void splitFilePath(const QString &path, QString *folder, QString *fileName)
{
    // With no slash, lastIndexOf gives -1, so the folder is empty and the whole path is the name.
    // "a/b/" gives folder "a/b/" and an empty name, which readFileFacts reports as not found.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    *folder = path.left(slash + 1);
    *fileName = path.mid(slash + 1);
}

FileFacts readFileFacts(const QString &path)
{
    FileFacts f;
    QString folder, fileName;
    splitFilePath(path, &folder, &fileName);
    const platform::FileStatus status = platform::readFileStatus(path);
    if (!status.exists || fileName.isEmpty())
        return f;
    f.found = true;
    f.folder = folder;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A leading dot marks a hidden name, not an extension.
    if (dot > 0) {
        f.name = fileName.left(dot);
        // For "Pack.TAR.GZ" the name is "Pack.TAR" and the extension is "gz".
        f.extension = fileName.mid(dot + 1).toLower();
    } else {
        f.name = fileName;
    }
    f.headerAllowed = f.extension == QLatin1String("bmp");
    f.size = status.size;
    f.modified = status.modified;
    f.readOnly = !status.userMayWrite;
    f.hidden = fileName.startsWith(QLatin1Char('.'));
    f.folderEntry = status.isFolder;
    f.permissions = QStringLiteral("%1 %2 %3").arg(status.permissions, status.owner, status.group);
    f.mimeType = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchDefault).name();
    return f;
}

QString fileSizeText(std::int64_t size, const QLocale &locale)
{
    double value = double(size);
    QString unit = QStringLiteral(" Byte");
    // Integer division picks the unit, so 1048575 bytes stay in KB and show as "1024.00 KB", while
    // 1048576 shows as "1.00 MB".
    if (size / 1048576 >= 1) {
        value = double(size) / 1048576.0;
        unit = QStringLiteral(" MB");
    } else if (size / 1024 >= 1) {
        value = double(size) / 1024.0;
        unit = QStringLiteral(" KB");
    }
    // asprintf always writes '.', so the next line swaps in the locale's decimal point.
    QString text = QString::asprintf("%3.2f", value);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text + unit;
}

namespace {

QChar firstSeparator(const QString &format, QChar fallback)
{
    // Letters, spaces and quote marks are skipped, so "dd.MM.yyyy" yields '.'. A format made only
    // of letters yields the fallback.
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return fallback;
}

} // namespace

QChar dateSeparator(const QLocale &locale)
{
    return firstSeparator(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar timeSeparator(const QLocale &locale)
{
    return firstSeparator(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QString fileTimeText(const QDateTime &time, const QLocale &locale)
{
    if (!time.isValid())
        return {};
    const QDate d = time.date();
    const QTime t = time.time();
    const QChar ds = dateSeparator(locale), ts = timeSeparator(locale);
    // Day, month and hour are not padded. The year is padded to four digits and the minute to two,
    // so minute 7 shows as "07".
    return QStringLiteral("%1%2%3%4%5 %6%7%8")
        .arg(d.day())
        .arg(ds)
        .arg(d.month())
        .arg(ds)
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour())
        .arg(ts)
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QString bitmapHeaderText(const QByteArray &first54)
{
    QByteArray b = first54.left(54);
    // Pads a short input with zeros to 54 bytes, so every read made by u stays inside b.
    b.append(QByteArray(54 - b.size(), '\0'));
    // u reads n bytes at offset o as a little-endian unsigned number: bytes 36 00 00 00 give 54.
    auto u = [&](int o, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | std::uint8_t(b[o + i]);
        return v;
    };
    // Width and height are cast to signed, so a negative stored value shows with its sign.
    return QStringLiteral("Grösse:\t%1\r\nBreite: %2\r\nHöhe: %3\r\nF-Tiefe: %4\r\nF-Anzahl:\t%5")
        .arg(u(2, 4))
        .arg(std::int32_t(u(14 + 4, 4)))
        .arg(std::int32_t(u(14 + 8, 4)))
        .arg(u(14 + 14, 2))
        .arg(u(14 + 32, 4));
}

} // namespace ov::tools
