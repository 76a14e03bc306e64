/*
 * Turns the folder, thumbnail and gallery pages' inputs into BatchJob lists, and turns the run
 * outcomes back into logs and a gallery page. Jobs, entries and outcomes are matched by index, so
 * each list keeps one slot per entry, refused entries included. The logs walk only up to the
 * shortest list and skip entries whose outcome is NotRun. For the gallery, the names of entries
 * that succeeded feed BuildIndexPage, and the page is written atomically.
 */
#include "batch/PageRuns.h"

#include "formats/Conversion.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace ov::batch {

QStringList folderMatches(const QString &folder, const QString &type)
{
    QDir dir(folder);
    // Hidden and system files are included. Sorting ignores case, so "a.bmp" comes before "B.bmp".
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QStringList out;
    for (const QFileInfo &info : entries)
        if (info.isFile() && info.fileName().contains(QLatin1Char('.'))
            && info.suffix().compare(type, Qt::CaseInsensitive) == 0)
            out << info.fileName();
    return out;
}

std::vector<BatchJob> folderJobs(const QString &sourceFolder, const QStringList &found, const QString &targetFolder,
                                 const QString &sourceType, const QString &targetType)
{
    // Types arrive as listed, for example "BMP", and become ".bmp" for the conversion.
    const QString src = QLatin1Char('.') + sourceType.toLower(), dst = QLatin1Char('.') + targetType.toLower();
    std::vector<BatchJob> jobs;
    for (const QString &name : found) {
        BatchJob job;
        job.kind = BatchJob::Kind::Convert;
        // The folder is joined to each found name here, because the found list holds bare file
        // names.
        job.source = QDir(sourceFolder).filePath(name);
        job.sourceExt = src;
        job.destExt = dst;
        job.destination = formats::conversionDestination(job.source, targetFolder, src, dst);
        jobs.push_back(job);
    }
    return jobs;
}

ConversionLog folderLog(const QString &sourceType, const QString &targetType, const QStringList &found,
                        const std::vector<JobOutcome> &outcomes)
{
    // The log spells the types in upper case with a dot, for example ".JPG".
    const QString src = QLatin1Char('.') + sourceType.toUpper(), dst = QLatin1Char('.') + targetType.toUpper();
    ConversionLog log(folderHeader(), folderAction(src, dst));
    for (int i = 0; i < found.size() && i < int(outcomes.size()); ++i)
        if (outcomes[std::size_t(i)].state != JobOutcome::State::NotRun)
            log.addFileLine(folderFileLine(i + 1, found[i], dst, outcomes[std::size_t(i)].ok()));
    log.end();
    return log;
}

QString thumbnailTarget(const QString &outputFolder, const QString &prefix, const QString &entry)
{
    // Folder "/out", prefix "tn_" and entry "/pics/a.jpg" give "/out/tn_a.jpg".
    return QDir(outputFolder).filePath(prefix + QFileInfo(entry).fileName());
}

std::vector<BatchJob> thumbnailJobs(const QStringList &entries, const QString &outputFolder, const QString &prefix,
                                    int width, int height, QRgb fill)
{
    std::vector<BatchJob> jobs;
    for (const QString &entry : entries) {
        BatchJob job;
        job.source = entry;
        job.destination = thumbnailTarget(outputFolder, prefix, entry);
        job.width = width;
        job.height = height;
        job.fill = fill;
        // Only the exact lowered suffixes "jpg" and "bmp" qualify. "a.JPG" qualifies, but "a.jpeg"
        // is refused.
        const QString ext = QFileInfo(entry).suffix().toLower();
        if (ext == QLatin1String("jpg"))
            job.kind = BatchJob::Kind::JpegThumbnail;
        else if (ext == QLatin1String("bmp"))
            job.kind = BatchJob::Kind::BitmapThumbnail;
        else {
            // A refused entry still gets a job, which keeps the jobs index-aligned with entries
            // and outcomes in thumbnailLog.
            job.kind = BatchJob::Kind::Refused;
            job.refusal = QStringLiteral("%1: thumbnails are made of JPEG and bitmap files only").arg(entry);
        }
        jobs.push_back(job);
    }
    return jobs;
}

ConversionLog thumbnailLog(const QStringList &entries, const std::vector<BatchJob> &jobs,
                           const std::vector<JobOutcome> &outcomes)
{
    ConversionLog log(thumbnailHeader(), thumbnailAction());
    // Unlike folderLog, the numbers here start at 0. The loop stops at the shortest of the three
    // lists.
    for (int i = 0; i < entries.size() && i < int(jobs.size()) && i < int(outcomes.size()); ++i)
        if (outcomes[std::size_t(i)].state != JobOutcome::State::NotRun)
            log.addFileLine(thumbnailFileLine(i, QFileInfo(entries[i]).fileName(),
                                              QFileInfo(jobs[std::size_t(i)].destination).fileName(),
                                              outcomes[std::size_t(i)].ok()));
    log.end();
    return log;
}

std::vector<BatchJob> galleryJobs(const QStringList &entries, const QString &galleryFolder, int width, int height)
{
    std::vector<BatchJob> jobs;
    const QDir folder(galleryFolder);
    for (const QString &entry : entries) {
        const QString name = QFileInfo(entry).fileName();
        BatchJob job;
        job.source = entry;
        // The thumbnail and the copy share the folder. The copy keeps the source's own file name.
        job.destination = folder.filePath(galleryThumbnailName(name));
        job.copyTo = folder.filePath(name);
        job.width = width;
        job.height = height;
        // Opaque black in QRgb, where the thumbnail page defaults to white.
        job.fill = 0xff000000;
        const QString ext = QFileInfo(entry).suffix().toLower();
        if (ext == QLatin1String("jpg"))
            job.kind = BatchJob::Kind::JpegThumbnail;
        else if (ext == QLatin1String("bmp"))
            job.kind = BatchJob::Kind::BitmapThumbnail;
        else {
            job.kind = BatchJob::Kind::Refused;
            job.refusal = QStringLiteral("%1: gallery thumbnails are made of JPEG and bitmap files only").arg(entry);
        }
        jobs.push_back(job);
    }
    return jobs;
}

QString galleryPageName(const QString &field)
{
    // "" gives "OV_Default.htm", and "trip" gives "trip.htm".
    return (field.isEmpty() ? QStringLiteral("OV_Default") : field) + QStringLiteral(".htm");
}

QStringList galleryDoneNames(const QStringList &entries, const std::vector<JobOutcome> &outcomes)
{
    QStringList names;
    for (int i = 0; i < entries.size() && i < int(outcomes.size()); ++i)
        if (outcomes[std::size_t(i)].ok())
            names << QFileInfo(entries[i]).fileName();
    return names;
}

bool writeGalleryPage(const QString &templateText, const QStringList &doneNames, const IndexPageSettings &settings,
                      const QString &pageFile, bool replace, QString *error)
{
    // Without replace, an existing page is reported through the optional error and left untouched.
    if (!replace && QFileInfo::exists(pageFile)) {
        if (error)
            *error = QStringLiteral("%1 exists already").arg(pageFile);
        return false;
    }
    // The page text is built from the template and the done names, then written as UTF-8.
    return platform::writeFileAtomically(pageFile, BuildIndexPage(templateText, doneNames, settings).toUtf8(), error);
}

} // namespace ov::batch
