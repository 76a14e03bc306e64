#include "capture/CaptureCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "document/FileCommands.h"
#include "app/options/Options.h"

#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "platform/DesktopSession.h"
#include "platform/Registry.h"
#include "platform/ScreenGrabber.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

namespace ov::capture {

using namespace ov::app;

namespace {

void usage(FILE *to)
{
    std::fprintf(to, "usage: orvisto32 --capture desktop|active|rect:X,Y,W,H [--delay MS] [--cursor] [--overwrite] --out FILE\n"
                     "Writes the capture in the format of FILE's extension (.bmp .jpg .gif .wmf .emf .ico .ovg\n"
                     ".tif .png) with the program's save settings. Needs an X display, shows no window.\n"
                     "An existing FILE is kept unless --overwrite is given.\n");
}

int fail(const QString &message)
{
    std::fprintf(stderr, "orvisto32: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int RunCaptureCommand(int argc, char **argv)
{
    QString what, out;
    int delay = 0;
    bool cursor = false;
    bool overwrite = false;
    for (int i = 2; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help")) {
            usage(stdout);
            return 0;
        } else if (a == QLatin1String("--cursor")) {
            cursor = true;
        } else if (a == QLatin1String("--overwrite")) {
            overwrite = true;
        } else if (a == QLatin1String("--delay") && i + 1 < argc) {
            bool ok = false;
            delay = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || delay < 0 || delay > 3600000) {
                usage(stderr);
                return 2;
            }
        } else if (a == QLatin1String("--out") && i + 1 < argc) {
            out = QString::fromLocal8Bit(argv[++i]);
        } else if (what.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            what = a;
        } else {
            usage(stderr);
            return 2;
        }
    }
    QRect rect;
    const QRegularExpression rectForm(QStringLiteral("^rect:(-?\\d+),(-?\\d+),(\\d+),(\\d+)$"));
    if (const auto m = rectForm.match(what); m.hasMatch())
        rect = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    const int formatIndex = ov::formats::FormatIndexOfExtension(ov::formats::lowerExtension(out));
    if (out.isEmpty() || formatIndex < 0
        || (what != QLatin1String("desktop") && what != QLatin1String("active") && rect.isNull())) {
        usage(stderr);
        return 2;
    }
    // Nothing the user did not ask for is replaced; asked before the capture, not after it.
    if (!overwrite && QFileInfo::exists(out))
        return fail(QStringLiteral("%1 exists; --overwrite replaces it.").arg(out));
    if (!ov::platform::preferX11())
        return fail(QStringLiteral("no X display found (DISPLAY is not set); capturing needs one."));

    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    // No graphical application: the grabber talks to the X server on its own connection,
    // which spares loading the window system's plug-in, input methods and fonts.
    QCoreApplication app(qtArgc, qtArgv);
    auto grabber = ov::platform::createStandaloneScreenGrabber();
    if (!grabber)
        return fail(QStringLiteral("the X display cannot be read."));
    if (delay > 0)
        QThread::msleep(static_cast<unsigned long>(delay));

    QRect area;
    if (what == QLatin1String("desktop")) {
        area = grabber->screenRect();
    } else if (what == QLatin1String("active")) {
        const auto r = grabber->activeWindowRect(true);
        if (!r)
            return fail(QStringLiteral("there is no active window."));
        area = *r;
    } else {
        area = rect;
    }
    area = area.normalized().intersected(grabber->screenRect());
    if (area.isEmpty())
        return fail(QStringLiteral("the area lies outside the screen."));

    QString error;
    if (formatIndex == ov::formats::FmtPng && !cursor) {
        // The PNG is compressed and written while the server still copies the lower rows,
        // which pass through a few buffers instead of one for the whole screen.
        ov::formats::Rgb32RowStream stream;
        stream.width = area.width();
        stream.height = area.height();
        stream.rowsHeld = std::max(64, int((std::size_t(6) << 20) / (std::size_t(area.width()) * 4)));
        const auto rows = grabber->readRows(area, stream.rowsHeld);
        if (!rows)
            return fail(QStringLiteral("the area lies outside the screen."));
        stream.waitForRow = [&rows](int y) { return rows->waitForRow(y); };
        stream.doneBefore = [&rows](int y) { rows->doneBefore(y); };
        if (!ov::formats::savePngRows(stream, out, &error))
            return fail(QStringLiteral("%1: %2").arg(out, error));
    } else {
        // The picture stays in the grabber's shared memory: the grabber outlives it here.
        QImage picture = grabber->grabArea(area);
        if (picture.isNull())
            return fail(QStringLiteral("the X display did not deliver the picture."));
        if (cursor) {
            if (const auto p = grabber->pointer()) {
                QPainter painter(&picture);
                painter.drawImage(p->position - p->hotSpot - area.topLeft(), p->image);
            }
        }
        ov::platform::Registry registry(ov::platform::Registry::defaultFolder());
        TOrvistoOptions options;
        LoadOptions(registry, options);
        ov::formats::Bitmap bitmap(picture);
        if (!ov::formats::saveGraphic(bitmap, out, formatIndex, ov::document::saveOptionsFor(options, false), &error))
            return fail(QStringLiteral("%1: %2").arg(out, error));
    }
    // The file is on the disk. Tearing down the application, the X connection and the shared
    // memory (marked for removal when it was made) would only cost time: end here.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace ov::capture
