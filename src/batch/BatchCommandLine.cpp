/*
 * Runs the three batch commands from the command line: folder conversion, thumbnails and a gallery
 * page. Each command parses its switches with parse, answers --help first, turns any bad input
 * into a usage line and status 2, then makes an application object, creates the output folder,
 * runs a BatchRun of jobs through runReported and, where asked, writes a log or the gallery page.
 * The status is 0 when every job succeeded and nothing was cancelled, otherwise 1; failures are
 * reported one line each on stderr.
 */
#include "batch/BatchCommandLine.h"

#include "batch/BatchRun.h"
#include "batch/FolderChecks.h"
#include "batch/IndexPage.h"
#include "batch/LogSettings.h"
#include "batch/PageRuns.h"
#include "batch/TargetTypes.h"
#include "platform/Interrupt.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace ov::batch {

namespace {

// values keeps the last value given for each valued switch, flags the stand-alone switches, files
// the remaining arguments in order, and error the first problem found.
struct Parsed
{
    QHash<QString, QString> values;
    QSet<QString> flags;
    QStringList files;
    QString error;
    bool help = false;
};

// Switches that take a value and switches that stand alone; anything else starting with "-"
// is a usage error, and "--" ends the switches.
Parsed parse(const QStringList &arguments, const QStringList &valued, const QStringList &alone)
{
    Parsed p;
    bool optionsEnded = false;
    // Argument 0 is the program and is skipped.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Only the first "--" ends the switches; from then on every argument, including another
        // "--" or "--help", is a file.
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            // Help does not stop the parse, but the callers test help before error, so help wins
            // over a later mistake.
            p.help = true;
        } else if (!optionsEnded && valued.contains(a)) {
            // A valued switch as the last argument is an error rather than a switch with an empty
            // value.
            if (i + 1 >= arguments.size()) {
                p.error = QStringLiteral("%1 needs a value").arg(a);
                return p;
            }
            // The next argument is taken as it stands, so "--prefix -x" gives the prefix "-x".
            p.values.insert(a, arguments[++i]);
        } else if (!optionsEnded && alone.contains(a)) {
            p.flags.insert(a);
        } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            p.error = QStringLiteral("unknown option %1").arg(a);
            return p;
        } else {
            p.files << a;
        }
    }
    return p;
}

int usage(const char *command, const QString &why)
{
    std::fprintf(stderr, "orvisto32 %s: %s\nTry 'orvisto32 %s --help'.\n", command, why.toLocal8Bit().constData(),
                 command);
    // Status 2 marks a usage error for every command.
    return 2;
}

void failLine(const char *command, const QString &text)
{
    std::fprintf(stderr, "orvisto32 %s: %s\n", command, text.toLocal8Bit().constData());
}

bool parseSize(const QString &text, int *w, int *h, int maxSide)
{
    // One to five digits on each side of x or X: "120x150" passes, "120 x 150" and "0x10" fail,
    // and "2000x10" fails when the limit is 1000.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    *w = m.captured(1).toInt();
    *h = m.captured(2).toInt();
    // The numbers are written out even when out of range; the callers then stop with a usage
    // error.
    return *w >= 1 && *h >= 1 && *w <= maxSide && *h <= maxSide;
}

bool parseNumber(const QString &text, int low, int high, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    // As with parseSize, the value is written even when the test fails.
    return ok && *value >= low && *value <= high;
}

// A folder that must exist for the run: created with its parents when missing.
bool ensureFolder(const char *command, const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists()) {
        failLine(command, QStringLiteral("%1 is not a folder").arg(folder));
        return false;
    }
    // Creates the folder together with any missing parents.
    if (!QDir().mkpath(folder)) {
        failLine(command, QStringLiteral("cannot create the folder %1").arg(folder));
        return false;
    }
    return true;
}

// Runs the jobs with Ctrl+C as cancel, progress on a terminal and one line per failure.
void runReported(const char *command, BatchRun &run, bool overwrite)
{
    // Without --overwrite an existing target is skipped, and the help text counts that file as
    // failed.
    run.setExistingTargets(overwrite ? ExistingTargets::Replace : ExistingTargets::Skip);
    run.setCancelFlag(&platform::catchInterrupt());
    // Without a window to keep live, every core may work; the windows run two files at a time.
    run.setWorkers(std::max(2, QThread::idealThreadCount()));
    const bool bar = platform::stderrIsTerminal();
    const int total = int(run.jobs().size());
    int done = 0;
    // Called once per finished job: the progress line is cleared before a failure line so the two
    // never share a line, then rewritten with the count, e.g. "3/10".
    run.run([&](int index) {
        ++done;
        const JobOutcome &o = run.outcomes()[std::size_t(index)];
        if (bar)
            std::fprintf(stderr, "\r\033[K");
        if (!o.ok())
            failLine(command, o.error);
        if (bar) {
            std::fprintf(stderr, "%d/%d", done, total);
            std::fflush(stderr);
        }
    });
    // Clears the last progress line so the shell prompt starts on a clean line.
    if (bar)
        std::fprintf(stderr, "\r\033[K");
    if (run.cancelled())
        failLine(command, QStringLiteral("interrupted: the files under way were finished, no new one was started"));
}

