/*
 * Turns the program's arguments into one ProgramRequest. A command switch counts only as the very
 * first argument, and then returns at once with no files and no error, leaving that command's own
 * arguments to its own parser. Otherwise each argument is read in order as an option, the "--"
 * marker or a file name resolved against workingFolder, and at most one file is accepted.
 * ProgramHelpText returns the fixed usage text shown for --help.
 */
#include "app/CommandLine.h"

#include <QDir>

namespace ov::app {

ProgramRequest ParseProgramArguments(const QStringList &arguments, const QString &workingFolder)
{
    ProgramRequest r;
    // Only the first argument can select a command. For example, "a.png --convert" reaches the
    // loop, where "--convert" becomes an unknown-option usage error.
    if (!arguments.isEmpty()) {
        const QString &first = arguments.first();
        if (first == QLatin1String("--convert"))
            return {ProgramRequest::Kind::Convert, {}, {}};
        if (first == QLatin1String("--capture"))
            return {ProgramRequest::Kind::Capture, {}, {}};
        if (first == QLatin1String("--edit"))
            return {ProgramRequest::Kind::Edit, {}, {}};
        if (first == QLatin1String("--find"))
            return {ProgramRequest::Kind::Find, {}, {}};
        if (first == QLatin1String("--compare"))
            return {ProgramRequest::Kind::Compare, {}, {}};
        if (first == QLatin1String("--split"))
            return {ProgramRequest::Kind::Split, {}, {}};
        if (first == QLatin1String("--join"))
            return {ProgramRequest::Kind::Join, {}, {}};
        if (first == QLatin1String("--extract"))
            return {ProgramRequest::Kind::Extract, {}, {}};
        if (first == QLatin1String("--file-info"))
            return {ProgramRequest::Kind::FileInfo, {}, {}};
        if (first == QLatin1String("--ext-icon"))
            return {ProgramRequest::Kind::ExtIcon, {}, {}};
        if (first == QLatin1String("--convert-folder"))
            return {ProgramRequest::Kind::ConvertFolder, {}, {}};
        if (first == QLatin1String("--thumbnails"))
            return {ProgramRequest::Kind::Thumbnails, {}, {}};
        if (first == QLatin1String("--gallery"))
            return {ProgramRequest::Kind::Gallery, {}, {}};
        if (first == QLatin1String("--avi-write"))
            return {ProgramRequest::Kind::AviWrite, {}, {}};
        if (first == QLatin1String("--avi-extract"))
            return {ProgramRequest::Kind::AviExtract, {}, {}};
        if (first == QLatin1String("--print"))
            return {ProgramRequest::Kind::Print, {}, {}};
        if (first == QLatin1String("--mail"))
            return {ProgramRequest::Kind::Mail, {}, {}};
    }
    // After "--", every argument is a file name, even "-x" or "--help".
    bool optionsEnded = false;
    // Options take effect in argument order and the first returning one wins. "--help --bogus"
    // gives Help, while "--bogus --help" gives a usage error.
    for (const QString &a : arguments) {
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            return {ProgramRequest::Kind::Help, {}, {}};
        } else if (!optionsEnded && a == QLatin1String("--scan")) {
            // --scan and --scan-desktop may both appear; the later one sets scan. Files are still
            // collected alongside either.
            r.scan = ProgramRequest::Scan::CurrentTool;
        } else if (!optionsEnded && a == QLatin1String("--scan-desktop")) {
            r.scan = ProgramRequest::Scan::Desktop;
        } else if (!optionsEnded && a == QLatin1String("--version")) {
            return {ProgramRequest::Kind::Version, {}, {}};
        } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return {ProgramRequest::Kind::UsageError, {}, QStringLiteral("unknown option %1").arg(a)};
        } else if (!a.isEmpty()) {
            // Relative names are made absolute and cleaned. For example, workingFolder
            // /home/u/pics with "../a.png" gives /home/u/a.png; absolute names keep their own
            // path.
            r.files << QDir::cleanPath(QDir(workingFolder).absoluteFilePath(a));
        }
    }
    // Checked only after the whole loop, so two file names fail even when a later option is valid.
    // With no file, the request stays Window with only its scan choice.
    if (r.files.size() > 1)
        return {ProgramRequest::Kind::UsageError, {}, QStringLiteral("one picture file at a time")};
    return r;
}

