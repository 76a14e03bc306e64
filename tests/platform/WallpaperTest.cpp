#include "platform/Wallpaper.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::platform;

TEST(Wallpaper, TheDesktopChoosesTheSetterAndAMissingToolIsNamed)
{
    const QStringList all = {QStringLiteral("gsettings"), QStringLiteral("xfconf-query"), QStringLiteral("feh")};
    const struct
    {
        const char *desktops;
        QStringList tools;
        WallpaperSetter setter;
        const char *missing;
    } cases[] = {
        {"ubuntu:GNOME", all, WallpaperSetter::Gnome, ""},
        {"GNOME-Flashback:GNOME", all, WallpaperSetter::Gnome, ""},
        {"Budgie:GNOME", all, WallpaperSetter::Gnome, ""},
        {"X-Cinnamon", all, WallpaperSetter::Cinnamon, ""},
        {"MATE", all, WallpaperSetter::Mate, ""},
        {"XFCE", all, WallpaperSetter::Xfce, ""},
        {"KDE", all, WallpaperSetter::Feh, ""},
        {"", all, WallpaperSetter::Feh, ""},
        {"GNOME", {QStringLiteral("feh")}, WallpaperSetter::None, "gsettings"},
        {"XFCE", {QStringLiteral("gsettings")}, WallpaperSetter::None, "xfconf-query"},
        {"LXDE", {}, WallpaperSetter::None, "feh"},
    };
    for (const auto &c : cases) {
        const WallpaperChoice choice = chooseWallpaperSetter(QString::fromLatin1(c.desktops), [&](const QString &tool) {
            return c.tools.contains(tool) ? QStringLiteral("/usr/bin/") + tool : QString();
        });
        EXPECT_EQ(choice.setter, c.setter) << c.desktops;
        EXPECT_EQ(choice.missing, QString::fromLatin1(c.missing)) << c.desktops;
    }
}

TEST(Wallpaper, GnomeSettingsTakeTheFileTiledAndCentred)
{
    ov::test::IsolatedDesktopHome home;
    ov::test::ScopedEnv backend("GSETTINGS_BACKEND", QStringLiteral("keyfile"));
    const WallpaperChoice choice = chooseWallpaperSetter(QStringLiteral("GNOME"), [](const QString &tool) {
        return QStringLiteral("/usr/bin/") + tool;
    });
    const QString file = home.path() + QStringLiteral("/my pictures/Orvisto_Backgr.bmp");
    const auto get = [](const char *key) {
        QByteArray out;
        ov::test::runTool(QStringLiteral("gsettings"),
                          {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), QLatin1String(key)}, &out);
        return out.trimmed();
    };
    QString error;
    ASSERT_TRUE(setWallpaper(choice, file, true, &error)) << error.toStdString();
    const QByteArray uri = "'file://" + QFile::encodeName(home.path()) + "/my%20pictures/Orvisto_Backgr.bmp'";
    EXPECT_EQ(get("picture-uri"), uri);
    EXPECT_EQ(get("picture-uri-dark"), uri);
    EXPECT_EQ(get("picture-options"), "'wallpaper'");
    ASSERT_TRUE(setWallpaper(choice, file, false, &error));
    EXPECT_EQ(get("picture-options"), "'centered'");
    // The values went into the private settings file, not the user's.
    EXPECT_TRUE(QFile::exists(home.configHome() + QStringLiteral("/glib-2.0/settings/keyfile")));
}

TEST(Wallpaper, XfceGetsTheFileOnEveryMonitorAndWorkspace)
{
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("calls"));
    const QString stub = bin.filePath(QStringLiteral("xfconf-query"));
    QFile f(stub);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(log) + "'\n"
            "if [ \"$3\" = -l ]; then\n"
            "  echo /backdrop/screen0/monitorVirtual1/workspace0/last-image\n"
            "  echo /backdrop/screen0/monitorVirtual1/workspace0/image-style\n"
            "  echo /backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
            "  echo /desktop-icons/style\n"
            "fi\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WallpaperChoice choice{WallpaperSetter::Xfce, stub, {}};
    ASSERT_TRUE(setWallpaper(choice, QStringLiteral("/home/u/Orvisto_Backgr.bmp"), true));
    ASSERT_TRUE(setWallpaper(choice, QStringLiteral("/home/u/Orvisto_Backgr.bmp"), false));
    QFile calls(log);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    const QByteArray expected =
        "-c xfce4-desktop -l\n"
        "-c xfce4-desktop -p /backdrop/screen0/monitorVirtual1/workspace0/last-image -s /home/u/Orvisto_Backgr.bmp\n"
        "-c xfce4-desktop -p /backdrop/screen0/monitorVirtual1/workspace0/image-style -n -t int -s 2\n"
        "-c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace1/last-image -s /home/u/Orvisto_Backgr.bmp\n"
        "-c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace1/image-style -n -t int -s 2\n"
        "-c xfce4-desktop -l\n"
        "-c xfce4-desktop -p /backdrop/screen0/monitorVirtual1/workspace0/last-image -s /home/u/Orvisto_Backgr.bmp\n"
        "-c xfce4-desktop -p /backdrop/screen0/monitorVirtual1/workspace0/image-style -n -t int -s 1\n"
        "-c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace1/last-image -s /home/u/Orvisto_Backgr.bmp\n"
        "-c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace1/image-style -n -t int -s 1\n";
    EXPECT_EQ(calls.readAll(), expected);
}

TEST(Wallpaper, AFailingToolIsReported)
{
    WallpaperChoice choice{WallpaperSetter::Feh, QStringLiteral("/bin/false"), {}};
    QString error;
    EXPECT_FALSE(setWallpaper(choice, QStringLiteral("/x.bmp"), true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(setWallpaper(WallpaperChoice{}, QStringLiteral("/x.bmp"), true, &error));
}