bool saveLog(const char *command, const ConversionLog &log, const QString &folder, LogPage page)
{
    QString error;
    // The log's file name comes from the page kind, so each command writes its own log name into
    // the folder.
    if (!log.save(folder, logNames(page).fileName, &error)) {
        failLine(command, QStringLiteral("Log-Datei konnte nicht erzeugt werden! (%1)").arg(error));
        return false;
    }
    return true;
}

// Metafiles are played with text, which needs the font system of a GUI application; it runs
// on the offscreen platform so no display is touched.
std::unique_ptr<QCoreApplication> makeApplication(bool needsFonts)
{
    // Static because the application object keeps using argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "orvisto32";
    static char *argv[] = {name, nullptr};
    // Installed on every call; only critical and fatal messages reach stderr, all others are
    // dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    });
    // With an application already running none is made and the caller's pointer stays null.
    if (QCoreApplication::instance())
        return nullptr;
    if (needsFonts) {
        // Set before the application is built, since the platform is chosen at construction.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

bool isMetafileType(const QString &type)
{
    const QString t = type.toLower();
    return t == QLatin1String("wmf") || t == QLatin1String("emf");
}

QString typeOf(QString text)
{
    // ".jpeg" becomes "JPG" and " tiff " becomes "TIF"; the result is upper case and is given only
    // when pageTypes lists its lower-case form, otherwise empty.
    text = text.trimmed().toUpper();
    if (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    if (text == QLatin1String("JPEG"))
        text = QStringLiteral("JPG");
    if (text == QLatin1String("TIFF"))
        text = QStringLiteral("TIF");
    return pageTypes().contains(text.toLower()) ? text : QString();
}

} // namespace

QString BatchCommandHelp()
{
    return QStringLiteral(
        "usage: orvisto32 --convert-folder DIR --from TYPE --to TYPE --out DIR [--log DIR] [--overwrite]\n"
        "       orvisto32 --thumbnails --out DIR [--size WxH] [--fill RRGGBB] [--prefix TEXT] [--log DIR]\n"
        "                 [--overwrite] FILE...\n"
        "       orvisto32 --gallery --out DIR [--title TEXT] [--columns N] [--border N] [--spacing N]\n"
        "                 [--size WxH] [--name NAME] [--absolute] [--overwrite] FILE...\n"
        "--convert-folder converts every file of type TYPE in DIR (any letter case) into --out;\n"
        "  TYPE is bmp, jpg, gif, wmf, emf, ico, ovg, png or tif; --log writes OV_Dir_Konvert.log there.\n"
        "--thumbnails makes a thumbnail of every JPEG and bitmap FILE in a WxH box (default 120x150)\n"
        "  on the fill colour (default FFFFFF), named PREFIX + the file's name; --log writes\n"
        "  OV_Thumb_Konvert.log.\n"
        "--gallery copies the JPEG and bitmap FILEs into --out with a thumbnail each (default box\n"
        "  100x100) and writes the page NAME.htm (default OV_Default) from Templates/TheIndexFile.htm;\n"
        "  defaults: 1 column, border 0, spacing 0; --absolute links with file:// URLs.\n"
        "Missing output and log folders are created. Existing files are kept (and count as failed)\n"
        "unless --overwrite is given; a source is never written to. Ctrl+C finishes the files under\n"
        "way and stops. Exit status: 0 all done, 1 some failed (one line each on stderr), 2 usage error.\n");
}

int RunConvertFolderCommand(const QStringList &arguments)
{
    const char *cmd = "--convert-folder";
    Parsed p = parse(arguments, {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--out"),
                                 QStringLiteral("--log")},
                     {QStringLiteral("--overwrite")});
    if (p.help) {
        std::fputs(qPrintable(BatchCommandHelp()), stdout);
        return 0;
    }
    if (!p.error.isEmpty())
        return usage(cmd, p.error);
    // Exactly one positional argument, the source folder.
    if (p.files.size() != 1)
        return usage(cmd, QStringLiteral("give one source folder"));
    FolderInputs in;
    in.sourceFolder = p.files.first();
    in.targetFolder = p.values.value(QStringLiteral("--out"));
    in.sourceType = typeOf(p.values.value(QStringLiteral("--from")));
    in.targetType = typeOf(p.values.value(QStringLiteral("--to")));
    // A type is reported unknown only when its switch was given; a missing switch is left to the
    // folder check, which answers with its own message.
    if (p.values.contains(QStringLiteral("--from")) && in.sourceType.isEmpty())
        return usage(cmd, QStringLiteral("unknown type %1").arg(p.values.value(QStringLiteral("--from"))));
    if (p.values.contains(QStringLiteral("--to")) && in.targetType.isEmpty())
        return usage(cmd, QStringLiteral("unknown type %1").arg(p.values.value(QStringLiteral("--to"))));
    const FolderProblem problem = firstFolderProblem(CheckFolderInputs(in));
    switch (problem.flag) {
    // Flags 0 and 8 go on to the run.
    case 0:
    case 8:
        break;
    case 1:
        return usage(cmd, QStringLiteral("give the source folder"));
    case 2:
        return usage(cmd, QStringLiteral("--out DIR is required"));
    case 3:
        return usage(cmd, QStringLiteral("--from TYPE is required"));
    case 4:
        return usage(cmd, QStringLiteral("--to TYPE is required"));
    case 5:
        return usage(cmd, QStringLiteral("the source type and the target type are the same"));
    case 6:
        // A missing source folder is a failure with status 1, not a usage error.
        failLine(cmd, QStringLiteral("the source folder %1 does not exist").arg(in.sourceFolder));
        return 1;
    case 7:
        return usage(cmd, QStringLiteral("%1 files cannot be converted to %2").arg(in.sourceType, in.targetType));
    }
    // The application lives until the function returns; fonts are needed when either side is a
    // metafile type.
    auto app = makeApplication(isMetafileType(in.sourceType) || isMetafileType(in.targetType));
    // The output folder is created only after every input has passed its checks.
    if (!ensureFolder(cmd, in.targetFolder))
        return 1;
    const QString logFolder = p.values.value(QStringLiteral("--log"));
    const QStringList found = folderMatches(in.sourceFolder, in.sourceType);
    if (found.isEmpty()) {
        failLine(cmd, QStringLiteral("no %1 file in %2").arg(in.sourceType.toLower(), in.sourceFolder));
        return 1;
    }
    // Jobs are built from the matching files found above, one per source file.
    BatchRun run(folderJobs(in.sourceFolder, found, in.targetFolder, in.sourceType, in.targetType));
    runReported(cmd, run, p.flags.contains(QStringLiteral("--overwrite")));
    bool ok = run.failures() == 0 && !run.cancelled();
    if (!logFolder.isEmpty())
        ok = saveLog(cmd, folderLog(in.sourceType, in.targetType, found, run.outcomes()), logFolder, LogPage::Folder) && ok;
    return ok ? 0 : 1;
}

int RunThumbnailsCommand(const QStringList &arguments)
{
    const char *cmd = "--thumbnails";
    Parsed p = parse(arguments, {QStringLiteral("--out"), QStringLiteral("--size"), QStringLiteral("--fill"),
                                 QStringLiteral("--prefix"), QStringLiteral("--log")},
                     {QStringLiteral("--overwrite")});
    if (p.help) {
        std::fputs(qPrintable(BatchCommandHelp()), stdout);
        return 0;
    }
    if (!p.error.isEmpty())
        return usage(cmd, p.error);
    const QString out = p.values.value(QStringLiteral("--out"));
    if (out.isEmpty())
        return usage(cmd, QStringLiteral("--out DIR is required"));
    if (p.files.isEmpty())
        return usage(cmd, QStringLiteral("no files given"));
    // Default box 120 by 150, changed only by a valid --size of at most 1000 per side.
    int w = 120, h = 150;
    if (p.values.contains(QStringLiteral("--size")) && !parseSize(p.values.value(QStringLiteral("--size")), &w, &h, 1000))
        return usage(cmd, QStringLiteral("--size takes WxH, each side 1 to 1000"));
    QRgb fill = 0xffffffff;
    if (p.values.contains(QStringLiteral("--fill"))) {
        // Six hex digits with an optional leading "#".
        static const QRegularExpression hex(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
        QString f = p.values.value(QStringLiteral("--fill"));
        if (!hex.match(f).hasMatch())
            return usage(cmd, QStringLiteral("--fill takes a colour as RRGGBB"));
        if (f.startsWith(QLatin1Char('#')))
            f.remove(0, 1);
        // The alpha is forced opaque, so "#336699" becomes 0xff336699.
        fill = 0xff000000u | f.toUInt(nullptr, 16);
    }
    const QString prefix = p.values.value(QStringLiteral("--prefix"));
    // The prefix becomes part of each output file name, so it may not lead into another folder.
    if (prefix.contains(QLatin1Char('/')))
        return usage(cmd, QStringLiteral("the prefix cannot hold a \"/\""));
    auto app = makeApplication(false);
    if (!ensureFolder(cmd, out))
        return 1;
    BatchRun run(thumbnailJobs(p.files, out, prefix, w, h, fill));
    runReported(cmd, run, p.flags.contains(QStringLiteral("--overwrite")));
    bool ok = run.failures() == 0 && !run.cancelled();
    const QString logFolder = p.values.value(QStringLiteral("--log"));
    if (!logFolder.isEmpty())
        ok = saveLog(cmd, thumbnailLog(p.files, run.jobs(), run.outcomes()), logFolder, LogPage::Thumbnails) && ok;
    return ok ? 0 : 1;
}

int RunGalleryCommand(const QStringList &arguments)
{
    const char *cmd = "--gallery";
    Parsed p = parse(arguments, {QStringLiteral("--out"), QStringLiteral("--title"), QStringLiteral("--columns"),
                                 QStringLiteral("--border"), QStringLiteral("--spacing"), QStringLiteral("--size"),
                                 QStringLiteral("--name")},
                     {QStringLiteral("--overwrite"), QStringLiteral("--absolute")});
    if (p.help) {
        std::fputs(qPrintable(BatchCommandHelp()), stdout);
        return 0;
    }
    if (!p.error.isEmpty())
        return usage(cmd, p.error);
    const QString out = p.values.value(QStringLiteral("--out"));
    if (out.isEmpty())
        return usage(cmd, QStringLiteral("--out DIR is required"));
    if (p.files.isEmpty())
        return usage(cmd, QStringLiteral("no files given"));
    IndexPageSettings settings;
    settings.title = p.values.value(QStringLiteral("--title"));
    settings.absoluteLinks = p.flags.contains(QStringLiteral("--absolute"));
    if (p.values.contains(QStringLiteral("--columns"))
        && !parseNumber(p.values.value(QStringLiteral("--columns")), 1, 1000, &settings.columns))
        return usage(cmd, QStringLiteral("--columns takes a number from 1 to 1000"));
    if (p.values.contains(QStringLiteral("--border"))
        && !parseNumber(p.values.value(QStringLiteral("--border")), 0, 20, &settings.border))
        return usage(cmd, QStringLiteral("--border takes a number from 0 to 20"));
    if (p.values.contains(QStringLiteral("--spacing"))
        && !parseNumber(p.values.value(QStringLiteral("--spacing")), 0, 60, &settings.spacing))
        return usage(cmd, QStringLiteral("--spacing takes a number from 0 to 60"));
    // Default box 100 by 100, and --size may give at most 500 per side here.
    int w = 100, h = 100;
    if (p.values.contains(QStringLiteral("--size")) && !parseSize(p.values.value(QStringLiteral("--size")), &w, &h, 500))
        return usage(cmd, QStringLiteral("--size takes WxH, each side 1 to 500"));
    const QString name = p.values.value(QStringLiteral("--name"));
    // The page name becomes a file name inside the output folder and may not hold a folder part.
    if (name.contains(QLatin1Char('/')))
        return usage(cmd, QStringLiteral("the page name cannot hold a \"/\""));
    auto app = makeApplication(false);
    QString templateText, error;
    // The template is read before the output folder is created, so a missing template leaves no
    // folder behind.
    if (!ReadIndexTemplate(platform::programFile(QStringLiteral("Templates/TheIndexFile.htm")), &templateText, &error)) {
        failLine(cmd, error);
        return 1;
    }
    if (!ensureFolder(cmd, out))
        return 1;
    settings.galleryFolder = QFileInfo(out).absoluteFilePath();
    const bool overwrite = p.flags.contains(QStringLiteral("--overwrite"));
    const QString pageFile = QDir(out).filePath(galleryPageName(name));
    // An existing page without --overwrite stops the command before any file is copied.
    if (!overwrite && QFileInfo::exists(pageFile)) {
        failLine(cmd, QStringLiteral("%1 exists already").arg(pageFile));
        return 1;
    }
    BatchRun run(galleryJobs(p.files, out, w, h));
    runReported(cmd, run, overwrite);
    bool ok = run.failures() == 0 && !run.cancelled();
    // The page is written even after failed jobs or a cancel, listing only the names
    // galleryDoneNames takes from the outcomes; a failed write turns the status to 1.
    if (!writeGalleryPage(templateText, galleryDoneNames(p.files, run.outcomes()), settings, pageFile, overwrite, &error)) {
        failLine(cmd, error);
        ok = false;
    }
    return ok ? 0 : 1;
}

} // namespace ov::batch
