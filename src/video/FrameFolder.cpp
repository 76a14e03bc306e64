/*
 * Converts frame numbers to eight-digit ".bmp" file names and back, and lists a folder's frame
 * files in number order. nextFrameNumber is built on that listing.
 */
#include "video/FrameFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ov::video {

QString FrameNumberText(quint32 number)
{
    // Digits are filled from the right, so 42 becomes "00000042". A number above 99,999,999 keeps
    // only its last eight digits.
    QString text(8, QLatin1Char('0'));
    for (int i = 7; i >= 0; --i) {
        text[i] = QLatin1Char(char('0' + number % 10));
        number /= 10;
    }
    return text;
}

std::optional<quint32> frameNumberOfName(const QString &fileName)
{
    if (fileName.size() != 12 || !fileName.endsWith(QLatin1String(".bmp")))
        return std::nullopt;
    quint32 n = 0;
    for (int i = 0; i < 8; ++i) {
        const QChar c = fileName[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Eight digits reach at most 99,999,999, which fits a quint32 without overflow.
        n = n * 10 + quint32(c.unicode() - '0');
    }
    return n;
}

std::vector<FrameFile> frameFiles(const QString &folder)
{
    std::vector<FrameFile> frames;
    // The wildcard accepts any eight characters. Each name is therefore checked again by
    // frameNumberOfName before it is counted.
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("????????.bmp")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &fi : entries) {
        // Symbolic links are skipped even when they point at a regular file.
        if (fi.isSymLink() || !fi.isFile())
            continue;
        if (const auto n = frameNumberOfName(fi.fileName()))
            frames.push_back({*n, fi.absoluteFilePath()});
    }
    std::sort(frames.begin(), frames.end(), [](const FrameFile &a, const FrameFile &b) { return a.number < b.number; });
    return frames;
}

quint32 nextFrameNumber(const QString &folder)
{
    const std::vector<FrameFile> frames = frameFiles(folder);
    // Gaps are ignored: with frames 0, 1 and 7, the next number is 8.
    return frames.empty() ? 0 : frames.back().number + 1;
}

} // namespace ov::video
