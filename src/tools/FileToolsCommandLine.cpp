/*
 * Parses the command lines of the four file tools and turns their results into output and exit
 * codes. Each Run function walks the arguments after the switch itself and treats "--" as the end
 * of options. Wrong input goes through usage, which prints the reason and the full help on stderr
 * and yields 2. Split and join share takeCommon for --out, --overwrite and their valued switches,
 * then default the output folder to the input's folder before calling splitFile or joinPieces.
 * Find streams each search record to stdout or stderr as it arrives, and compare maps its
 * three-way result to exit codes 0, 1 and 2.
 */
#include "tools/FileToolsCommandLine.h"

#include "tools/FileSplit.h"
#include "tools/TextSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cstdio>

namespace ov::tools {

namespace {

// Prints "orvisto32 COMMAND: WHY" and then the whole help text to stderr; every caller passes the
// returned 2 on as the exit code for bad usage.
int usage(const char *command, const QString &why)
{
    std::fprintf(stderr, "orvisto32 %s: %s\n%s", command, qPrintable(why), qPrintable(FileToolsCommandHelp()));
    return 2;
}

// The switches shared by split and join; the rest stays in *rest.
struct Common
{
    QString out;
    bool overwrite = false;
    QStringList rest;
    QString error;
};

// Starts at index 1 because index 0 is the command switch. --out and each switch in valued take
// the next argument, so "--ext ''" gives a value that is empty but present, and a repeated switch
// keeps its last value. After "--" every argument goes to rest, dashes included; a lone "-" is
// positional anyway. Returns false with c->error set when a value is missing or an option is
// unknown.
bool takeCommon(const QStringList &arguments, const QStringList &valued, Common *c, QHash<QString, QString> *values)
{
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && a == QLatin1String("--overwrite")) {
            c->overwrite = true;
        } else if (!optionsEnded && (a == QLatin1String("--out") || valued.contains(a))) {
            // A valued switch as the last argument has nothing to take.
            if (i + 1 >= arguments.size()) {
                c->error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            if (a == QLatin1String("--out"))
                c->out = arguments[++i];
            else
                values->insert(a, arguments[++i]);
        } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            c->error = QStringLiteral("unknown option %1").arg(a);
            return false;
        } else {
            c->rest << a;
        }
    }
    return true;
}

// Prints one stderr line per warning, prefixed with the program and command names like the error
// lines.
void printWarnings(const char *command, const QStringList &warnings)
{
    for (const QString &w : warnings)
        std::fprintf(stderr, "orvisto32 %s: warning: %s\n", command, qPrintable(w));
}

} // namespace

// The one help text for all four commands: usage appends it after every error, and --help prints
// it to stdout.
QString FileToolsCommandHelp()
{
    return QStringLiteral(
        "usage: orvisto32 --find TEXT [--case] [--recurse] PLACE\n"
        "       orvisto32 --compare FILE1 FILE2\n"
        "       orvisto32 --split BYTES [--out DIR] [--overwrite] FILE\n"
        "       orvisto32 --join --ext EXT [--out DIR] [--overwrite] PIECE\n"
        "--split writes FILE's pieces NAME.001, NAME.002 ... of BYTES bytes each; the last piece is\n"
        "shorter (empty when the size divides evenly). --join puts the set of PIECE together again,\n"
        "from .001 on, as NAME.EXT (NAME without a dot when EXT is empty). DIR defaults to the\n"
        "folder of FILE or PIECE. Existing files are kept unless --overwrite is given.\n"
        "--find lists every hit of TEXT in PLACE (a folder or one file) as \"PATH = Zeile N\"; without\n"
        "--case ASCII letters match either case; --recurse searches subfolders too.\n");
}

