#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace ov::tools {

// What the file information shows of a file, worked out once and shown by the dialog and
// the command line alike.
struct FileFacts
{
    bool found = false;
    QString folder;    // up to and including the last "/"
    QString name;      // without its extension
    QString extension; // lower case, without the dot; empty when the name has none
    std::int64_t size = 0;
    QDateTime modified;
    bool readOnly = false; // the user may not write it
    bool hidden = false;   // the name starts with "."
    bool folderEntry = false;
    QString permissions; // "rw-r--r-- owner group"
    QString mimeType;    // by content and name
    bool headerAllowed = true; // "&Header..." stays enabled for .bmp and for files not found
};

// Splits a path at its last "/" only: a ":" is an ordinary character in names here.
void splitFilePath(const QString &path, QString *folder, QString *fileName);
FileFacts readFileFacts(const QString &path);

// "%3.2f" of the size in MB, KB or Byte with the locale's decimal separator:
// 1536 -> "1.50 KB", 500 -> "500.00 Byte", 3 GiB -> "3072.00 MB".
QString fileSizeText(std::int64_t size, const QLocale &locale = QLocale::system());
// "d/m/yyyy h:nn" with the locale's date and time separators.
QString fileTimeText(const QDateTime &time, const QLocale &locale = QLocale::system());
QChar dateSeparator(const QLocale &locale);
QChar timeSeparator(const QLocale &locale);

// The five lines of "&Header..." from a file's first 54 bytes (missing bytes count as 0).
QString bitmapHeaderText(const QByteArray &first54);

} // namespace ov::tools
