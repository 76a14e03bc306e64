#pragma once

#include <QString>
#include <QStringList>

namespace ov::batch {

// The table and link settings of a gallery page.
struct IndexPageSettings
{
    QString title;
    int columns = 1;
    int border = 0;
    int spacing = 0;
    bool absoluteLinks = false;
    QString galleryFolder; // used for absolute links
};

// "OV_TN_" + base name + extension in lower case.
QString galleryThumbnailName(const QString &fileName);

// A file name as it goes into HREF or SRC: percent-encoded as one URL path segment (so "#",
// "%" and quotes stay part of the name), then escaped for the attribute. With absolute links
// it is the file:// URL of the name in the gallery folder.
QString galleryLink(const QString &fileName, const IndexPageSettings &settings);

// The table of linked thumbnails: one cell per JPEG, bitmap or metafile name, a new row after
// every `columns` names.
QString BuildIndexTable(const QStringList &fileNames, const IndexPageSettings &settings);

// The template with every "*TheTitle*" (the title, escaped for HTML) and "*TheIndex*" (the
// table) replaced in one pass, ignoring letter case, so a title that holds a placeholder stays
// text.
QString FillIndexTemplate(const QString &templateText, const QString &title, const QString &table);

// The page: the table filled into the template.
QString BuildIndexPage(const QString &templateText, const QStringList &fileNames, const IndexPageSettings &settings);

// Reads the gallery template: a regular text file of at most 1 MiB, UTF-8 (or Windows-1252
// when it is not valid UTF-8). A missing, oversized or binary file gives a message.
inline constexpr qint64 kMaxTemplateBytes = 1 << 20;
bool ReadIndexTemplate(const QString &path, QString *text, QString *error);

} // namespace ov::batch
