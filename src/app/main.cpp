#include "app/OrvistoApplication.h"
#include "app/ProgramStart.h"

#include "platform/DesktopSession.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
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
