/*
 * Gives each test a main window on its own temporary registry, program folder and configuration
 * folder, with the program-folder and configuration environment variables pointed there for the
 * test's lifetime and the fake dialog service answering boxes. makeForm builds a window from these
 * members, settle lets posted work run, and options opens the options key of the same registry.
 */
#pragma once

#include "FakeDialogService.h"
#include "TestEnv.h"

#include "app/MainForm.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/ScreenGrabber.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ov::test {

// A main window on a private registry, program folder and configuration folder; dialogs
// answered by the fake.
class MainFormTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the temporary folders exist before the
    // environment variables and the registry are pointed at them.
    QTemporaryDir regDir;
    QTemporaryDir programDir;
    QTemporaryDir configDir;
    ov::test::ScopedEnv programEnv{"ORVISTO_PROGRAM_DIR", programDir.path()};
    ov::test::ScopedEnv configEnv{"XDG_CONFIG_HOME", configDir.path()};
    ov::platform::Registry registry{regDir.path()};
    FakeDialogService dialogs;
    ov::platform::IScreenGrabber *grabber = nullptr; // none: nothing to capture

    // Reset before and after, so a program folder found in one test is never reused by the next.
    void SetUp() override { ov::platform::resetProgramFolderForTests(); }
    void TearDown() override { ov::platform::resetProgramFolderForTests(); }

    std::unique_ptr<ov::app::TMainForm> makeForm(QStringList args = {})
    {
        ov::app::MainFormServices s;
        s.registry = &registry;
        s.dialogs = &dialogs;
        s.grabber = grabber;
        s.arguments = args;
        s.trayAvailable = false;
        s.programPath = QStringLiteral("/opt/orvisto/orvisto32");
        return std::make_unique<ov::app::TMainForm>(s);
    }

    static void settle()
    {
        // Five rounds, because handling one posted event can post another.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    ov::platform::RegKey options()
    {
        return ov::platform::RegKey(registry, ov::platform::Hive::CurrentUser, QLatin1String(ov::app::kOptionsKey));
    }
};

} // namespace ov::test
