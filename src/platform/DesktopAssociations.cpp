#include "DesktopAssociations.h"

#include "AtomicFile.h"
#include "DesktopEntryText.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace ov::platform {

namespace {

const QString kIcon = QStringLiteral("orvisto32");
const QString kAdded = QStringLiteral("Added Associations");
const QString kDefaults = QStringLiteral("Default Applications");
const QString kOwnExtension = QStringLiteral(".ovg");
constexpr qint64 kMaxMimeAppsBytes = 4 << 20;

QString dataHome()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    return data.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : data;
}

QString configHome()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    return config.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : config;
}

QString ownMimePackage()
{
    return DesktopAssociations::mimeFolder() + QStringLiteral("/packages/orvisto32-ovg.xml");
}

QByteArray ownMimePackageText()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"image/x-orvisto-ovg\">\n"
        "    <comment>Orvisto bitmap</comment>\n"
        "    <comment xml:lang=\"de\">Orvisto-Bitmap</comment>\n"
        "    <sub-class-of type=\"image/bmp\"/>\n"
        "    <icon name=\"orvisto32\"/>\n"
        "    <glob pattern=\"*.ovg\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

QByteArray viewEntryText(const AssociationPlan &plan, const QStringList &mimeTypes)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + desktopEntryValue(plan.programName) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + execLine(plan.programPath, QStringLiteral("%f")) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + kIcon + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\nNoDisplay=true\n");
    text += QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QStringLiteral(";\n");
    return text.toUtf8();
}

QByteArray launcherEntryText(const AssociationPlan::Launcher &launcher)
{
    const QString name =
        launcher.name.trimmed().isEmpty() ? QFileInfo(launcher.programPath).fileName() : launcher.name;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + desktopEntryValue(name) + QLatin1Char('\n');
    if (!launcher.comment.isEmpty())
        text += QStringLiteral("Comment=") + desktopEntryValue(launcher.comment) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + execLine(launcher.programPath) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + kIcon + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\nCategories=Graphics;Utility;\n");
    if (!launcher.visible)
        text += QStringLiteral("NoDisplay=true\n");
    text += QStringLiteral("Actions=use;\n\n[Desktop Action use]\nName=Orvisto verwenden\n");
    text += QStringLiteral("Exec=") + execLine(launcher.programPath, QStringLiteral("--use")) + QLatin1Char('\n');
    return text.toUtf8();
}

// Writes the file when its content differs; false with a message on failure.
bool writeIfChanged(const QString &path, const QByteArray &text, bool *changed, QString *error)
{
    QByteArray old;
    QString ignored;
    if (QFileInfo(path).isFile() && readRegularFile(path, text.size() + 1, &old, &ignored) && old == text)
        return true;
    *changed = true;
    return writeFileAtomically(path, text, error);
}

bool removeIfPresent(const QString &path, bool *changed, QString *error)
{
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return true;
    *changed = true;
    if (QFile::remove(path))
        return true;
    *error = QStringLiteral("%1 cannot be removed").arg(path);
    return false;
}

// The desktop's caches, refreshed by their tools when installed; a missing tool is no fault.
void runTool(const QString &tool, const QStringList &args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (p.waitForStarted(5000) && !p.waitForFinished(30000))
        p.kill();
}

} // namespace

QString DesktopAssociations::viewEntryName()
{
    return QStringLiteral("orvisto32-view.desktop");
}

QString DesktopAssociations::launcherEntryName()
{
    return QStringLiteral("orvisto32-launcher.desktop");
}

QString DesktopAssociations::ownMimeType()
{
    return QStringLiteral("image/x-orvisto-ovg");
}

QString DesktopAssociations::applicationsFolder()
{
    return dataHome() + QStringLiteral("/applications");
}

QString DesktopAssociations::mimeAppsFile()
{
    return configHome() + QStringLiteral("/mimeapps.list");
}

QString DesktopAssociations::mimeFolder()
{
    return dataHome() + QStringLiteral("/mime");
}

