/*
 * Helpers shared by the format tests: a test picture, running outside tools, ImageMagick's pixel
 * dump, RGB bytes of a picture, and whole-file reads and writes.
 */
#include "FormatsTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace ov::formats::test {

QImage colourfulImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *p = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            p[x] = qRgb((x * 7 + y) & 255, (y * 5 + 3 * x) & 255, (x * y + 11) & 255);
    }
    return image;
}

bool haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

int runTool(const QString &program, const QStringList &args, QByteArray *output, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A tool that does not start within 10 seconds yields -1.
    if (!p.waitForStarted(10000))
        return -1;
    p.closeWriteChannel();
    // On timeout the process is killed and reaped before -1 is returned.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray toolPixels(const QString &file, QString *error)
{
    QProcess p;
    // The "[0]" suffix reads only the first frame or layer, written as 8-bit raw RGB to standard
    // output.
    p.start(QStringLiteral("convert"), {file + QStringLiteral("[0]"), QStringLiteral("-depth"), QStringLiteral("8"),
                                         QStringLiteral("rgb:-")});
    p.waitForFinished(60000);
    // The error text is only filled when the tool exits with a nonzero code.
    if (p.exitCode() != 0 && error)
        *error = QString::fromLocal8Bit(p.readAllStandardError());
    return p.readAllStandardOutput();
}

QByteArray rgbBytes(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace ov::formats::test
