/*
 * Checks small document rules as plain functions, together with two remembered lists. Covered are
 * the format label built after a capture and what a click on it offers, colour codes, window
 * snapping, centring, the recent files list with its registry storage and menus, a combo box
 * history and the GIF colour option form. The history tests share a Registry rooted in a temporary
 * folder, so each test starts empty, and a second Registry on the same folder shows what was
 * written there.
 */
#include "document/DocumentRules.h"
#include "document/HistoryList.h"

#include "platform/Registry.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::document;
using namespace ov::platform;

TEST(FormatLabel, CaptureLabelsAndPanelClicks)
{
    // A false first argument gives the no-document label whatever else is passed; an unknown
    // number such as 42 falls back to bmp.
    EXPECT_EQ(captureFormatLabel(false, true, 1), QStringLiteral("- - -"));
    EXPECT_EQ(captureFormatLabel(true, false, 1), QStringLiteral("|bmp|"));
    EXPECT_EQ(captureFormatLabel(true, true, 8), QStringLiteral("|bmp| - png"));
    EXPECT_EQ(captureFormatLabel(true, true, 42), QStringLiteral("|bmp| - bmp"));

    struct Case
    {
        const char *label;
        LabelAction action;
    } cases[] = {
        {"- - -", LabelAction::NoDocument},     {"|bmp|", LabelAction::OfferSave},
        {"|bmp| - jpg", LabelAction::OfferSave}, {"|bmp| - bmp", LabelAction::Nothing},
        {"bmp", LabelAction::Nothing},           {"jpg", LabelAction::OfferConvert},
        {"png", LabelAction::OfferConvert},
    };
    // Bars around bmp mark a bitmap: it offers a save unless the suffix after it is bmp; a plain
    // label other than bmp offers a conversion.
    for (const Case &c : cases)
        EXPECT_EQ(formatLabelAction(QLatin1String(c.label)), c.action) << c.label;
    // The extension is the part after the " - " separator.
    EXPECT_EQ(labelExtension(QStringLiteral("|bmp| - gif")), QStringLiteral("gif"));
}

TEST(ColourWindow, HtmlCodesAndSnapping)
{
    EXPECT_EQ(ColorToHtmlCode(Qt::white), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(ColorToHtmlCode(Qt::red), QStringLiteral("#FF0000"));
    // Each channel is written as two upper-case hex digits, a leading zero kept.
    EXPECT_EQ(ColorToHtmlCode(QColor(1, 0xab, 0x0c)), QStringLiteral("#01AB0C"));

    const QRect main(100, 100, 630, 470); // bottom edge at 570
    const QSize size(158, 23);
    // The main window's right edge is 100 + 630 = 730; a position less than 50 pixels from an edge
    // snaps to it, one 50 or more away stays.
    EXPECT_EQ(SnapToMainWindow({200, 570 + 49}, size, main), QPoint(200, 570)) << "49 px away: snaps";
    EXPECT_EQ(SnapToMainWindow({200, 570 + 50}, size, main), QPoint(200, 620)) << "50 px away: stays";
    EXPECT_EQ(SnapToMainWindow({730 + 10, 300}, size, main), QPoint(730, 300)) << "right edge";
}

TEST(PictureView, CentringMayGoNegative)
{
    EXPECT_EQ(centredPosition({400, 300}, {100, 50}), QPoint(150, 125));
    // Worked: (400 - 1001) / 2 = -300.5 and (300 - 701) / 2 = -200.5 come out as -300 and -200, as
    // integer division truncating toward zero gives.
    EXPECT_EQ(centredPosition({400, 300}, {1001, 701}), QPoint(-300, -200));
}

class HistoryListTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Initialised from dir, which is declared first, so the folder exists when the registry opens
    // it.
    Registry reg{dir.path()};
    const QString path = QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\GUI");
};

TEST_F(HistoryListTest, NewestFirstNoDuplicatesAtMostTen)
{
    THistoryList list(reg);
    for (int i = 0; i < 11; ++i)
        list.AddFile(QStringLiteral("/p/%1.bmp").arg(i));
    // Eleven files leave ten, with the newest first and the first one added dropped.
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.entries().first(), QStringLiteral("/p/10.bmp"));
    EXPECT_FALSE(list.entries().contains(QStringLiteral("/p/0.bmp"))) << "the oldest is dropped";
    // Adding a name already listed moves it to the front without growing the list.
    list.AddFile(QStringLiteral("/p/5.bmp"));
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.entries().first(), QStringLiteral("/p/5.bmp"));
    EXPECT_EQ(list.entries().count(QStringLiteral("/p/5.bmp")), 1);
}