QString DesktopAssociations::mimeTypeOfExtension(const QString &extension)
{
    if (extension.compare(kOwnExtension, Qt::CaseInsensitive) == 0)
        return ownMimeType();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + extension, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault())
        return type.name();
    // A database without the type: the names shared-mime-info gives them.
    static const QHash<QString, QString> known = {
        {QStringLiteral(".bmp"), QStringLiteral("image/bmp")},  {QStringLiteral(".jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral(".gif"), QStringLiteral("image/gif")},  {QStringLiteral(".wmf"), QStringLiteral("image/wmf")},
        {QStringLiteral(".emf"), QStringLiteral("image/emf")},
        {QStringLiteral(".ico"), QStringLiteral("image/vnd.microsoft.icon")},
        {QStringLiteral(".png"), QStringLiteral("image/png")},
    };
    return known.value(extension.toLower());
}

bool DesktopAssociations::apply(const AssociationPlan &plan, QString *error)
{
    QString firstError;
    auto keep = [&](bool ok, const QString &message) {
        if (!ok && firstError.isEmpty())
            firstError = message;
    };
    const QString view = viewEntryName();
    QStringList ourTypes;
    QStringList otherTypes;
    bool ownTypeOurs = false;
    for (const AssociationPlan::Type &t : plan.types) {
        const QString mime = mimeTypeOfExtension(t.extension);
        if (mime.isEmpty())
            continue;
        if (t.ours && !ourTypes.contains(mime))
            ourTypes << mime;
        else if (!t.ours)
            otherTypes << mime;
        if (t.ours && mime == ownMimeType())
            ownTypeOurs = true;
    }

    // Our own picture type exists before anything names it.
    if (ownTypeOurs) {
        bool changed = false;
        QString e;
        keep(writeIfChanged(ownMimePackage(), ownMimePackageText(), &changed, &e), e);
        if (changed)
            runTool(QStringLiteral("update-mime-database"), {mimeFolder()});
    }

    bool applicationsChanged = false;
    const QString apps = applicationsFolder();
    {
        QString e;
        if (!ourTypes.isEmpty())
            keep(writeIfChanged(apps + QLatin1Char('/') + view, viewEntryText(plan, ourTypes), &applicationsChanged, &e), e);
        else
            keep(removeIfPresent(apps + QLatin1Char('/') + view, &applicationsChanged, &e), e);
    }
    {
        QString e;
        const QString path = apps + QLatin1Char('/') + launcherEntryName();
        if (plan.launcher)
            keep(writeIfChanged(path, launcherEntryText(*plan.launcher), &applicationsChanged, &e), e);
        else
            keep(removeIfPresent(path, &applicationsChanged, &e), e);
    }

    // mimeapps.list: only our entry in the lines of the managed types changes.
    {
        const QString path = mimeAppsFile();
        QByteArray old;
        QString e;
        bool readable = true;
        if (QFileInfo::exists(path)) {
            readable = readRegularFile(path, kMaxMimeAppsBytes, &old, &e);
            keep(readable, e);
        }
        if (readable) {
            MimeAppsList list(old);
            for (const QString &mime : ourTypes) {
                QStringList added = list.entries(kAdded, mime);
                if (!added.contains(view))
                    list.setEntries(kAdded, mime, added << view);
            }
            for (const QString &mime : otherTypes) {
                QStringList added = list.entries(kAdded, mime);
                if (added.removeAll(view) > 0)
                    list.setEntries(kAdded, mime, added);
            }
            // The one default we set: our own type while nothing opens it by default.
            QStringList defaults = list.entries(kDefaults, ownMimeType());
            if (ownTypeOurs && defaults.isEmpty())
                list.setEntries(kDefaults, ownMimeType(), {view});
            else if (!ownTypeOurs && defaults.removeAll(view) > 0)
                list.setEntries(kDefaults, ownMimeType(), defaults);
            const QByteArray text = list.text();
            if (text.isEmpty() && !old.isEmpty()) // only our lines were in it
                keep(QFile::remove(path), QStringLiteral("%1 cannot be removed").arg(path));
            else if (text != old)
                keep(writeFileAtomically(path, text, &e), e);
        }
    }

    if (applicationsChanged && QFileInfo(apps).isDir())
        runTool(QStringLiteral("update-desktop-database"), {apps});

    if (!firstError.isEmpty() && error)
        *error = firstError;
    return firstError.isEmpty();
}

} // namespace ov::platform
