// Saving a bitmap as PNG writes the file while it is compressed: what lands on the disk must
// be the whole, exact picture, and a write that fails half way must leave the file the user
// had and no temporary file beside it.
#include "FormatsTestSupport.h"

#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "formats/PngCodec.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

TEST(PngSave, BitmapsLandWholeAndAFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    // Large enough for several bands; a palette picture; a small one in a single band.
    struct Case
    {
        const char *name;
        QImage image;
    } cases[] = {
        {"bands.png", colourfulImage(2400, 1700)},
        {"palette.png", colourfulImage(300, 200).convertToFormat(QImage::Format_Indexed8)},
        {"small.png", colourfulImage(17, 5)},
    };
    QStringList written;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QString error;
        Bitmap bitmap(c.image);
        ASSERT_TRUE(saveGraphic(bitmap, path, FmtPng, SaveOptions{}, &error)) << c.name << ": " << error.toStdString();
        QImage back;
        ASSERT_TRUE(decodePng(readAll(path), &back, &error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(rgbBytes(back), rgbBytes(c.image)) << c.name;
        written << path;
    }
    if (haveTool(QStringLiteral("pngcheck"))) {
        QByteArray out;
        EXPECT_EQ(runTool(QStringLiteral("pngcheck"), QStringList{QStringLiteral("-q")} + written, &out), 0) << out.toStdString();
    }

    // The disk fills up while the big picture is written over the small one's file.
    const QString target = dir.filePath(QStringLiteral("small.png"));
    const QByteArray before = readAll(target);
    QString error;
    {
        ov::test::FileSizeLimit limit(64 * 1024);
        Bitmap bitmap(cases[0].image);
        EXPECT_FALSE(saveGraphic(bitmap, target, FmtPng, SaveOptions{}, &error));
    }
    EXPECT_TRUE(error.contains(QLatin1String("cannot write")) && error.contains(target)) << error.toStdString();
    EXPECT_EQ(readAll(target), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

} // namespace
