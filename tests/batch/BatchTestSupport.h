#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ov::batch::test {

bool writeBytes(const QString &path, const QByteArray &data);
QByteArray readBytes(const QString &path);
// A small 24-bit bitmap and a JPEG with a pattern.
bool writeBmp(const QString &path, int width, int height);
bool writeJpeg(const QString &path, int width, int height);
QImage patternImage(int width, int height);
// The md5 of every file below a folder, name by name, to show nothing in it changed.
QByteArray folderDigest(const QString &folder);
bool haveTool(const QString &program);

} // namespace ov::batch::test

#define OV_BATCH_REQUIRE_TOOL(tool)                                                                     \
    do {                                                                                                \
        if (!ov::batch::test::haveTool(QStringLiteral(tool)))                                           \
            GTEST_SKIP() << tool << " is not installed";                                                \
    } while (0)
