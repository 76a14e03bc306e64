// ovlaunch32: brings the running orvisto32 back, or starts it.
#include "hooks/HookLibrary.h"
#include "launcher/IEMain.h"
#include "launcher/LaunchAction.h"
#include "platform/DesktopSession.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

// Usage text for --help. Its exit codes match those that main and runAction return.
const char kUsage[] = "usage: ovlaunch32 [--use | --version | --help]\n"
                      "\n"
                      "Without a switch a menu opens at the mouse; \"Orvisto verwenden\" brings the running\n"
                      "orvisto32 back from the tray, or starts the program that the setting InstallPath names.\n"
                      "  --use       do that at once, without the menu (needs no display)\n"
                      "  --version   print the version and exit\n"
                      "  --help      show this help and exit\n"
                      "Exit status: 0 done (also when there was nothing to start), 1 failed, 2 usage error.\n";

// Prefers the resolved /proc/self/exe path, which comes back empty where that link does not exist.
// Otherwise argv0 is taken as given, relative to the current folder.
QString executableFolder(const char *argv0)
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(self.isEmpty() ? QString::fromLocal8Bit(argv0) : self).absolutePath();
}

// Only Failed gives 1. Restored, Started and NothingToStart all end with 0, as the usage text
// says.
int runAction()
{
    ov::platform::Registry registry(ov::platform::Registry::defaultFolder());
    const ov::launcher::LaunchAction action(ov::launcher::LaunchAction::systemServices(registry));
    QString error;
    if (action.run(&error) == ov::launcher::LaunchAction::Result::Failed) {
        std::fprintf(stderr, "ovlaunch32: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool use = false;
    // Options are checked left to right: --version and --help exit at once, and the first unknown
    // option exits with 2 even after a valid one.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--use") == 0) {
            use = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("ovlaunch32 %s\n", OV_LAUNCHER_VERSION);
            return 0;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "ovlaunch32: unknown option %s\nTry 'ovlaunch32 --help'.\n", argv[i]);
            return 2;
        }
    }

    // Held for the whole run and freed at exit; none of it is called.
    const ov::hooks::HookLibrary hooks(ov::hooks::HookLibrary::candidatesFor(executableFolder(argv[0])));

    // --use runs before the display check and with only a QCoreApplication, so it works without X.
    if (use) {
        QCoreApplication app(argc, argv);
        return runAction();
    }
    // The menu needs a display; without one the launcher ends with 1 before any QApplication is
    // made.
    if (!ov::platform::preferX11()) {
        std::fprintf(stderr, "ovlaunch32: no X display found (DISPLAY is not set); --use works without one.\n");
        return 1;
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ovlaunch32"));
    app.setApplicationDisplayName(QStringLiteral("OVLaunch"));
    app.setApplicationVersion(QStringLiteral(OV_LAUNCHER_VERSION));
    ov::launcher::IEExtPopupMenu popup = ov::launcher::createIEExtPopupMenu();
    // Closing the menu without a choice is not an error, so the exit status is 0.
    if (!ov::launcher::chooseFromPopupMenu(popup))
        return 0; // closed without a choice
    // The menu is hidden before the action runs, so it is off screen while the launcher works.
    popup.menu->hide();
    return runAction();
}
