#pragma once

#include "batch/BatchRun.h"
#include "batch/ConversionLog.h"
#include "batch/IndexPage.h"

#include <QRgb>
#include <QString>
#include <QStringList>

#include <vector>

namespace ov::batch {

// Folder page: the names in `folder` whose extension is `type` in any letter case (A.BMP and
// b.bmp), regular files only, in case-blind name order, so the numbering is the same on every
// file system.
QStringList folderMatches(const QString &folder, const QString &type);
// One conversion per found name; types as listed ("BMP", "JPG").
std::vector<BatchJob> folderJobs(const QString &sourceFolder, const QStringList &found, const QString &targetFolder,
                                 const QString &sourceType, const QString &targetType);
// The folder log of a run: a line for every job that ran, in search order, then "END".
ConversionLog folderLog(const QString &sourceType, const QString &targetType, const QStringList &found,
                        const std::vector<JobOutcome> &outcomes);

// Thumbnail page: the target of an entry is the output folder, the prefix and the entry's
// file name (its extension kept).
QString thumbnailTarget(const QString &outputFolder, const QString &prefix, const QString &entry);
std::vector<BatchJob> thumbnailJobs(const QStringList &entries, const QString &outputFolder, const QString &prefix,
                                    int width, int height, QRgb fill);
// Lines name the files (without their folders), as the other pages' logs do.
ConversionLog thumbnailLog(const QStringList &entries, const std::vector<BatchJob> &jobs,
                           const std::vector<JobOutcome> &outcomes);

// Gallery: per picture its thumbnail (black fill) and its copy in the gallery folder. Names
// other than JPEG and bitmap files get no thumbnail and are refused.
std::vector<BatchJob> galleryJobs(const QStringList &entries, const QString &galleryFolder, int width, int height);
// The page name: the field's text + ".htm", "OV_Default" when it is empty.
QString galleryPageName(const QString &field);
// The file names of the entries done, in list order.
QStringList galleryDoneNames(const QStringList &entries, const std::vector<JobOutcome> &outcomes);
// Writes the page once, atomically, listing the done names.
bool writeGalleryPage(const QString &templateText, const QStringList &doneNames, const IndexPageSettings &settings,
                      const QString &pageFile, bool replace, QString *error);

} // namespace ov::batch
