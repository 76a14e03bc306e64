/*
 * Names and writes mail attachment files. attachmentFileName chooses the path: one fixed name in
 * the program folder, or the next free number found by scanning the attachment folder with
 * NextAttachmentNumber. SaveAttachment then encodes the picture for the type, creates the folder
 * when numbered and writes the bytes. It reports the path, bytes, MIME type and any error in one
 * result.
 */
#include "output/Attachments.h"

#include "formats/Graphic.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace ov::output {

namespace {

const QString kPrefix = QStringLiteral("Attachfile_");

// Numbers beyond this count as no number: their successor still fits, and no file name
// needs more than 15 digits.
constexpr qint64 kLargestCounted = 999'999'999'999'999;

// Returns -1 for empty text, non-digits or more than 15 digits. Fifteen nines at most equal
// kLargestCounted, so n never overflows qint64. Example: "12" gives 12.
qint64 readNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 15)
        return -1;
    qint64 n = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n <= kLargestCounted ? n : -1;
}

} // namespace

// Only types 0 and 1 have an extension. Any other type gives an empty text, which
// attachmentFileName turns into an error.
QString attachmentExtension(int attachmentType)
{
    switch (attachmentType) {
    case 0:
        return ov::formats::FormatExtension(ov::formats::FmtBmp);
    case 1:
        return ov::formats::FormatExtension(ov::formats::FmtJpg);
    default:
        return {};
    }
}

qint64 NextAttachmentNumber(const QStringList &fileNames, const QString &extension)
{
    qint64 largest = -1;
    bool any = false;
    for (const QString &name : fileNames) {
        // Both the prefix and the extension compare without regard to case. The size test keeps
        // the length of the middle from going negative.
        if (!name.startsWith(kPrefix, Qt::CaseInsensitive) || !name.endsWith(extension, Qt::CaseInsensitive)
            || name.size() < kPrefix.size() + extension.size())
            continue;
        // A matching name without a readable middle still counts, but as -1: "Attachfile_x.jpg"
        // alone gives 1, and "Attachfile_12.jpg" gives 13.
        any = true;
        largest = std::max(largest, readNumber(QStringView(name).sliced(kPrefix.size(),
                                                                        name.size() - kPrefix.size() - extension.size())));
    }
    return !any || largest < 0 ? 1 : largest + 1;
}

QString attachmentFileName(const AttachmentPlace &place, int attachmentType, QString *error)
{
    const QString extension = attachmentExtension(attachmentType);
    if (extension.isEmpty()) {
        *error = QStringLiteral("attachment type %1 has no file format").arg(attachmentType);
        return {};
    }
    if (place.folder.isEmpty()) {
        *error = place.numbered ? QStringLiteral("no attachment folder is set up") : QStringLiteral("no program folder");
        return {};
    }
    const QDir folder(place.folder);
    if (!place.numbered)
        return folder.filePath(QStringLiteral("Attachfile") + extension);
    // Hidden and system entries are listed too, so any name already taken, a folder included,
    // moves the number on.
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return folder.filePath(kPrefix + QString::number(NextAttachmentNumber(names, extension)) + extension);
}

SavedAttachment SaveAttachment(const ov::formats::Graphic &picture, int attachmentType, const AttachmentPlace &place,
                               const ov::formats::SaveOptions &options)
{
    SavedAttachment r;
    r.file = attachmentFileName(place, attachmentType, &r.error);
    if (r.file.isEmpty())
        return r;
    // attachmentFileName has already refused other types, so only 0 and 1 reach this point.
    const int format = attachmentType == 0 ? ov::formats::FmtBmp : ov::formats::FmtJpg;
    r.mimeType = attachmentType == 0 ? QByteArray("image/bmp") : QByteArray("image/jpeg");
    if (!ov::formats::encodeForFormat(picture, format, options, &r.bytes, &r.error))
        return r;
    if (place.numbered) {
        // The folder is created only for numbered files; the program folder must already exist.
        if (!QDir().mkpath(place.folder)) {
            r.error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(place.folder));
            return r;
        }
        // A new number never replaces a file, even one made in between.
        r.ok = ov::platform::writeFileRenamed(r.file, r.bytes, false, &r.error);
    } else {
        r.ok = ov::platform::writeFileAtomically(r.file, r.bytes, &r.error);
    }
    // A more precise error from the writer is kept; a generic one is added only when the writer
    // set none.
    if (!r.ok && r.error.isEmpty())
        r.error = QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(r.file));
    return r;
}

} // namespace ov::output
