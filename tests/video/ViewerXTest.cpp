// The AVI viewer in the real program under the X fixture: a clip given on the command line
// plays at its rate, frame after frame.
#include "XServerSession.h"
#include "formats/BmpCodec.h"
#include "platform/ScreenGrabber.h"
#include "video/AviWriter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using ov::test::XServerSession;

TEST(ViewerX, AClipOnTheCommandLinePlaysAtItsRate)
{
    // Holds the frames, the clip and the program's registry, runtime and config directories, and
    // removes them all when the test ends.
    QTemporaryDir home;
    // Ten flat frames of table colours at 5 frames per second.
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 255, 255),
                            qRgb(255, 0, 255), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 0, 0), qRgb(0, 128, 0)};
    QStringList frames;
    for (int k = 0; k < 10; ++k) {
        QImage img(200, 150, QImage::Format_RGB32);
        img.fill(colours[k]);
        // The names f0 to f9 keep the frame list in the same order as the colour table, so frame k
        // shows colours[k].
        frames << home.filePath(QStringLiteral("f%1.bmp").arg(k));
        QFile f(frames.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ov::formats::encodeBmp(img, ov::formats::PixelFormat::Bit24));
    }
    const QString avi = home.filePath(QStringLiteral("clip.avi"));
    ov::video::AviWriteOptions o;
    o.framesPerSecond = 5;
    ASSERT_TRUE(ov::video::writeAviFile(frames, avi, o).ok);

    for (const char *d : {"registry", "runtime"})
        QDir(home.path()).mkpath(QLatin1String(d));
    // Gives the runtime directory owner-only access, as XDG runtime directories are expected to
    // have.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the program's registry, runtime and config locations into the temporary directory,
    // away from the user's own.
    env.insert(QStringLiteral("ORVISTO_REGISTRY_DIR"), home.filePath(QStringLiteral("registry")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(qEnvironmentVariable("ORVISTO_PROGRAM_DIR") + QStringLiteral("/orvisto32"), {avi});
    ASSERT_TRUE(program.waitForStarted(5000));

    // Where the picture stands: the viewer's window, its picture above the buttons.
    QByteArray id;
    // Polls xdotool every 20 ms for up to 15 s until a visible window whose title matches the
    // pattern appears.
    QDeadlineTimer shown(15000);
    while (id.trimmed().isEmpty() && !shown.hasExpired()) {
        XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^AVI-Betrachter"}, &id);
        QThread::msleep(20);
    }
    ASSERT_FALSE(id.trimmed().isEmpty());
    QByteArray geometry;
    // With --shell, xdotool prints KEY=value lines, which the loop below parses into g.
    XServerSession::run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", QString::fromLatin1(id.trimmed())}, &geometry);
    QHash<QString, int> g;
    for (const QByteArray &line : geometry.split('\n'))
        if (const int eq = line.indexOf('='); eq > 0)
            g[QString::fromLatin1(line.left(eq))] = line.mid(eq + 1).toInt();
    // Horizontal middle of the window, and vertical middle of its height minus 60 pixels: for
    // Y=100 and HEIGHT=400 this gives y=270.
    const QPoint centre(g["X"] + g["WIDTH"] / 2, g["Y"] + (g["HEIGHT"] - 60) / 2);

    // The colours seen over the next seconds: the frames in order, each about 200 ms.
    auto grabber = ov::platform::createStandaloneScreenGrabber();
    ASSERT_TRUE(grabber);
    QList<QRgb> seen;
    QList<qint64> when;
    QElapsedTimer clock;
    clock.start();
    // Ten frames at 200 ms last 2000 ms, so 2600 ms leaves slack for startup.
    while (clock.elapsed() < 2600) {
        // Forces full alpha so the sample compares equal to the opaque qRgb table values.
        const QRgb c = grabber->grabArea(QRect(centre, QSize(1, 1))).pixel(0, 0) | 0xff000000u;
        // Only colour changes are kept, each stamped with the time it was first seen.
        if (seen.isEmpty() || seen.back() != c) {
            seen << c;
            when << clock.elapsed();
        }
        QThread::msleep(10);
    }
    program.kill();
    program.waitForFinished(5000);
    // Counts seen colours that match the table in increasing order; index only moves forward, so
    // repeats and colours not in the table are skipped. For red, green, grey, yellow this gives 3.
    int index = -1, inOrder = 0;
    for (QRgb c : seen) {
        for (int k = index + 1; k < 10; ++k)
            if (colours[k] == c) {
                index = k;
                ++inOrder;
                break;
            }
    }
    EXPECT_GE(inOrder, 8) << "frames shown in order, few skipped";
    EXPECT_EQ(seen.back(), colours[9]) << "a single run ends on the last frame";
    // Ten frames at 5 per second: the last one comes about 1.8 s after the first.
    const qint64 firstAt = when.value(seen.indexOf(colours[1]), -1), lastAt = when.value(seen.indexOf(colours[9]), -1);
    ASSERT_GE(firstAt, 0);
    ASSERT_GE(lastAt, 0);
    EXPECT_NEAR(double(lastAt - firstAt), 1600.0, 250.0) << "at the clip's rate";
}
