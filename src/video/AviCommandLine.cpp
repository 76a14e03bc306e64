/*
 * Runs the two AVI commands that need no display. One writes a folder's frame files into one AVI,
 * and the other extracts one frame or every frame of an AVI as 24-bit bitmaps. Both read their
 * switches through parseSwitches and check them before any file work. Every outcome returns an
 * exit code: usage gives 2 with the help text, failure gives 1 with one line, and success gives 0.
 * Extracting decodes through AviReader and writes each bitmap with writeFileRenamed. When a later
 * frame fails, it removes the files this run already wrote.
 */
#include "video/AviCommandLine.h"

#include "app/options/Options.h"
#include "platform/Registry.h"
#include "formats/BmpCodec.h"
#include "platform/AtomicFile.h"
#include "video/AviReader.h"
#include "video/AviWriter.h"
#include "video/FrameFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cstdio>

namespace ov::video {

namespace {

// Prints the command, the reason and then the whole help text, and returns exit code 2.
int usage(const QString &why, const char *command = "--avi-write")
{
    std::fprintf(stderr, "orvisto32 %s: %s\n%s", command, qPrintable(why), qPrintable(AviCommandHelp()));
    return 2;
}

// Prints only the one-line reason and returns exit code 1.
int failure(const QString &why, const char *command = "--avi-write")
{
    std::fprintf(stderr, "orvisto32 %s: %s\n", command, qPrintable(why));
    return 1;
}

// The switches after the command's own one: valued ones, flags, and one file or folder.
struct Switches
{
    QHash<QString, QString> values;
    QSet<QString> flags;
    QString item;
    QString error;
};

// Starts at index 1, skipping the command's own switch. After "--", every word is taken as the
// item, even "-x"; a lone "-" is always an item. A valued switch takes the next word whatever it
// is, so "--out --fps" sets --out to "--fps". Repeating a switch replaces its value in the hash,
// so the last one wins. A second item gives the caller's oneItem message, and the first error ends
// the loop.
Switches parseSwitches(const QStringList &arguments, const QStringList &valued, const QStringList &flags,
                       const QString &oneItem)
{
    Switches p;
    bool ended = false;
    for (int i = 1; i < arguments.size() && p.error.isEmpty(); ++i) {
        const QString &a = arguments[i];
        if (!ended && a == QLatin1String("--")) {
            ended = true;
        } else if (!ended && flags.contains(a)) {
            p.flags.insert(a);
        } else if (!ended && valued.contains(a)) {
            // A valued switch given as the last word has no value to take.
            if (i + 1 >= arguments.size())
                p.error = QStringLiteral("%1 needs a value").arg(a);
            else
                p.values.insert(a, arguments[++i]);
        } else if (!ended && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            p.error = QStringLiteral("unknown option %1").arg(a);
        } else if (p.item.isEmpty()) {
            p.item = a;
        } else {
            p.error = oneItem;
        }
    }
    return p;
}

} // namespace

QString AviCommandHelp()
{
    return QStringLiteral("usage: orvisto32 --avi-write [--fps N] [--overwrite] --out FILE.avi FOLDER\n"
                          "       orvisto32 --avi-extract FILE.avi (--frame K --out FILE.bmp | --all --out DIR) [--overwrite]\n");
}

int RunAviWriteCommand(const QStringList &arguments)
{
    const Switches sw = parseSwitches(arguments, {QStringLiteral("--out"), QStringLiteral("--fps")},
                                      {QStringLiteral("--overwrite")}, QStringLiteral("one frame folder at a time"));
    if (!sw.error.isEmpty())
        return usage(sw.error);
    const QString out = sw.values.value(QStringLiteral("--out")), folder = sw.item,
                  fpsText = sw.values.value(QStringLiteral("--fps"));
    const bool overwrite = sw.flags.contains(QStringLiteral("--overwrite"));
    if (out.isEmpty() || folder.isEmpty())
        return usage(QStringLiteral("--out FILE.avi and a frame folder are needed"));
    if (!out.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive))
        return usage(QStringLiteral("%1 does not end in .avi").arg(out));
    // Set in both branches below before any use.
    int fps;
    if (!fpsText.isEmpty()) {
        bool ok = false;
        fps = fpsText.toInt(&ok);
        // "--fps 0", "--fps 101" and "--fps 25x" all end in usage; only whole numbers from 1 to
        // 100 pass.
        if (!ok || fps < 1 || fps > 100)
            return usage(QStringLiteral("--fps takes 1 to 100 frames per second"));
    } else {
        // Without --fps, the rate comes from the stored options' AviFramePerSec.
        ov::platform::Registry registry(ov::platform::Registry::defaultFolder());
        ov::app::TOrvistoOptions options;
        ov::app::LoadOptions(registry, options);
        fps = options.AviFramePerSec;
    }
    if (!QFileInfo(folder).isDir())
        return failure(QStringLiteral("%1 is not a folder").arg(folder));
    QStringList frames;
    for (const FrameFile &f : frameFiles(folder))
        frames << f.path;
    if (frames.isEmpty())
        return failure(QStringLiteral("%1 holds no frame file (00000000.bmp ...)").arg(folder));
    AviWriteOptions options;
    options.framesPerSecond = fps;
    options.replace = overwrite;
    const AviWriteResult r = writeAviFile(frames, out, options);
    if (!r.ok) {
        // The hint about --overwrite is added only when it was not given and the writer's message
        // ends in "exists already".
        if (!overwrite && r.error.endsWith(QLatin1String("exists already")))
            return failure(r.error + QStringLiteral(" (--overwrite replaces it)"));
        return failure(r.error);
    }
    return 0;
}

