/*
 * Checks the frame-file rules: numbers written as eight zero-padded digits, which folder entries
 * count as frames, and how the next free number follows the highest frame present.
 */
#include "video/FrameFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::video;

TEST(FrameFolder, NumbersAreEightDigitsAndOnlyFrameFilesCount)
{
    EXPECT_EQ(FrameNumberText(0), QStringLiteral("00000000"));
    EXPECT_EQ(FrameNumberText(7), QStringLiteral("00000007"));
    EXPECT_EQ(FrameNumberText(12345678), QStringLiteral("12345678"));

    // An empty folder gives 0 as the next number. Of the nine entries made here, only 00000000.bmp
    // and 00000002.bmp match. Entries with seven or nine digits, a capital extension, a non-digit,
    // another extension, or a directory are all skipped.
    QTemporaryDir dir;
    EXPECT_EQ(nextFrameNumber(dir.path()), 0u);
    for (const char *name : {"00000000.bmp", "00000002.bmp", "shot.bmp", "0000001.bmp", "000000003.bmp",
                             "00000004.BMP", "0000000x.bmp", "00000009.png"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("00000005.bmp")));
    const std::vector<FrameFile> frames = frameFiles(dir.path());
    ASSERT_EQ(frames.size(), 2u) << "gaps allowed; other names, folders and capitals are no frames";
    EXPECT_EQ(frames[0].number, 0u);
    EXPECT_EQ(frames[1].number, 2u);
    EXPECT_EQ(frames[1].path, dir.filePath(QStringLiteral("00000002.bmp")));
    EXPECT_EQ(nextFrameNumber(dir.path()), 3u) << "one more than the highest";
}
