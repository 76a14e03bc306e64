// The "open with" verbs and the launcher's key on a settings store in memory.
#include "ShellTestSupport.h"

#include "FakeDialogService.h"
#include "platform/Registry.h"
#include "shell/ShellRegistration.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::shell;
using ov::app::MsgButtons;
using ov::app::MsgResult;
using ov::platform::Hive;
using ov::platform::RegKey;
using ov::platform::Registry;

namespace {

const QString kProgram = QStringLiteral("/opt/orvisto/bin/orvisto32");
const QString kCommand = QStringLiteral("\"/opt/orvisto/bin/orvisto32\" \"%1\"");
const QString kBrowserKey =
    QStringLiteral("Software\\Microsoft\\Internet Explorer\\Extensions\\{F45C0D82-7603-4DAA-B6CD-D99DDBA67DA8}");

enum Type { Bmp, Jpg, Gif, Wmf, Emf, Ico, Ovg, Png, All };

class ShellRegistrationTest : public ::testing::Test
{
protected:
    Registry registry{QString()};
    ov::test::FakeDialogService dialogs;
    ov::test::RecordingDesktop desktop;
    ov::test::KeyEchoTexts texts;
    ShellRegistration shell{{&registry, &dialogs, &desktop, kProgram, {}}};

    ShellOutcome run(std::initializer_list<Type> checked, bool browser = false, bool confirmations = false,
                     const QString &guid = {})
    {
        ShellRequest r;
        for (Type t : checked)
            r.checked[t] = true;
        r.browserEntries = browser;
        r.confirmations = confirmations;
        r.guid = guid;
        return shell.apply(r, texts, nullptr);
    }

    QString text(const QString &key, const QString &name = {})
    {
        return RegKey(registry, Hive::ClassesRoot, key).readString(name).value_or(QStringLiteral("<none>"));
    }
    void put(const QString &key, const QString &data, const QString &name = {})
    {
        ASSERT_TRUE(registry.createKey(Hive::ClassesRoot, key));
        ASSERT_TRUE(RegKey(registry, Hive::ClassesRoot, key).writeString(name, data));
    }
    bool exists(const QString &key) { return registry.keyExists(Hive::ClassesRoot, key); }
};

} // namespace

TEST(ShellCheckRuleTest, TheLastItemSetsAllAndAnyUncheckedItemClearsIt)
{
    struct Case
    {
        const char *what;
        ShellStates before; // the state after the click
        int clicked;
        ShellStates after;
    };
    const ShellStates none{};
    ShellStates all;
    all.fill(true);
    ShellStates allButPng = all;
    allButPng[Png] = false;
    ShellStates allWithoutLast = allButPng;
    allWithoutLast[All] = false;
    ShellStates onlyLastUnchecked = all;
    onlyLastUnchecked[All] = false;
    ShellStates bmpAndLast = none;
    bmpAndLast[Bmp] = true;
    bmpAndLast[All] = true;
    ShellStates onlyGif = none;
    onlyGif[Gif] = true;
    const Case cases[] = {
        {"checking the last item checks every item", bmpAndLast, All, all},
        {"unchecking the last item clears every item", onlyLastUnchecked, All, none},
        {"unchecking one item afterwards clears the last item", allButPng, Png, allWithoutLast},
        {"checking an item leaves the others", onlyGif, Gif, onlyGif},
    };
    for (const Case &c : cases) {
        ShellStates states = c.before;
        applyCheckRule(states, c.clicked);
        EXPECT_EQ(states, c.after) << c.what;
    }
}