int RunAviExtractCommand(const QStringList &arguments)
{
    constexpr const char *kCommand = "--avi-extract";
    const Switches sw = parseSwitches(arguments, {QStringLiteral("--out"), QStringLiteral("--frame")},
                                      {QStringLiteral("--overwrite"), QStringLiteral("--all")},
                                      QStringLiteral("one video at a time"));
    if (!sw.error.isEmpty())
        return usage(sw.error, kCommand);
    const QString out = sw.values.value(QStringLiteral("--out")), frameText = sw.values.value(QStringLiteral("--frame")),
                  file = sw.item;
    const bool overwrite = sw.flags.contains(QStringLiteral("--overwrite")), all = sw.flags.contains(QStringLiteral("--all"));
    // This equality holds when both --all and --frame are given, or when neither is. It therefore
    // demands exactly one of them, besides a video and --out.
    if (file.isEmpty() || out.isEmpty() || all == !frameText.isEmpty())
        return usage(QStringLiteral("a video, --out and either --frame K or --all are needed"), kCommand);
    int k = 0;
    if (!all) {
        bool ok = false;
        k = frameText.toInt(&ok);
        // Negative numbers are refused here; a number past the last frame is caught by
        // reader->frame, whose message names the valid range.
        if (!ok || k < 0)
            return usage(QStringLiteral("--frame takes a frame number from 0"), kCommand);
        if (!out.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
            return usage(QStringLiteral("%1 does not end in .bmp").arg(out), kCommand);
    }
    QString error;
    std::unique_ptr<AviReader> reader = AviReader::open(file, &error);
    if (!reader)
        return failure(error, kCommand);
    // The lambda shares error with this function, so a decode failure's message is the one failure
    // prints.
    const auto encode = [&](int index, QByteArray *bytes) {
        const QImage picture = reader->frame(index, &error);
        if (picture.isNull())
            return false;
        *bytes = ov::formats::encodeBmp(picture, ov::formats::PixelFormat::Bit24);
        return true;
    };
    if (!all) {
        QByteArray bytes;
        if (!encode(k, &bytes))
            return failure(error, kCommand);
        if (!ov::platform::writeFileRenamed(out, bytes, overwrite, &error))
            return failure(overwrite ? error : error + QStringLiteral(" (--overwrite replaces it)"), kCommand);
        return 0;
    }
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(out))
        return failure(QStringLiteral("cannot make the folder %1").arg(out), kCommand);
    // This check runs before the loop, so a refused run writes nothing. Any frame file already in
    // the folder stops it when --overwrite is absent.
    if (!overwrite && !frameFiles(out).empty())
        return failure(QStringLiteral("%1 holds frame files already (--overwrite replaces them)").arg(out), kCommand);
    QStringList written;
    for (int i = 0; i < reader->frameCount(); ++i) {
        QByteArray bytes;
        // Each name is the frame number's text plus ".bmp", so frame 0 becomes 00000000.bmp.
        const QString path = QDir(out).filePath(FrameNumberText(quint32(i)) + QStringLiteral(".bmp"));
        // A failed frame removes every file this run wrote before it, so no partial set of frames
        // is left behind.
        if (!encode(i, &bytes) || !ov::platform::writeFileRenamed(path, bytes, overwrite, &error)) {
            for (const QString &w : written)
                QFile::remove(w);
            return failure(error, kCommand);
        }
        written << path;
    }
    // Runs once, after every frame has been written.
    ov::platform::syncFolderEntries(out);
    return 0;
}

} // namespace ov::video