QString ProgramHelpText()
{
    // The usage text lists every command form and the exit-status convention; a new command switch
    // in ParseProgramArguments needs its line here too.
    return QStringLiteral(
        "usage: orvisto32 [FILE]\n"
        "       orvisto32 --capture desktop|active|rect:X,Y,W,H [--delay MS] [--cursor] [--overwrite] --out FILE\n"
        "       orvisto32 --convert --to EXT [--out DIR] [--overwrite] FILE...\n"
        "       orvisto32 --convert-folder DIR --from TYPE --to TYPE --out DIR [--log DIR] [--overwrite]\n"
        "       orvisto32 --thumbnails --out DIR [--size WxH] [--fill RRGGBB] [--prefix TEXT] [--log DIR]\n"
        "                 [--overwrite] FILE...\n"
        "       orvisto32 --gallery --out DIR [--title TEXT] [--columns N] [--border N] [--spacing N]\n"
        "                 [--size WxH] [--name NAME] [--absolute] [--overwrite] FILE...\n"
        "       orvisto32 --edit OP[,OP...] --out FILE [--overwrite] FILE\n"
        "       orvisto32 --avi-write [--fps N] [--overwrite] --out FILE.avi FOLDER\n"
        "       orvisto32 --avi-extract FILE.avi (--frame K --out FILE.bmp | --all --out DIR) [--overwrite]\n"
        "       orvisto32 --print FILE [--printer NAME | --pdf OUT.pdf [--overwrite]]\n"
        "       orvisto32 --mail FILE\n"
        "       orvisto32 --scan | --scan-desktop\n"
        "       orvisto32 --find TEXT [--case] [--recurse] PLACE\n"
        "       orvisto32 --compare FILE1 FILE2\n"
        "       orvisto32 --split BYTES [--out DIR] [--overwrite] FILE\n"
        "       orvisto32 --join --ext EXT [--out DIR] [--overwrite] PIECE\n"
        "       orvisto32 --extract icons|bitmaps|cursors --out DIR [--name NAME] [--overwrite] FILE\n"
        "       orvisto32 --file-info FILE\n"
        "       orvisto32 --ext-icon EXT [--size 16|32] [--overwrite] --out FILE\n"
        "       orvisto32 --version | --help\n"
        "\n"
        "Without a switch the program opens its window, with FILE as the first picture; while it\n"
        "runs already, FILE goes to the running program.\n"
        "  --capture   capture the screen into FILE without a window (needs an X display)\n"
        "  --convert   convert pictures between formats without a display\n"
        "  --convert-folder  convert every file of one type in a folder, with an optional log\n"
        "  --thumbnails      make thumbnails of JPEG and bitmap files in a fixed box\n"
        "  --gallery         make a one-page HTML gallery of pictures with thumbnails\n"
        "  --edit      mirror, rotate, grey, scale, smooth ... a picture without a display\n"
        "  --avi-write write a recording folder's frames (00000000.bmp ...) as one AVI video\n"
        "  --avi-extract  save one frame (from 0) or every frame of an AVI video as bitmaps\n"
        "  --print     print a picture on one page with the saved print options, or into a PDF\n"
        "  --mail      mail a picture as \"Send...\" does, with the saved mail settings\n"
        "  --scan      run the current scan tool in the window program (started if none runs)\n"
        "  --scan-desktop  capture the desktop in the window program (started if none runs)\n"
        "  --find      list the lines of files holding a text\n"
        "  --compare   tell whether two files are identical (exit 0) or differ (exit 1)\n"
        "  --split     cut a file into numbered pieces; --join puts them together again\n"
        "  --extract   save the icons, bitmaps or cursors of a Windows program or library\n"
        "  --file-info print a file's version block, size, time, permissions and type\n"
        "  --ext-icon  save the desktop's icon for a file extension\n"
        "  --version   print the version and exit\n"
        "  --help      show this help and exit (the commands have their own: --convert --help)\n"
        "  --          the next argument is a file name, even when it starts with '-'\n"
        "Existing files are kept unless --overwrite is given.\n"
        "Exit status: 0 done, 1 failed (one line per failure on stderr), 2 usage error.\n");
}

} // namespace ov::app
