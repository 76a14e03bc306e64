#pragma once

#include "formats/FormatTable.h"

#include <QString>
#include <QStringList>

namespace ov::formats {
class Graphic;
}

namespace ov::output {

// The attachment file of a mail: a numbered file in the attachment folder, or the one file
// "Attachfile.bmp"/"Attachfile.jpg" in the program folder that each send replaces.
struct AttachmentPlace
{
    bool numbered = false;   // AttachDir
    QString folder;          // the attachment folder (numbered) or the program folder
};

// The extension of an attachment type: 0 ".bmp", 1 ".jpg" (the format table's order).
QString attachmentExtension(int attachmentType);

// The next free number among names "Attachfile_N" + extension: the largest N + 1, or 1.
// Names whose middle is not a plain decimal number count as -1, and so do numbers too large
// to count on, so the answer never overflows.
qint64 NextAttachmentNumber(const QStringList &fileNames, const QString &extension);

// The file the next attachment is written to; empty with *error set when it cannot be
// named (numbered without an attachment folder, a type without an attachment format).
QString attachmentFileName(const AttachmentPlace &place, int attachmentType, QString *error);

struct SavedAttachment
{
    bool ok = false;
    QString file;
    QString error;
    QByteArray bytes;     // what was written
    QByteArray mimeType;  // "image/bmp" or "image/jpeg"
};

// SaveAttachment: the picture in the type's format (the save options of the program),
// written atomically. A numbered file never replaces an existing one.
SavedAttachment SaveAttachment(const ov::formats::Graphic &picture, int attachmentType, const AttachmentPlace &place,
                               const ov::formats::SaveOptions &options);

} // namespace ov::output
