#include "capture/CaptureCommand.h"
#include "app/OrvistoApplication.h"
#include "app/ProgramStart.h"

#include "formats/ConvertCommand.h"
#include "platform/DesktopSession.h"

#include <cstdio>
#include <string_view>

int main(int argc, char **argv)
{
    // Commands that need no display come first.
    if (argc > 1 && std::string_view(argv[1]) == "--convert")
        return ov::formats::RunConvertCommand(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "--capture")
        return ov::capture::RunCaptureCommand(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "--version") {
        std::printf("orvisto32 %s\n", OV_VERSION);
        return 0;
    }
    // The window program needs X11 (XWayland in a Wayland session).
    if (!ov::platform::preferX11()) {
        std::fprintf(stderr, "orvisto32: no X display found (DISPLAY is not set).\n"
                             "Orvisto needs an X11 session, or XWayland in a Wayland session.\n");
        return 1;
    }
    ov::app::OrvistoApplication app(argc, argv);
    app.setApplicationVersion(QStringLiteral(OV_VERSION));
    return ov::app::RunProgram(app);
}
