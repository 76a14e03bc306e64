#include "platform/Wallpaper.h"

#include "TestEnv.h"
#include "XServerSession.h"

#include <QImage>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::platform;

namespace {

// The root window as the X server shows it.
QImage rootWindow(const QString &folder)
{
    const QString shot = folder + QStringLiteral("/root.png");
    if (ov::test::XServerSession::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) != 0)
        return {};
    return QImage(shot).convertToFormat(QImage::Format_RGB32);
}

// The picture's pixels at that place of the root window (colours only).
bool samePixels(const QImage &root, QPoint at, const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!root.rect().contains(at + QPoint(x, y)) || (root.pixel(at + QPoint(x, y)) & 0xffffff) != (picture.pixel(x, y) & 0xffffff))
                return false;
    return true;
}

} // namespace

TEST(WallpaperX, FehShowsThePictureTiledAndCentredExactly)
{
    QTemporaryDir dir;
    ov::test::ScopedEnv home("HOME", dir.path());
    QImage picture(70, 45, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 3, y * 5, (x * y) & 255));
    const QString file = dir.filePath(QStringLiteral("Orvisto_Backgr.bmp"));
    ASSERT_TRUE(picture.save(file, "BMP"));
    const WallpaperChoice choice = chooseWallpaperSetter(QStringLiteral("openbox"), [](const QString &tool) {
        return QStringLiteral("/usr/bin/") + tool;
    });
    ASSERT_EQ(choice.setter, WallpaperSetter::Feh);

    QString error;
    ASSERT_TRUE(setWallpaper(choice, file, true, &error)) << error.toStdString();
    QImage root = rootWindow(dir.path());
    ASSERT_FALSE(root.isNull());
    int wrong = 0;
    for (int y = 0; y < root.height(); y += 7)
        for (int x = 0; x < root.width(); x += 5)
            wrong += root.pixel(x, y) != picture.pixel(x % picture.width(), y % picture.height());
    EXPECT_EQ(wrong, 0) << "tiled";

    ASSERT_TRUE(setWallpaper(choice, file, false, &error)) << error.toStdString();
    // The server may show the new background a moment later.
    for (int i = 0; i < 30; ++i) {
        root = rootWindow(dir.path());
        if (!root.isNull() && root.pixel(root.width() - 1, 0) == qRgb(0, 0, 0))
            break;
        QThread::msleep(100);
    }
    // In the middle (an odd remainder may go either side), every pixel as it was.
    const QPoint middle((root.width() - picture.width()) / 2, (root.height() - picture.height()) / 2);
    QPoint origin(-1, -1);
    for (int dy = -1; dy <= 1 && origin.x() < 0; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (samePixels(root, middle + QPoint(dx, dy), picture)) {
                origin = middle + QPoint(dx, dy);
                break;
            }
    EXPECT_GE(origin.x(), 0) << "centred: the picture is not in the middle of the root window";
    EXPECT_EQ(root.pixel(root.width() - 1, 0), qRgb(0, 0, 0)); // around it the background colour
}
