#include "app/ProgramStart.h"

#include "app/MainForm.h"
#include "app/options/Options.h"
#include "app/OrvistoApplication.h"
#include "app/dialogs/QtDialogService.h"
#include "app/SplashForm.h"

#include "platform/DesktopSession.h"
#include "platform/InstanceChannel.h"
#include "platform/Registry.h"
#include "platform/ScreenGrabber.h"
#include "platform/WindowElements.h"
#include "platform/SoundPlayer.h"
#include "shell/InstallPath.h"

#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace ov::app {

using ov::platform::Hive;
using ov::platform::InstanceMessage;
using ov::platform::RegKey;
using ov::platform::Registry;

namespace {

bool introWanted(Registry &reg)
{
    // Read without creating the key; a missing key or value counts as off.
    const auto key = RegKey::open(reg, Hive::CurrentUser, QLatin1String(kOptionsKey), false);
    return key && key->readDword(QStringLiteral("Intro")).value_or(0) != 0;
}

QByteArray argumentsPayload(const QStringList &args)
{
    QByteArray out;
    for (const QString &a : args) {
        if (!out.isEmpty())
            out.append('\0');
        out.append(a.toUtf8());
    }
    return out;
}

} // namespace

int RunProgram(OrvistoApplication &app, const QStringList &files, int scan)
{
    app.setApplicationName(QStringLiteral("orvisto32"));
    app.setApplicationDisplayName(QStringLiteral("Orvisto 5.0"));
    app.setOrganizationName(QStringLiteral("Velantic"));
    app.setQuitOnLastWindowClosed(false);

    // The file names come resolved against the starting folder, so the running program
    // opens what the user meant.
    const QStringList arguments = files;

    // A second start hands its arguments to the running program, which comes forward,
    // and ends without a window.
    ov::platform::InstanceServer guard;
    QString guardError;
    if (!guard.acquire(&guardError)) {
        if (!guardError.isEmpty())
            std::fprintf(stderr, "orvisto32: %s\n", qPrintable(guardError));
        QString error;
        // A capture request runs in the running program; anything else brings it forward.
        const InstanceMessage message = scan != 0
                                            ? InstanceMessage{InstanceMessage::StartScan, scan == 2 ? QByteArray("desktop") : QByteArray()}
                                            : InstanceMessage{InstanceMessage::SecondStart, argumentsPayload(arguments)};
        if (!ov::platform::sendToRunningInstance(message, 1500, &error)) {
            std::fprintf(stderr, "orvisto32: the running program does not answer (%s)\n", qPrintable(error));
            return 1;
        }
        return 0;
    }

    Registry registry(Registry::defaultFolder());
    // The launcher starts the program that this value names.
    ov::shell::rememberInstallPath(registry, QCoreApplication::applicationFilePath());
    QtDialogService dialogs;
    app.setDialogService(&dialogs);

    // A start from the run-once entry uses it up.
    if (ov::platform::takeRunOnceEntry()) {
        if (auto key = RegKey::open(registry, Hive::CurrentUser,
                                    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"), false))
            if (key->hasValue(QStringLiteral("orvisto32.exe")))
                key->deleteValue(QStringLiteral("orvisto32.exe"));
    }

    std::unique_ptr<SplashForm> splash;
    if (introWanted(registry)) {
        splash = std::make_unique<SplashForm>(SplashForm::ownFileVersion());
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();
        QThread::msleep(3500); // the start pause blocks, as the splash is meant to be seen
    }

    MainFormServices services;
    services.registry = &registry;
    services.dialogs = &dialogs;
    services.arguments = arguments;
    services.startScan = scan;
    services.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    services.programPath = QCoreApplication::applicationFilePath();
    auto grabber = ov::platform::createScreenGrabber();
    ov::platform::ProcessSoundPlayer sound;
    services.grabber = grabber.get();
    auto windowElements = ov::platform::createWindowElements();
    services.windowElements = windowElements.get();
    services.sound = &sound;
    TMainForm mainForm(services);
    dialogs.setTextSource(&mainForm.texts());

    QObject::connect(&guard, &ov::platform::InstanceServer::messageReceived, &mainForm,
                     &TMainForm::handleInstanceMessage);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainForm,
                     [&mainForm](QSessionManager &) { mainForm.endSession(); });

    mainForm.show();
    splash.reset();
    const int result = app.exec();
    registry.flush();
    // A restart asked for by the settings starts the program anew only now, after this
    // instance has given up its guard, so the new one is not turned away.
    if (mainForm.restartRequested()) {
        guard.release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
    return result;
}

} // namespace ov::app
