/*
 * Helpers for the batch tests that create source files and compare folders. writeBmp and writeJpeg
 * encode patternImage through the program's own codecs and store the bytes with writeBytes.
 * folderDigest sums up a whole folder so that a case can show the folder is unchanged.
 */
#include "BatchTestSupport.h"

#include "formats/BmpCodec.h"
#include "formats/JpegCodec.h"
#include "formats/PixelFormat.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <map>

namespace ov::batch::test {

bool writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // False when the file cannot be opened for writing or when fewer bytes than given were
    // written.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage patternImage(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb((x * 255) / qMax(1, width - 1), (y * 255) / qMax(1, height - 1), (x ^ y) & 0xff));
    return img;
}

bool writeBmp(const QString &path, int width, int height)
{
    return writeBytes(path, formats::encodeBmp(patternImage(width, height), formats::PixelFormat::Bit24));
}

bool writeJpeg(const QString &path, int width, int height)
{
    QByteArray data;
    return formats::encodeJpeg(patternImage(width, height), {}, &data, nullptr) && writeBytes(path, data);
}

QByteArray folderDigest(const QString &folder)
{
    // Keyed and sorted by full path, so the digest does not depend on the order in which the
    // iterator visits files.
    std::map<QString, QByteArray> sums;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        sums[f] = QCryptographicHash::hash(readBytes(f), QCryptographicHash::Md5).toHex();
    }
    QByteArray out;
    for (const auto &[name, sum] : sums)
        out += name.toUtf8() + ' ' + sum + '\n';
    return out;
}

bool haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace ov::batch::test
