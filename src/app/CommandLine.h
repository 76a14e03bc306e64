#pragma once

#include <QString>
#include <QStringList>

namespace ov::app {

// What the command line asks for. Every switch is decided here, before the program looks
// for a running instance, so none of them is handed over as a file name and none needs a
// display unless its job does.
struct ProgramRequest
{
    enum class Kind {
        Window, Help, Version, Convert, Capture, Edit, Find, Compare, Split, Join, Extract, FileInfo, ExtIcon,
        ConvertFolder, Thumbnails, Gallery, AviWrite, AviExtract, Print, Mail, UsageError
    };
    // What the window program does once it shows (or the running one at once): the
    // current scan tool (--scan) or the desktop (--scan-desktop); empty: nothing.
    enum class Scan { None, CurrentTool, Desktop };
    Kind kind = Kind::Window;
    QStringList files;  // Window: the picture to open first, as an absolute path
    QString error;      // UsageError: what was wrong
    Scan scan = Scan::None;
};

// arguments: the arguments after the program name; workingFolder resolves relative names,
// so a second start hands over the file the user meant.
ProgramRequest ParseProgramArguments(const QStringList &arguments, const QString &workingFolder);

// The help of every switch, for --help.
QString ProgramHelpText();

} // namespace ov::app
