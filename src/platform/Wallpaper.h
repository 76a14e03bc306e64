#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ov::platform {

// How the desktop background is set here, after XDG_CURRENT_DESKTOP.
enum class WallpaperSetter {
    None,     // no usable way: the tool the desktop needs is missing
    Gnome,    // the GNOME family: gsettings org.gnome.desktop.background
    Cinnamon, // gsettings org.cinnamon.desktop.background
    Mate,     // gsettings org.mate.background
    Xfce,     // xfconf-query on every monitor's last-image
    Feh,      // any other desktop: feh paints the root window
};

struct WallpaperChoice
{
    WallpaperSetter setter = WallpaperSetter::None;
    QString program; // the tool's full path
    QString missing; // with None: the tool that would be needed
};

// The setter for a desktop list ("ubuntu:GNOME", "XFCE", ...); find gives a tool's full path
// or nothing.
WallpaperChoice chooseWallpaperSetter(const QString &currentDesktops,
                                      const std::function<QString(const QString &)> &find);
// The same for this session.
WallpaperChoice sessionWallpaperSetter();

struct ToolCall
{
    QString program;
    QStringList args;
    bool mayFail = false; // a key older desktops lack
};

// The calls that show file as the background, tiled or centred, for the gsettings families
// and feh. Xfce needs its property list first: xfceWallpaperCalls.
QList<ToolCall> wallpaperCalls(const WallpaperChoice &choice, const QString &file, bool tiled);
// For Xfce: every ".../last-image" property of the listing gets the file, its sibling
// "image-style" 2 (tiled) or 1 (centred).
QList<ToolCall> xfceWallpaperCalls(const QString &program, const QByteArray &propertyList, const QString &file,
                                   bool tiled);

// Applies the file as background (SetWallpaper); false with *error naming the tool's failure.
bool setWallpaper(const WallpaperChoice &choice, const QString &file, bool tiled, QString *error = nullptr);

// The per-user file the wallpaper command writes: <data home>/Velantic/Orvisto/Orvisto_Backgr.bmp.
QString wallpaperFile();

} // namespace ov::platform
