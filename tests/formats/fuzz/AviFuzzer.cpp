// libFuzzer entry for the AVI reader and our frame decoder: the input is written to a file
// (the reader works on files), its structure read and its first frames decoded.
#include "video/AviReader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.avi"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QString error;
    auto reader = ov::video::AviReader::open(path, &error);
    if (!reader)
        return 0;
    for (int k : {0, 1, reader->frameCount() - 1, 2})
        (void)reader->frame(k, &error);
    return 0;
}
