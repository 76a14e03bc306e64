/*
 * Tests for SaneScanner. decodePnm turns PNM bytes into an image, and on refusal gives no image
 * and sets an error text. The scanner itself lists devices and scans through the external
 * scanimage tool, using TestEnv's SANE test backend. That test is skipped when scanimage is
 * missing.
 */
#include "platform/SaneScanner.h"

#include "TestEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ov::platform::SaneScanner;

TEST(SaneScanner, PnmPicturesAreReadWithEverySizeChecked)
{
    // The header has a comment line, a size of 2×1 and a maxval of 255, then six bytes: a red
    // pixel, then a blue one.
    const QByteArray rgb = QByteArray("P6\n# comment\n2 1\n255\n") + QByteArray("\xff\x00\x00\x00\x00\xff", 6);
    QString error;
    auto img = SaneScanner::decodePnm(rgb, &error);
    ASSERT_TRUE(img) << error.toStdString();
    EXPECT_EQ(img->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img->pixel(1, 0), qRgb(0, 0, 255));
    // A greyscale P5 header separated by spaces; the 12 bytes include the single pixel 0x80, which
    // is 128.
    auto grey = SaneScanner::decodePnm(QByteArray("P5 1 1 255\n\x80", 12), &error);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixel(0, 0), qRgb(128, 128, 128));

    // Refused: pixel data short by five bytes, huge dimensions, ASCII P3, a negative width, a bare
    // magic number, and a 16-bit maxval even with exactly six data bytes.
    for (const QByteArray &bad : {QByteArray("P6\n2 1\n255\n\xff"), QByteArray("P6\n99999 99999\n255\n"),
                                  QByteArray("P3\n1 1\n255\n1 2 3"), QByteArray("P6\n-1 1\n255\n"), QByteArray("P6"),
                                  QByteArray("P6\n1 1\n65535\n\0\0\0\0\0\0", 17)}) {
        EXPECT_FALSE(SaneScanner::decodePnm(bad, &error)) << bad.left(20).constData();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SaneScanner, TheTestBackendDeliversAPage)
{
    SaneScanner sane;
    if (!sane.available())
        GTEST_SKIP() << "scanimage is not installed";
    ov::test::SaneTestBackend backend;
    ASSERT_TRUE(backend.ready());
    QString error;
    const QStringList devices = sane.devices(&error);
    ASSERT_FALSE(devices.isEmpty()) << error.toStdString();
    EXPECT_TRUE(devices.first().startsWith(QStringLiteral("test:")));
    const auto page = sane.scan(devices.first(), &error);
    ASSERT_TRUE(page) << error.toStdString();
    EXPECT_GT(page->width(), 0);
    // An unknown device fails with an error text.
    EXPECT_FALSE(sane.scan(QStringLiteral("nosuchdevice:9"), &error));
    EXPECT_FALSE(error.isEmpty());
}
