#include "platform/Wallpaper.h"

#include "platform/OutsidePrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace ov::platform {

WallpaperChoice chooseWallpaperSetter(const QString &currentDesktops,
                                      const std::function<QString(const QString &)> &find)
{
    WallpaperSetter family = WallpaperSetter::Feh;
    for (const QString &raw : currentDesktops.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString d = raw.trimmed().toLower();
        if (d == QLatin1String("x-cinnamon") || d == QLatin1String("cinnamon"))
            family = WallpaperSetter::Cinnamon;
        else if (d == QLatin1String("mate"))
            family = WallpaperSetter::Mate;
        else if (d == QLatin1String("xfce"))
            family = WallpaperSetter::Xfce;
        else if (d.startsWith(QLatin1String("gnome")) || d == QLatin1String("unity") || d == QLatin1String("ubuntu")
                 || d == QLatin1String("budgie") || d == QLatin1String("pantheon"))
            family = WallpaperSetter::Gnome;
        else
            continue;
        break;
    }
    const QString tool = family == WallpaperSetter::Xfce  ? QStringLiteral("xfconf-query")
                         : family == WallpaperSetter::Feh ? QStringLiteral("feh")
                                                          : QStringLiteral("gsettings");
    WallpaperChoice choice;
    choice.program = find(tool);
    if (choice.program.isEmpty())
        choice.missing = tool;
    else
        choice.setter = family;
    return choice;
}

WallpaperChoice sessionWallpaperSetter()
{
    return chooseWallpaperSetter(QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")),
                                 [](const QString &tool) { return findProgram({tool}); });
}

QList<ToolCall> wallpaperCalls(const WallpaperChoice &choice, const QString &file, bool tiled)
{
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    const QString options = tiled ? QStringLiteral("wallpaper") : QStringLiteral("centered");
    const QString set = QStringLiteral("set");
    const QString &p = choice.program;
    switch (choice.setter) {
    case WallpaperSetter::Gnome: {
        const QString schema = QStringLiteral("org.gnome.desktop.background");
        return {{p, {set, schema, QStringLiteral("picture-options"), options}},
                {p, {set, schema, QStringLiteral("picture-uri"), uri}},
                {p, {set, schema, QStringLiteral("picture-uri-dark"), uri}, true}};
    }
    case WallpaperSetter::Cinnamon: {
        const QString schema = QStringLiteral("org.cinnamon.desktop.background");
        return {{p, {set, schema, QStringLiteral("picture-options"), options}},
                {p, {set, schema, QStringLiteral("picture-uri"), uri}}};
    }
    case WallpaperSetter::Mate: {
        const QString schema = QStringLiteral("org.mate.background");
        return {{p, {set, schema, QStringLiteral("picture-options"), options}},
                {p, {set, schema, QStringLiteral("picture-filename"), file}}};
    }
    case WallpaperSetter::Feh:
        return {{p, {tiled ? QStringLiteral("--bg-tile") : QStringLiteral("--bg-center"), file}}};
    case WallpaperSetter::Xfce:
    case WallpaperSetter::None:
        break;
    }
    return {};
}

QList<ToolCall> xfceWallpaperCalls(const QString &program, const QByteArray &propertyList, const QString &file,
                                   bool tiled)
{
    const QString channel = QStringLiteral("xfce4-desktop");
    const QString suffix = QStringLiteral("/last-image");
    QList<ToolCall> calls;
    for (const QByteArray &line : propertyList.split('\n')) {
        const QString property = QString::fromUtf8(line).trimmed();
        if (!property.startsWith(QLatin1String("/backdrop/")) || !property.endsWith(suffix))
            continue;
        const QString style = property.left(property.size() - suffix.size()) + QStringLiteral("/image-style");
        calls.append({program, {QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-s"), file}});
        calls.append({program,
                      {QStringLiteral("-c"), channel, QStringLiteral("-p"), style, QStringLiteral("-n"), QStringLiteral("-t"),
                       QStringLiteral("int"), QStringLiteral("-s"), tiled ? QStringLiteral("2") : QStringLiteral("1")}});
    }
    return calls;
}

bool setWallpaper(const WallpaperChoice &choice, const QString &file, bool tiled, QString *error)
{
    QList<ToolCall> calls;
    if (choice.setter == WallpaperSetter::Xfce) {
        QByteArray list;
        if (runProgram(choice.program, {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")}, &list)
            != 0) {
            if (error)
                *error = QStringLiteral("xfconf-query -l");
            return false;
        }
        calls = xfceWallpaperCalls(choice.program, list, file, tiled);
    } else {
        calls = wallpaperCalls(choice, file, tiled);
    }
    if (calls.isEmpty()) {
        if (error)
            *error = choice.missing.isEmpty() ? QStringLiteral("no desktop background to set") : choice.missing;
        return false;
    }
    for (const ToolCall &call : calls) {
        if (runProgram(call.program, call.args) != 0 && !call.mayFail) {
            if (error)
                *error = QStringLiteral("%1 %2").arg(QFileInfo(call.program).fileName(), call.args.join(QLatin1Char(' ')));
            return false;
        }
    }
    return true;
}

QString wallpaperFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Velantic/Orvisto/Orvisto_Backgr.bmp"));
}

} // namespace ov::platform
