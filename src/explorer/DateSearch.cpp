#include "explorer/DateSearch.h"

#include "explorer/GraphicExtensions.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace ov::explorer {

namespace {

QStringList checkedExtensions(const TFindOptions &o)
{
    QStringList ext;
    const std::pair<bool, const char *> types[] = {{o.Bmp, ".bmp"}, {o.Jpg, ".jpg"}, {o.Gif, ".gif"}, {o.Wmf, ".wmf"},
                                                   {o.Emf, ".emf"}, {o.Ico, ".ico"}, {o.Ovg, ".ovg"}, {o.Png, ".png"}};
    for (const auto &[on, e] : types)
        if (on)
            ext << QLatin1String(e);
    return ext;
}

} // namespace

QStringList findByDate(const TFindOptions &options)
{
    QStringList found;
    const QStringList wanted = checkedExtensions(options);
    if (wanted.isEmpty())
        return found;
    for (QString folder : options.Folders) {
        if (folder.isEmpty())
            continue;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        QStringList names;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            // The name first: most entries end here, before anything asks the file system.
            if (!wanted.contains(extensionOf(name)))
                continue;
            if (options.CheckDate && it.fileInfo().lastModified().toLocalTime().date() != options.Date)
                continue;
            names << name;
        }
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            const int c = QString::compare(a, b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        for (const QString &name : names)
            found << folder + name;
    }
    return found;
}

} // namespace ov::explorer
