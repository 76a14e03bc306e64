/*
 * Runs the three command-line tools without the main window: extracting pictures from executables,
 * printing file information and saving an extension's desktop icon. Each Run function receives the
 * arguments starting at its own switch, parses the rest with parseSwitches and validates
 * everything before it touches files. Each returns 0 on success, 1 when the work fails, or 2 with
 * the help text for bad usage. Messages go to stderr prefixed with the program and command name;
 * only the help and the file information go to stdout.
 */
#include "tools/ExeToolsCommandLine.h"

#include "platform/DesktopIcons.h"
#include "tools/ExeResources.h"
#include "tools/ExtensionIcon.h"
#include "tools/FileFacts.h"
#include "tools/FileInfo.h"
#include "tools/ResourceFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMetaProperty>

#include <cstdio>

namespace ov::tools {

namespace {

int usage(const char *command, const QString &why)
{
    std::fprintf(stderr, "orvisto32 %s: %s\n%s", command, qPrintable(why), qPrintable(ExeToolsCommandHelp()));
    // Exit code 2 marks a usage error, distinct from the 1 that failure() returns.
    return 2;
}

int failure(const char *command, const QString &why)
{
    std::fprintf(stderr, "orvisto32 %s: %s\n", command, qPrintable(why));
    return 1;
}

// Switches with a value, flags and the rest, after the command's own switch.
struct Parsed
{
    QHash<QString, QString> values;
    bool overwrite = false;
    QStringList rest;
    QString error;
};

// Scans from index from. A "--" ends option parsing, so later words such as "-x" go to rest, and a
// lone "-" is kept as a word. A valued switch takes the next argument whatever it looks like, and
// a repeated one keeps its last value. The first error stops the scan.
Parsed parseSwitches(const QStringList &arguments, int from, const QStringList &valued)
{
    Parsed p;
    bool ended = false;
    for (int i = from; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!ended && a == QLatin1String("--")) {
            ended = true;
        } else if (!ended && a == QLatin1String("--overwrite")) {
            p.overwrite = true;
        } else if (!ended && valued.contains(a)) {
            if (i + 1 >= arguments.size()) {
                p.error = QStringLiteral("%1 needs a value").arg(a);
                return p;
            }
            p.values.insert(a, arguments[++i]);
        } else if (!ended && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            p.error = QStringLiteral("unknown option %1").arg(a);
            return p;
        } else {
            p.rest << a;
        }
    }
    return p;
}

} // namespace

QString ExeToolsCommandHelp()
{
    return QStringLiteral(
        "usage: orvisto32 --extract icons|bitmaps|cursors --out DIR [--name NAME] [--overwrite] FILE\n"
        "       orvisto32 --file-info FILE\n"
        "       orvisto32 --ext-icon EXT [--size 16|32] [--overwrite] --out FILE\n"
        "--extract writes the icons, bitmaps or cursors of a Windows program or library (PE or NE)\n"
        "as DIR/NAME0.ico, NAME1.ico ... (.bmp, .cur) in their stored order; NAME defaults to FILE's\n"
        "base name. --file-info prints the version block and the file's facts as Property=value\n"
        "lines. --ext-icon writes the desktop's icon for files with extension EXT as .ico, .png or\n"
        ".bmp by FILE's extension (32 pixels unless --size 16). Existing files are kept unless\n"
        "--overwrite is given.\n");
}

int RunExtractCommand(const QStringList &arguments)
{
    // Help is checked before the kind, so "--extract --help" prints the text and exits 0.
    if (arguments.size() >= 2 && (arguments[1] == QLatin1String("--help") || arguments[1] == QLatin1String("-h"))) {
        std::fputs(qPrintable(ExeToolsCommandHelp()), stdout);
        return 0;
    }
    if (arguments.size() < 2)
        return usage("--extract", QStringLiteral("name the kind: icons, bitmaps or cursors"));
    const QString kindName = arguments[1];
    ExtractKind kind;
    if (kindName == QLatin1String("icons"))
        kind = ExtractKind::Icons;
    else if (kindName == QLatin1String("bitmaps"))
        kind = ExtractKind::Bitmaps;
    else if (kindName == QLatin1String("cursors"))
        kind = ExtractKind::Cursors;
    else
        return usage("--extract", QStringLiteral("unknown kind %1 (icons, bitmaps or cursors)").arg(kindName));
    // Parsing starts at index 2, after the command switch and the kind.
    const Parsed p = parseSwitches(arguments, 2, {QStringLiteral("--out"), QStringLiteral("--name")});
    if (!p.error.isEmpty())
        return usage("--extract", p.error);
    if (p.rest.size() != 1)
        return usage("--extract", QStringLiteral("name one executable file"));
    const QString out = p.values.value(QStringLiteral("--out"));
    if (out.isEmpty())
        return usage("--extract", QStringLiteral("--out DIR is needed"));
    const QString file = p.rest.first();
    // Without --name, "C:/x/app.setup.exe" gives "app.setup", everything before the last dot.
    const QString name = p.values.value(QStringLiteral("--name"), QFileInfo(file).completeBaseName());
    if (!batchNameUsable(name))
        return usage("--extract", QStringLiteral("the name \"%1\" cannot name a file").arg(name));
    ExeResources resources;
    QString error;
    if (!resources.open(file, &error))
        return failure("--extract", error);
    // Nothing is written when the file holds no item of the requested kind.
    if (extractItems(resources, kind).isEmpty())
        return failure("--extract", QStringLiteral("%1 holds no %2").arg(file, kindName));
    const BatchResult result = extractAll(resources, kind, out, name, p.overwrite);
    for (const QString &e : result.existing)
        std::fprintf(stderr, "orvisto32 --extract: %s exists (kept; --overwrite replaces it)\n", qPrintable(e));
    for (const QString &f : result.failures)
        std::fprintf(stderr, "orvisto32 --extract: %s\n", qPrintable(f));
    // Any existing file that was kept makes the run return 1, even when every other file was
    // written.
    return result.failures.isEmpty() && result.existing.isEmpty() ? 0 : 1;
}

