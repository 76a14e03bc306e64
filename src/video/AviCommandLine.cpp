#include "video/AviCommandLine.h"

#include "app/options/Options.h"
#include "platform/Registry.h"
#include "video/AviWriter.h"
#include "video/FrameFolder.h"

#include <QFileInfo>

#include <cstdio>

namespace ov::video {

namespace {

int usage(const QString &why)
{
    std::fprintf(stderr, "orvisto32 --avi-write: %s\n%s", qPrintable(why), qPrintable(AviCommandHelp()));
    return 2;
}

int failure(const QString &why)
{
    std::fprintf(stderr, "orvisto32 --avi-write: %s\n", qPrintable(why));
    return 1;
}

} // namespace

QString AviCommandHelp()
{
    return QStringLiteral("usage: orvisto32 --avi-write [--fps N] [--overwrite] --out FILE.avi FOLDER\n");
}

int RunAviWriteCommand(const QStringList &arguments)
{
    QString out, folder, fpsText;
    bool overwrite = false, ended = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!ended && a == QLatin1String("--")) {
            ended = true;
        } else if (!ended && a == QLatin1String("--overwrite")) {
            overwrite = true;
        } else if (!ended && (a == QLatin1String("--out") || a == QLatin1String("--fps"))) {
            if (i + 1 >= arguments.size())
                return usage(QStringLiteral("%1 needs a value").arg(a));
            (a == QLatin1String("--out") ? out : fpsText) = arguments[++i];
        } else if (!ended && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (folder.isEmpty()) {
            folder = a;
        } else {
            return usage(QStringLiteral("one frame folder at a time"));
        }
    }
    if (out.isEmpty() || folder.isEmpty())
        return usage(QStringLiteral("--out FILE.avi and a frame folder are needed"));
    if (!out.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive))
        return usage(QStringLiteral("%1 does not end in .avi").arg(out));
    int fps;
    if (!fpsText.isEmpty()) {
        bool ok = false;
        fps = fpsText.toInt(&ok);
        if (!ok || fps < 1 || fps > 100)
            return usage(QStringLiteral("--fps takes 1 to 100 frames per second"));
    } else {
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
        if (!overwrite && r.error.endsWith(QLatin1String("exists already")))
            return failure(r.error + QStringLiteral(" (--overwrite replaces it)"));
        return failure(r.error);
    }
    return 0;
}

} // namespace ov::video
