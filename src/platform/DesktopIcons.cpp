#include "platform/DesktopIcons.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>

namespace ov::platform {

QString ensureIconTheme()
{
    const QString theme = QIcon::themeName();
    if (!theme.isEmpty() && theme != QLatin1String("hicolor"))
        return theme;
    // Without a desktop Qt searches only its own resources: add the XDG icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &f : folders) {
        const QString icons = QDir(f).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QDir(icons).exists())
            paths << icons;
    }
    const QString home = QDir::home().filePath(QStringLiteral(".icons"));
    if (!paths.contains(home) && QDir(home).exists())
        paths.prepend(home);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    return QIcon::themeName();
}

QStringList shellIconNames(const QString &extension)
{
    // A bare ".txt" has no extension to the MIME globs: name a file.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    QStringList names;
    if (type.isValid()) {
        names << type.iconName();
        if (!names.contains(type.genericIconName()))
            names << type.genericIconName();
    }
    if (!names.contains(QStringLiteral("application-x-generic")))
        names << QStringLiteral("application-x-generic");
    return names;
}

QImage ShellFileIcon(const QString &extension, bool small)
{
    const int side = small ? 16 : 32;
    ensureIconTheme();
    QImage image;
    for (const QString &name : shellIconNames(extension)) {
        const QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull())
            continue;
        image = icon.pixmap(QSize(side, side), 1.0).toImage();
        if (!image.isNull())
            break;
    }
    if (image.isNull())
        image = QImage(programFile(QStringLiteral("Templates/unknown-file.png")));
    if (image.isNull()) {
        image = QImage(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1.0);
    if (image.size() != QSize(side, side)) {
        // A theme without this size: centre the nearest one, scaled to fit.
        const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage canvas(side, side, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
        p.end();
        image = canvas;
    }
    return image;
}

} // namespace ov::platform