// --help or -h before "--" prints the help and exits 0. A dash argument counts as an unknown
// option only while no positional has been seen. So "--find -x foo" is refused, but "--find foo
// -x" searches for "foo" in a place named "-x". "--find -- -x foo" searches for "-x".
int RunFindCommand(const QStringList &arguments)
{
    TextSearchRequest request;
    QStringList rest;
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!optionsEnded && a == QLatin1String("--"))
            optionsEnded = true;
        else if (!optionsEnded && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            std::fputs(qPrintable(FileToolsCommandHelp()), stdout);
            return 0;
        } else if (!optionsEnded && a == QLatin1String("--case"))
            request.caseSensitive = true;
        else if (!optionsEnded && a == QLatin1String("--recurse"))
            request.recurse = true;
        else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1 && rest.isEmpty())
            return usage("--find", QStringLiteral("unknown option %1").arg(a));
        else
            rest << a;
    }
    // Needs exactly TEXT and PLACE. An empty TEXT is refused here; an empty PLACE is passed on to
    // runTextSearch.
    if (rest.size() != 2 || rest[0].isEmpty())
        return usage("--find", QStringLiteral("give a text and one folder or file"));
    request.text = rest[0];
    request.place = rest[1];
    bool allRead = true;
    // Records arrive one at a time while the search runs. An error record only clears allRead; the
    // callback does not stop the search, so readable hits keep going to stdout.
    const bool placeRead = runTextSearch(request, [&](const TextSearchRecord &r) {
        const QByteArray line = r.outputLine() + '\n';
        if (r.isError) {
            allRead = false;
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        } else {
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        }
    });
    // Pushes out buffered hits before the exit code is returned.
    std::fflush(stdout);
    // Exit 1 when PLACE itself could not be read or any record was an error, otherwise 0.
    return placeRead && allRead ? 0 : 1;
}

int RunCompareCommand(const QStringList &arguments)
{
    QStringList files;
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!optionsEnded && a == QLatin1String("--"))
            optionsEnded = true;
        else if (!optionsEnded && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            std::fputs(qPrintable(FileToolsCommandHelp()), stdout);
            return 0;
        } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1)
            return usage("--compare", QStringLiteral("unknown option %1").arg(a));
        else
            files << a;
    }
    if (files.size() != 2)
        return usage("--compare", QStringLiteral("two files are compared"));
    QString error;
    // Identical gives 0 and Different gives 1. Failed leaves the switch, so the error from
    // compareFiles is printed with exit 2, the same code as bad usage.
    switch (compareFiles(files[0], files[1], &error)) {
    case CompareResult::Identical:
        std::puts("The two files are identical.");
        return 0;
    case CompareResult::Different:
        std::puts("The two files differ.");
        return 1;
    case CompareResult::Failed:
        break;
    }
    std::fprintf(stderr, "orvisto32 --compare: %s\n", qPrintable(error));
    return 2;
}

int RunSplitCommand(const QStringList &arguments)
{
    // Checked over the whole list, so --help shows the help even after "--" or in place of the
    // size.
    if (arguments.contains(QLatin1String("--help"))) {
        std::fputs(qPrintable(FileToolsCommandHelp()), stdout);
        return 0;
    }
    Common c;
    QHash<QString, QString> values;
    if (!takeCommon(arguments, {}, &c, &values))
        return usage("--split", c.error);
    if (c.rest.size() != 2)
        return usage("--split", QStringLiteral("give the piece size in bytes and one file"));
    bool ok = false;
    // Parsed in base 10 only, so "1e6" or "0x10" fail; they are refused by the next check, as are
    // 0 and negative sizes.
    const qint64 pieceSize = c.rest[0].toLongLong(&ok);
    if (!ok || pieceSize <= 0)
        return usage("--split", QStringLiteral("the piece size must be a whole number greater than 0"));
    const QString source = c.rest[1];
    // Without --out the pieces go beside the source; absolutePath also resolves a bare file name
    // against the current folder.
    const QString out = c.out.isEmpty() ? QFileInfo(source).absolutePath() : c.out;
    SplitResult result;
    QString error;
    if (!splitFile(source, out, pieceSize, c.overwrite, &result, &error)) {
        std::fprintf(stderr, "orvisto32 --split: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

int RunJoinCommand(const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help"))) {
        std::fputs(qPrintable(FileToolsCommandHelp()), stdout);
        return 0;
    }
    Common c;
    QHash<QString, QString> values;
    if (!takeCommon(arguments, {QStringLiteral("--ext")}, &c, &values))
        return usage("--join", c.error);
    if (!values.contains(QStringLiteral("--ext")))
        return usage("--join", QStringLiteral("--ext EXT is needed (it may be empty: --ext '')"));
    if (c.rest.size() != 1)
        return usage("--join", QStringLiteral("give one piece of the set"));
    const QString piece = c.rest[0];
    const QString out = c.out.isEmpty() ? QFileInfo(piece).absolutePath() : c.out;
    JoinResult result;
    QString error;
    const bool ok = joinPieces(piece, out, values.value(QStringLiteral("--ext")), c.overwrite, &result, &error);
    // Warnings are printed before the success check, so they appear on failure too.
    printWarnings("--join", result.warnings);
    if (!ok) {
        std::fprintf(stderr, "orvisto32 --join: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace ov::tools