TEST_F(ShellRegistrationTest, ATypeWithoutClassGetsOneNamedAfterItsExtension)
{
    put(QStringLiteral(".png"), QStringLiteral("pngfile"));
    run({Bmp, Png});

    EXPECT_EQ(text(QStringLiteral(".bmp")), QStringLiteral(".bmp-File"));
    EXPECT_EQ(text(QStringLiteral(".bmp-File\\shell\\view\\command")), kCommand);
    EXPECT_EQ(text(QStringLiteral(".bmp-File\\shell\\view")), QStringLiteral("Mit &Orvisto betrachten"));
    EXPECT_EQ(text(QStringLiteral(".bmp-File\\DefaultIcon")), kProgram + QStringLiteral(",0"));
    // A class that is named already is used as it is.
    EXPECT_EQ(text(QStringLiteral(".png")), QStringLiteral("pngfile"));
    EXPECT_EQ(text(QStringLiteral("pngfile\\shell\\view\\command")), kCommand);
    EXPECT_FALSE(exists(QStringLiteral(".png-File")));
    // Unchecked types without keys get none.
    EXPECT_FALSE(exists(QStringLiteral(".gif")));
    EXPECT_FALSE(exists(QStringLiteral(".jpeg")));
    EXPECT_TRUE(dialogs.boxes.empty()) << "no confirmations unless asked for";
}

TEST_F(ShellRegistrationTest, AnExistingDefaultIconIsKept)
{
    put(QStringLiteral(".ico"), QStringLiteral("icofile"));
    put(QStringLiteral("icofile\\DefaultIcon"), QStringLiteral("/usr/share/icons/ico.png"));
    put(QStringLiteral(".gif"), QStringLiteral("giffile"));
    put(QStringLiteral("giffile\\DefaultIcon"), QString()); // present but empty
    run({Ico, Gif});
    EXPECT_EQ(text(QStringLiteral("icofile\\DefaultIcon")), QStringLiteral("/usr/share/icons/ico.png"));
    EXPECT_EQ(text(QStringLiteral("giffile\\DefaultIcon")), kProgram + QStringLiteral(",0"));
}

TEST_F(ShellRegistrationTest, ANoToReplacingACommandStopsEverythingAfterIt)
{
    put(QStringLiteral(".gif"), QStringLiteral("giffile"));
    put(QStringLiteral("giffile\\shell\\view\\command"), QStringLiteral("\"/usr/bin/viewer\" \"%1\""));
    put(QStringLiteral(".ovg"), QStringLiteral("ovgfile"));
    put(QStringLiteral("ovgfile\\shell\\view\\command"), kCommand); // an unchecked type after the stop
    dialogs.boxAnswers = {MsgResult::Ok, MsgResult::No};

    const ShellOutcome outcome = run({Bmp, Gif, Png}, true, true, QStringLiteral("old"));

    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.guid, QStringLiteral("old")) << "the identifier is left as it was";
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("<msgdlg_shell_ext_reg_1>.bmp<msgdlg_shell_ext_reg_4>"));
    EXPECT_EQ(dialogs.boxes[1].text,
              QStringLiteral("<msgdlg_shell_ext_reg_1>.gif<msgdlg_shell_ext_reg_2>\"/usr/bin/viewer\" \"%1\""
                             "<msgdlg_shell_ext_reg_3>"));
    EXPECT_EQ(dialogs.boxes[1].buttons, MsgButtons::YesNo);
    // Written before the stop, kept as it was from the stop on.
    EXPECT_EQ(text(QStringLiteral(".bmp-File\\shell\\view\\command")), kCommand);
    EXPECT_EQ(text(QStringLiteral("giffile\\shell\\view\\command")), QStringLiteral("\"/usr/bin/viewer\" \"%1\""));
    EXPECT_TRUE(exists(QStringLiteral("ovgfile\\shell\\view"))) << "a later unchecked type keeps its verb";
    EXPECT_FALSE(exists(QStringLiteral(".png")));
    EXPECT_FALSE(registry.keyExists(Hive::LocalMachine, kBrowserKey)) << "the launcher's key is not touched";
    // The desktop still follows what was written.
    ASSERT_EQ(desktop.plans.size(), 1u);
    EXPECT_TRUE(desktop.plans[0].types[Bmp].ours);
    EXPECT_FALSE(desktop.plans[0].types[Gif].ours);
}