TEST_F(HistoryListTest, SavingWritesTheEntriesAndDeletesTheRest)
{
    {
        auto key = RegKey::open(reg, Hive::CurrentUser, path + QStringLiteral("\\Recent"), true);
        for (int i = 0; i < 10; ++i)
            key->writeString(QStringLiteral("History%1").arg(i), QStringLiteral("/old/%1").arg(i));
        // Overwrites History3 with an empty value, so loading yields nine entries.
        key->writeString(QStringLiteral("History3"), QString()); // empty values are skipped
    }
    THistoryList list(reg);
    list.LoadFrom(path, QStringLiteral("Recent"));
    EXPECT_EQ(list.count(), 9);
    list.clear();
    list.AddFile(QStringLiteral("/a.bmp"));
    list.AddFile(QStringLiteral("/b.png"));
    // Saving two entries writes History0 and History1, newest first, and removes History2 to
    // History9 left from before.
    ASSERT_TRUE(list.SaveTo(path, QStringLiteral("Recent")));
    // A fresh Registry reads from the folder, so the check sees what was stored.
    Registry fresh(dir.path());
    const QStringList names = fresh.valueNames(Hive::CurrentUser, path + QStringLiteral("\\Recent"));
    EXPECT_EQ(names, (QStringList{"History0", "History1"}));
    EXPECT_EQ(RegKey(fresh, Hive::CurrentUser, path + QStringLiteral("\\Recent")).readString(QStringLiteral("History0")),
              QStringLiteral("/b.png"));
}

TEST_F(HistoryListTest, MenusShowNumberedEntriesAndHandTheNameOn)
{
    QMenu open;
    open.addAction(QStringLiteral("own entry"));
    QMenu popup;
    THistoryList list(reg);
    // The open menu keeps its own entry and gets a separator before the files; the popup holds
    // only the files.
    list.attachMenu(&open);
    list.attachPopup(&popup);
    list.AddFile(QStringLiteral("/x/eins.bmp"));
    list.AddFile(QStringLiteral("/x/zwei.bmp"));
    ASSERT_EQ(popup.actions().size(), 2);
    // Captions carry a one-based accelerator number and the full path, newest first.
    EXPECT_EQ(popup.actions()[0]->text(), QStringLiteral("&1 /x/zwei.bmp"));
    ASSERT_EQ(open.actions().size(), 4) << "own entry, separator, two files";
    EXPECT_TRUE(open.actions()[1]->isSeparator());
    QSignalSpy chosen(&list, &THistoryList::OnSelect);
    popup.actions()[1]->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("/x/eins.bmp"));
    // The caption number is one-based, so 10 gives index 9 and 0 gives -1.
    EXPECT_EQ(historyIndexOfCaption(QStringLiteral("&10 /a b.bmp")), 9);
    EXPECT_EQ(historyIndexOfCaption(QStringLiteral("&0 x")), -1);
}

#include "document/HistoryCombo.h"

TEST_F(HistoryListTest, AHistoryComboRemembersWhatWasTyped)
{
    const QString section = QStringLiteral("AutofilePaths");
    {
        // The inner scope ends the first combo before a fresh registry and a second combo read
        // what was stored.
        THistoryCombo combo(reg);
        combo.setRegistryPath(QStringLiteral("Software\\Velantic\\Orvisto\\5.0"));
        combo.setIniSection(section);
        combo.setEditText(QStringLiteral("/home/a/Bilder"));
        combo.addCurrentText();
        combo.setEditText(QStringLiteral("/tmp"));
        combo.addCurrentText();
        combo.setEditText(QStringLiteral("/home/a/Bilder"));
        combo.addCurrentText();
        // Typing a path again moves it to the front instead of adding a duplicate.
        EXPECT_EQ(combo.history(), (QStringList{"/home/a/Bilder", "/tmp"}));
    }
    Registry fresh(dir.path());
    THistoryCombo again(fresh);
    again.setRegistryPath(QStringLiteral("Software\\Velantic\\Orvisto\\5.0"));
    again.setIniSection(section);
    // Setting the registry path and the section is enough for the second combo to load the two
    // stored entries.
    EXPECT_EQ(again.count(), 2);
    EXPECT_EQ(again.itemText(0), QStringLiteral("/home/a/Bilder"));
}

#include "document/GifColOptForm.h"

#include <QRadioButton>

TEST(GifColOptForm, PreselectsTheChoiceAndGivesBackTheCheckedOne)
{
    ov::document::TGifColOptBMForm form(4);
    EXPECT_EQ(form.choice(), 4);
    form.findChild<QRadioButton *>(QStringLiteral("GifCol6RadioButton"))->setChecked(true);
    EXPECT_EQ(form.choice(), 6);
    form.setChoice(9);
    // Seven buttons stand for choices 0 to 6, so 9 is out of range and selects the first.
    EXPECT_EQ(form.choice(), 0) << "a stored value beyond the list takes the first entry";
    EXPECT_EQ(form.findChildren<QRadioButton *>().size(), 7);
}
