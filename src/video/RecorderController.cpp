#include "video/RecorderController.h"

#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "platform/AtomicFile.h"
#include "platform/ScreenGrabber.h"
#include "video/FrameFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ov::video {

RecorderController::RecorderController(Services services, QObject *parent) : QObject(parent), m_s(std::move(services))
{
    m_timer.setTimerType(Qt::PreciseTimer); // the frame rate is the interval, not about it
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const ShotOutcome outcome = takeShot(ShotSource::Timer);
        if (outcome != ShotOutcome::Saved) {
            stopTimer();
            emit shotFailed(outcome);
        }
    });
    placeGrabber();
}

RecorderSettings RecorderController::settings() const
{
    return m_s.settings ? m_s.settings() : RecorderSettings();
}

QString RecorderController::folder() const
{
    const QString set = settings().folder;
    return set.trimmed().isEmpty() ? m_s.defaultFolder : set;
}

void RecorderController::placeGrabber()
{
    const RecorderSettings s = settings();
    if (s.moveGrabber || !m_s.grabber) {
        m_position = QPoint(0, 0);
        return;
    }
    const QRect screen = m_s.grabber->screenRect();
    const GrabberRect r = centredGrabber(screen.width(), screen.height(), grabberSize(s.grabberSetting));
    m_position = QPoint(r.x, r.y);
}

GrabberRect RecorderController::grabber() const
{
    const GrabberSize size = grabberSize(settings().grabberSetting);
    return {m_position.x(), m_position.y(), size.width, size.height};
}

GrabberRect RecorderController::shotArea() const
{
    const QRect screen = m_s.grabber ? m_s.grabber->screenRect() : QRect();
    return shotRect(screen.width(), screen.height(), grabber(), settings().frameInit);
}

void RecorderController::grabberMoved(QPoint topLeft)
{
    if (settings().moveGrabber)
        m_position = QPoint(std::max(0, topLeft.x()), std::max(0, topLeft.y()));
}

ShotOutcome RecorderController::takeShot(ShotSource source, QString *savedPath)
{
    const RecorderSettings s = settings();
    const QString dir = folder();
    // The default folder is made at the first shot; a chosen one that is gone ends the recording.
    if (dir == m_s.defaultFolder && !dir.isEmpty())
        QDir().mkpath(dir);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return ShotOutcome::NoFolder;
    if (!m_s.grabber)
        return ShotOutcome::SaveFailed;
    const GrabberRect area = shotArea();
    const QImage picture = m_s.grabber->grabArea(QRect(area.x, area.y, area.width, area.height));
    if (picture.isNull())
        return ShotOutcome::SaveFailed;
    // The sound says the shot was taken; timer shots may be silent.
    if (m_s.sound && !(source == ShotSource::Timer && s.noTimerSound))
        m_s.sound(s.scanSound);

    ov::formats::Bitmap bitmap(picture.copy());
    ov::formats::SaveOptions options;
    options.bmpPixelFormat = static_cast<ov::formats::PixelFormat>(std::clamp(s.bmpPixelFormat, 0, 7));
    options.bmpMonochrome = s.bmpMonochrome;
    options.bmpMonochromeFirst = true;
    QByteArray bytes;
    QString error;
    if (!ov::formats::encodeForFormat(bitmap, ov::formats::FmtBmp, options, &bytes, &error))
        return ShotOutcome::SaveFailed;
    // One more than the highest number there, and never over a frame that exists.
    quint32 number = nextFrameNumber(dir);
    for (int attempt = 0; attempt < 8; ++attempt, ++number) {
        const QString path = QDir(dir).filePath(FrameNumberText(number) + QStringLiteral(".bmp"));
        if (ov::platform::writeFileRenamed(path, bytes, false, &error)) {
            if (savedPath)
                *savedPath = path;
            return ShotOutcome::Saved;
        }
        if (!QFileInfo::exists(path))
            break; // not a lost race: the folder refuses the file
    }
    return ShotOutcome::SaveFailed;
}

void RecorderController::startTimer()
{
    m_timer.start(std::clamp(settings().timerMs, 100, 10000));
}

void RecorderController::stopTimer()
{
    m_timer.stop();
}

CompileOutcome RecorderController::compile(const QString &target, const AviWriteProgress &progress)
{
    CompileOutcome out;
    const RecorderSettings s = settings();
    const std::vector<FrameFile> frames = frameFiles(folder());
    if (frames.empty()) {
        out.noFrames = true;
        return out;
    }
    QStringList paths;
    for (const FrameFile &f : frames)
        paths << f.path;
    AviWriteOptions options;
    options.framesPerSecond = s.framesPerSecond;
    options.replace = true; // the save dialog has asked
    out.written = writeAviFile(paths, target, options, progress);
    if (!out.written.ok)
        return out;
    // Only what is in the video: copied without replacing anything, deleted only when kept.
    QStringList removable = paths;
    if (s.copyAfter) {
        // Copied as one batch that reaches the disk before any frame is deleted; a name that
        // exists in the copy folder is never replaced, and its frame stays.
        removable.clear();
        ov::platform::AtomicFileBatch batch;
        QStringList added;
        if (!s.copyPath.isEmpty() && QDir().mkpath(s.copyPath)) {
            for (const QString &p : paths) {
                const QString copy = QDir(s.copyPath).filePath(QFileInfo(p).fileName());
                QByteArray bytes;
                QString error;
                if (!QFileInfo::exists(copy) && ov::formats::readFileBytes(p, &bytes, &error) && batch.add(copy, bytes, &error))
                    added << p;
            }
        }
        QStringList errors;
        if (!added.isEmpty() && batch.commit(&errors))
            removable = added;
        out.copied = int(removable.size());
        out.notCopied = int(paths.size()) - out.copied;
    }
    if (s.deleteAfter)
        for (const QString &p : removable)
            out.deleted += QFile::remove(p) ? 1 : 0;
    return out;
}

int RecorderController::deleteFrames()
{
    int deleted = 0;
    for (const FrameFile &f : frameFiles(folder()))
        deleted += QFile::remove(f.path) ? 1 : 0;
    return deleted;
}

} // namespace ov::video