TEST_F(ShellRegistrationTest, AYesReplacesTheCommandAndEachWrittenTypeIsConfirmed)
{
    put(QStringLiteral(".jpg"), QStringLiteral("jpegfile"));
    put(QStringLiteral("jpegfile\\shell\\view\\command"), QStringLiteral("other"));
    dialogs.boxAnswers = {MsgResult::Yes};
    EXPECT_TRUE(run({Jpg, Wmf}, false, true).completed);
    EXPECT_EQ(text(QStringLiteral("jpegfile\\shell\\view\\command")), kCommand);
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("<msgdlg_shell_ext_reg_1>.jpg<msgdlg_shell_ext_reg_4>"));
    EXPECT_EQ(dialogs.boxes[2].text, QStringLiteral("<msgdlg_shell_ext_reg_1>.wmf<msgdlg_shell_ext_reg_4>"));
}

TEST_F(ShellRegistrationTest, WithoutConfirmationsAnExistingCommandIsReplacedUnasked)
{
    put(QStringLiteral(".emf"), QStringLiteral("emffile"));
    put(QStringLiteral("emffile\\shell\\view\\command"), QStringLiteral("other"));
    EXPECT_TRUE(run({Emf}).completed);
    EXPECT_EQ(text(QStringLiteral("emffile\\shell\\view\\command")), kCommand);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ShellRegistrationTest, UncheckingATypeDeletesOnlyItsViewVerb)
{
    put(QStringLiteral(".png"), QStringLiteral("pngfile"));
    put(QStringLiteral("pngfile\\shell\\view\\command"), kCommand);
    put(QStringLiteral("pngfile\\shell\\view\\ddeexec"), QStringLiteral("x"));
    put(QStringLiteral("pngfile\\shell\\open\\command"), QStringLiteral("\"/usr/bin/eog\" \"%1\""));
    put(QStringLiteral("pngfile\\DefaultIcon"), QStringLiteral("png.ico"));
    put(QStringLiteral(".bmp"), QString()); // no class: nothing to find
    put(QStringLiteral(".bmp-File\\shell\\view\\command"), kCommand);

    run({});

    EXPECT_FALSE(exists(QStringLiteral("pngfile\\shell\\view")));
    EXPECT_EQ(text(QStringLiteral("pngfile\\shell\\open\\command")), QStringLiteral("\"/usr/bin/eog\" \"%1\""));
    EXPECT_EQ(text(QStringLiteral("pngfile\\DefaultIcon")), QStringLiteral("png.ico"));
    EXPECT_EQ(text(QStringLiteral(".png")), QStringLiteral("pngfile"));
    EXPECT_TRUE(exists(QStringLiteral(".bmp-File\\shell\\view\\command")))
        << "an extension key without a class leads to no verb";
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ShellRegistrationTest, TheLauncherKeyHoldsExactlyItsEightValues)
{
    const ShellOutcome outcome = run({}, true, true);
    EXPECT_EQ(outcome.guid, QStringLiteral("{F45C0D82-7603-4DAA-B6CD-D99DDBA67DA8}"));
    EXPECT_TRUE(shell.browserExtensionRegistered());
    const RegKey key(registry, Hive::LocalMachine, kBrowserKey);
    EXPECT_EQ(key.valueNames(), (QStringList{"ButtonText", "MenuText", "MenuStatusBar", "CLSID", "Default Visible",
                                             "Exec", "HotIcon", "Icon"}));
    EXPECT_EQ(key.readString(QStringLiteral("ButtonText")), QStringLiteral("Orvisto 5.0"));
    EXPECT_EQ(key.readString(QStringLiteral("MenuText")), QStringLiteral("Orvisto 5.0"));
    EXPECT_EQ(key.readString(QStringLiteral("MenuStatusBar")), QStringLiteral("Orvisto 5.0 IE-Extension"));
    EXPECT_EQ(key.readString(QStringLiteral("CLSID")), QStringLiteral("{1FBA04EE-3024-11d2-8F1F-0000F87ABD16}"));
    EXPECT_EQ(key.readString(QStringLiteral("Default Visible")), QStringLiteral("Yes"));
    EXPECT_EQ(key.readString(QStringLiteral("Exec")), QStringLiteral("\"/opt/orvisto/bin/ovlaunch32\""));
    EXPECT_EQ(key.readString(QStringLiteral("HotIcon")), QStringLiteral(",5"));
    EXPECT_EQ(key.readString(QStringLiteral("Icon")), QStringLiteral(",5"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("IE-Erweiterung wurde registriert und IE wurde angepasst!"));
}

TEST_F(ShellRegistrationTest, UncheckingTheLauncherDeletesOnlyItsKnownKey)
{
    const QString extensions = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Extensions");
    ASSERT_TRUE(registry.createKey(Hive::LocalMachine, extensions + QStringLiteral("\\{OTHER}\\Sub")));
    run({}, true);
    ASSERT_TRUE(registry.keyExists(Hive::LocalMachine, kBrowserKey));

    struct Case
    {
        const char *what;
        QString guid;
        bool keyStays;
    };
    const Case cases[] = {
        {"no identifier known", QString(), true},
        {"an identifier that is no single key name", QStringLiteral("{OTHER}\\Sub"), true},
        {"the registered identifier", QStringLiteral("{F45C0D82-7603-4DAA-B6CD-D99DDBA67DA8}"), false},
    };
    for (const Case &c : cases) {
        dialogs.boxes.clear();
        const ShellOutcome outcome = run({}, false, true, c.guid);
        EXPECT_EQ(outcome.guid, c.guid) << c.what;
        EXPECT_EQ(registry.keyExists(Hive::LocalMachine, kBrowserKey), c.keyStays) << c.what;
        EXPECT_EQ(dialogs.boxes.size(), c.keyStays ? 0u : 1u) << c.what << ": confirmed only when removed";
        EXPECT_TRUE(registry.keyExists(Hive::LocalMachine, extensions + QStringLiteral("\\{OTHER}\\Sub"))) << c.what;
    }
    EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Die IE-Erweiterung wurde entfernt!"));
}

TEST_F(ShellRegistrationTest, TheDesktopPlanNamesOnlyTypesWhoseVerbRunsThisProgram)
{
    put(QStringLiteral(".gif"), QStringLiteral("giffile"));
    put(QStringLiteral("giffile\\shell\\view\\command"), QStringLiteral("\"/usr/bin/viewer\" \"%1\""));
    run({Png, Ovg}, true);
    ASSERT_EQ(desktop.plans.size(), 1u);
    const auto &plan = desktop.plans[0];
    EXPECT_EQ(plan.programPath, kProgram);
    ASSERT_EQ(plan.types.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(plan.types[i].extension, shellItems()[i].extension);
        EXPECT_EQ(plan.types[i].ours, i == Png || i == Ovg) << i;
    }
    ASSERT_TRUE(plan.launcher);
    EXPECT_EQ(plan.launcher->name, QStringLiteral("Orvisto 5.0"));
    EXPECT_EQ(plan.launcher->comment, QStringLiteral("Orvisto 5.0 IE-Extension"));
    EXPECT_EQ(plan.launcher->programPath, QStringLiteral("/opt/orvisto/bin/ovlaunch32"));
    EXPECT_TRUE(plan.launcher->visible);

    // "Default Visible" other than "Yes" hides the entry; without the key there is none.
    RegKey(registry, Hive::LocalMachine, kBrowserKey).writeString(QStringLiteral("Default Visible"), QStringLiteral("No"));
    EXPECT_FALSE(shell.desktopPlan().launcher->visible);
    run({Png, Ovg}, false, false, QStringLiteral("{F45C0D82-7603-4DAA-B6CD-D99DDBA67DA8}"));
    EXPECT_FALSE(desktop.plans.back().launcher);
}

TEST_F(ShellRegistrationTest, FailuresToSaveAreReportedOnce)
{
    // A store whose folder cannot be made: the keys stay in memory, the user is told.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Registry unwritable(dir.filePath(QStringLiteral("file/registry")));
    ShellRegistration failing({&unwritable, &dialogs, &desktop, kProgram, {}});
    desktop.failWith = QStringLiteral("cannot write x.desktop");
    ShellRequest r;
    r.checked[Png] = true;
    failing.apply(r, texts, nullptr);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QStringLiteral("<showmsg_write_error_registry>")));
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("<showmsg_desktop_files_not_written>cannot write x.desktop"));
}
