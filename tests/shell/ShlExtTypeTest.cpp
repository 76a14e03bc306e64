// The "Shell-Einstellungen" dialog on its own, offscreen.
#include "ShellTestSupport.h"

#include "FakeDialogService.h"
#include "platform/Registry.h"
#include "shell/ShlExtType.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ov::shell;
using ov::platform::Hive;
using ov::platform::Registry;

namespace {

const QString kBrowserKey =
    QStringLiteral("Software\\Microsoft\\Internet Explorer\\Extensions\\{F45C0D82-7603-4DAA-B6CD-D99DDBA67DA8}");

class ShlExtTypeTest : public ::testing::Test
{
protected:
    Registry registry{QString()};
    ov::test::FakeDialogService dialogs;
    ov::test::RecordingDesktop desktop;
    ShellRegistration shell{{&registry, &dialogs, &desktop, QStringLiteral("/opt/o/orvisto32"), {}}};
    TShlExtTypeBMForm form{shell};

    void click(int row)
    {
        QListWidgetItem *item = form.TypesList()->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    std::array<quint8, 9> states(std::initializer_list<int> on)
    {
        std::array<quint8, 9> s{};
        for (int i : on)
            s[i] = 1;
        return s;
    }
};

} // namespace

TEST_F(ShlExtTypeTest, ShowsTheNineTypesAndTheTwoBoxes)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Shell-Einstellungen"));
    ASSERT_EQ(form.TypesList()->count(), 9);
    EXPECT_EQ(form.TypesList()->item(0)->text(), QStringLiteral("Windows Bitmap: BMP"));
    EXPECT_EQ(form.TypesList()->item(8)->text(),
              QStringLiteral("Alle unterstützten Dateitypen: BMP/DIB/JPG/JPEG/GIF/WMF/EMF/ICO/OVG/PNG"));
    EXPECT_EQ(form.ConfirmationsBox()->text(), QStringLiteral("Bestätigungen für jeden Eintrag anzeigen"));
    EXPECT_EQ(form.BrowserBox()->text(), QStringLiteral("Schnellzugriffseinträge im Internet Explorer eingetragen"));
    EXPECT_EQ(form.OkButton()->text(), QStringLiteral("&OK"));
}

TEST_F(ShlExtTypeTest, ClicksFollowTheRuleOfTheLastItemButStoredStatesAreTakenAsTheyAre)
{
    form.SetTypeStates(states({0, 8})); // a stored combination the rule would not make
    EXPECT_EQ(form.TypeStates(), states({0, 8}));
    click(8); // unchecks the last item: all go
    EXPECT_EQ(form.TypeStates(), states({}));
    click(8);
    EXPECT_EQ(form.TypeStates(), states({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    click(3);
    EXPECT_EQ(form.TypeStates(), states({0, 1, 2, 4, 5, 6, 7}));
    click(3);
    EXPECT_EQ(form.TypeStates(), states({0, 1, 2, 3, 4, 5, 6, 7})) << "checking again leaves the last item";
}

TEST_F(ShlExtTypeTest, TheLauncherBoxShowsWhetherTheKeyExistsWhateverTheOptionSaid)
{
    form.SetBrowserEntries(true);
    form.show();
    EXPECT_FALSE(form.BrowserEntries());
    form.hide();
    ASSERT_TRUE(registry.createKey(Hive::LocalMachine, kBrowserKey));
    form.SetBrowserEntries(false);
    form.show();
    EXPECT_TRUE(form.BrowserEntries());
    form.hide();
}

TEST_F(ShlExtTypeTest, OkRegistersAtOnceAndHandsBackTheIdentifier)
{
    form.show();
    form.SetTypeStates(states({7}));
    form.SetBrowserEntries(true);
    form.OkButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.LastRunCompleted());
    EXPECT_EQ(form.Guid(), QStringLiteral("{F45C0D82-7603-4DAA-B6CD-D99DDBA67DA8}"));
    EXPECT_TRUE(registry.keyExists(Hive::ClassesRoot, QStringLiteral(".png-File\\shell\\view\\command")));
    EXPECT_TRUE(registry.keyExists(Hive::LocalMachine, kBrowserKey));
    ASSERT_EQ(desktop.plans.size(), 1u);
    EXPECT_TRUE(desktop.plans[0].types[7].ours);
}

TEST_F(ShlExtTypeTest, CancelChangesNothing)
{
    form.show();
    form.SetTypeStates(states({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    form.findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(registry.keyExists(Hive::ClassesRoot, QStringLiteral(".bmp")));
    EXPECT_TRUE(desktop.plans.empty());
}