int RunFileInfoCommand(const QStringList &arguments)
{
    const Parsed p = parseSwitches(arguments, 1, {});
    if (!p.error.isEmpty())
        return usage("--file-info", p.error);
    if (p.rest.size() != 1)
        return usage("--file-info", QStringLiteral("name one file"));
    // The path is made absolute and cleaned before the facts are read and the info object is given
    // the name.
    const QString file = QDir::cleanPath(QDir::current().absoluteFilePath(p.rest.first()));
    const FileFacts facts = readFileFacts(file);
    if (!facts.found)
        return failure("--file-info", QStringLiteral("%1: no such file").arg(p.rest.first()));
    TFileInfo info;
    info.setFileName(file);
    const QMetaObject *meta = info.metaObject();
    // Starting at propertyOffset lists only TFileInfo's own properties, skipping those of its base
    // classes, each on a Name=value line.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(&info);
        // Booleans print as 1 or 0 rather than true or false.
        const QString text = value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? 1 : 0) : value.toString();
        std::printf("%s=%s\n", property.name(), qPrintable(text));
    }
    std::printf("Size=%lld\n", static_cast<long long>(facts.size));
    std::printf("Modified=%s\n", qPrintable(facts.modified.toString(Qt::ISODate)));
    std::printf("Permissions=%s\n", qPrintable(facts.permissions));
    std::printf("MimeType=%s\n", qPrintable(facts.mimeType));
    return 0;
}

int RunExtIconCommand(int argc, char **argv, const QStringList &arguments)
{
    const Parsed p = parseSwitches(arguments, 1, {QStringLiteral("--out"), QStringLiteral("--size")});
    if (!p.error.isEmpty())
        return usage("--ext-icon", p.error);
    if (p.rest.size() != 1)
        return usage("--ext-icon", QStringLiteral("name one extension"));
    QString ext = p.rest.first();
    // Leading dots are stripped, so ".txt" and "..txt" both give "txt".
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty() || ext.contains(QLatin1Char('/')))
        return usage("--ext-icon", QStringLiteral("\"%1\" is not an extension").arg(p.rest.first()));
    const QString sizeText = p.values.value(QStringLiteral("--size"), QStringLiteral("32"));
    if (sizeText != QLatin1String("16") && sizeText != QLatin1String("32"))
        return usage("--ext-icon", QStringLiteral("--size is 16 or 32"));
    const QString out = p.values.value(QStringLiteral("--out"));
    if (out.isEmpty())
        return usage("--ext-icon", QStringLiteral("--out FILE is needed"));
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("ico") && suffix != QLatin1String("png") && suffix != QLatin1String("bmp"))
        return usage("--ext-icon", QStringLiteral("FILE ends in .ico, .png or .bmp"));
    // This check, like all those above, runs before the GUI application exists, so a refusal needs
    // no display.
    if (!p.overwrite && QFileInfo::exists(out))
        return failure("--ext-icon", QStringLiteral("%1 exists (kept; --overwrite replaces it)").arg(out));
    // Icons are drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is built only after the platform variable is set, since the platform is
    // chosen when the application is constructed.
    QGuiApplication app(argc, argv);
    // The flag asks for the 16-pixel icon only when --size 16 was given; otherwise 32 pixels are
    // used.
    const QImage icon = platform::ShellFileIcon(ext, sizeText == QLatin1String("16"));
    QString error;
    if (!saveIconPicture(icon, out, &error))
        return failure("--ext-icon", error);
    return 0;
}

} // namespace ov::tools
