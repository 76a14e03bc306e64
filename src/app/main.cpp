/*
 * The program's entry point: it parses the arguments once, runs any command-line action without a
 * GUI and returns that action's exit code. Only the window request goes on to check for an X11
 * display, build the application object and start the program with the requested files and scan
 * mode.
 */
#include "app/CommandLine.h"
#include "app/OrvistoApplication.h"
#include "app/ProgramStart.h"
#include "batch/BatchCommandLine.h"
#include "capture/CaptureCommand.h"
#include "document/EditCommandLine.h"

#include "formats/ConvertCommand.h"
#include "output/PrintCommandLine.h"
#include "output/MailCommandLine.h"
#include "platform/DesktopSession.h"
#include "platform/Interrupt.h"
#include "tools/ExeToolsCommandLine.h"
#include "tools/FileToolsCommandLine.h"
#include "video/AviCommandLine.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    ov::platform::failOversizeWrites();
    QStringList arguments;
    // argv[0] is skipped, and the remaining arguments are decoded from the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Every switch is decided before anything looks for a display or a running program.
    const ov::app::ProgramRequest request = ov::app::ParseProgramArguments(arguments, QDir::currentPath());
    using Kind = ov::app::ProgramRequest::Kind;
    switch (request.kind) {
    // Some commands parse argc and argv again themselves, while others take the decoded list.
    case Kind::Convert:
        return ov::formats::RunConvertCommand(argc, argv);
    case Kind::Capture:
        return ov::capture::RunCaptureCommand(argc, argv);
    case Kind::Edit:
        return ov::document::RunEditCommand(argc, argv);
    case Kind::Find:
        return ov::tools::RunFindCommand(arguments);
    case Kind::Compare:
        return ov::tools::RunCompareCommand(arguments);
    case Kind::Split:
        return ov::tools::RunSplitCommand(arguments);
    case Kind::Join:
        return ov::tools::RunJoinCommand(arguments);
    case Kind::Extract:
        return ov::tools::RunExtractCommand(arguments);
    case Kind::FileInfo:
        return ov::tools::RunFileInfoCommand(arguments);
    case Kind::ExtIcon:
        return ov::tools::RunExtIconCommand(argc, argv, arguments);
    case Kind::ConvertFolder:
        return ov::batch::RunConvertFolderCommand(arguments);
    case Kind::Thumbnails:
        return ov::batch::RunThumbnailsCommand(arguments);
    case Kind::Gallery:
        return ov::batch::RunGalleryCommand(arguments);
    case Kind::AviWrite:
        return ov::video::RunAviWriteCommand(arguments);
    case Kind::AviExtract:
        return ov::video::RunAviExtractCommand(arguments);
    case Kind::Print:
        return ov::output::RunPrintCommand(argc, argv, arguments);
    case Kind::Mail:
        return ov::output::RunMailCommand(arguments);
    case Kind::Version:
        // Version and help write to standard output and exit with 0.
        std::printf("orvisto32 %s\n", OV_VERSION);
        return 0;
    case Kind::Help:
        std::fputs(qPrintable(ov::app::ProgramHelpText()), stdout);
        return 0;
    case Kind::UsageError:
        // A usage error prints the parser's message to standard error and exits with 2.
        std::fprintf(stderr, "orvisto32: %s\nTry 'orvisto32 --help'.\n", qPrintable(request.error));
        return 2;
    case Kind::Window:
        break;
    }
    // The window program needs X11 (XWayland in a Wayland session).
    if (!ov::platform::preferX11()) {
        // Exit code 1 tells a missing display apart from a usage error.
        std::fprintf(stderr, "orvisto32: no X display found (DISPLAY is not set).\n"
                             "Orvisto needs an X11 session, or XWayland in a Wayland session.\n");
        return 1;
    }
    // The application object is built only after every command-line action has returned, so those
    // actions never need a display.
    ov::app::OrvistoApplication app(argc, argv);
    app.setApplicationVersion(QStringLiteral(OV_VERSION));
    // The scan mode from the parser is passed on as an int together with the files to open.
    return ov::app::RunProgram(app, request.files, static_cast<int>(request.scan));
}
