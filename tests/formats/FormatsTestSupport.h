#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace ov::formats::test {

// A colourful full-colour picture whose pixels differ in every channel.
QImage colourfulImage(int width, int height);

// Runs an outside tool with an argument list; returns its exit code (-1 when it could not
// start). Standard output and error go into *output when given.
int runTool(const QString &program, const QStringList &args, QByteArray *output = nullptr, int timeoutMs = 60000);
bool haveTool(const QString &program);

// Pixels as ImageMagick reads them: RGB triples, top row first ("convert FILE rgb:-").
QByteArray toolPixels(const QString &file, QString *error = nullptr);
// The same RGB triples for a picture of ours.
QByteArray rgbBytes(const QImage &image);

QByteArray readAll(const QString &path);
bool writeAll(const QString &path, const QByteArray &data);

} // namespace ov::formats::test

#define OV_REQUIRE_TOOL(tool)                                                                           \
    do {                                                                                                \
        if (!ov::formats::test::haveTool(QStringLiteral(tool)))                                         \
            GTEST_SKIP() << tool << " is not installed";                                                \
    } while (0)
