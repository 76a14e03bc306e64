// The Options dialog's logic on a plain map of controls: every field reaches a control, values
// go out and back unchanged, out-of-range values are survived, and the rules, checks and
// standard values do what the dialog promises.
#include "FakeOptionControls.h"
#include "OptionTestRecords.h"

#include "app/options/OptionBindings.h"
#include "app/options/OptionRules.h"
#include "app/options/Options.h"

#include "platform/Registry.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::app;
using ov::test::differences;
using ov::test::offDefaults;

// Gives each choice-type binding its design list, plus the two radio groups, printers named
// "Printer 0", "Printer 1" and so on, and two font names, so indexes and texts behave as they do
// in the dialog.
FakeOptionControls FakeOptionControls::withDialogLists(int printers)
{
    FakeOptionControls c;
    for (const OptionBinding &b : optionBindings())
        if (b.kind == BindingKind::Choice)
            c.lists[QLatin1String(b.control)] = optionDesignItems(QLatin1String(b.control));
    for (const char *n : {"FileNameRadioGroup", "PrPrintDocAlignRadioGroup"})
        c.lists[QLatin1String(n)] = optionDesignItems(QLatin1String(n));
    QStringList printerNames;
    for (int i = 0; i < printers; ++i)
        printerNames.append(QStringLiteral("Printer %1").arg(i));
    c.lists[QStringLiteral("PrinterComboBox")] = printerNames;
    c.lists[QStringLiteral("FontNameComboBox")] = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")};
    return c;
}

namespace {

// Counts any path that begins with /tmp as an existing folder, so the rules run without touching
// the disk.
bool folderExists(const QString &path)
{
    return path.startsWith(QLatin1String("/tmp"));
}

} // namespace

TEST(OptionBindings, EveryStoredFieldHasAControlOrAReason)
{
    QSet<QString> covered;
    // Unbound fields with their reasons and bound options together must name each field only once.
    for (const UnboundOption &u : unboundOptions()) {
        EXPECT_FALSE(covered.contains(QLatin1String(u.field))) << u.field << " twice";
        covered.insert(QLatin1String(u.field));
    }
    for (const OptionBinding &b : optionBindings()) {
        EXPECT_FALSE(covered.contains(QLatin1String(b.option))) << b.option << " twice";
        covered.insert(QLatin1String(b.option));
    }
    // The covered set must then equal the stored option names both ways: no stored field lacks a
    // control or a reason, and no covered name is unknown.
    const QStringList stored = optionValueNames();
    for (const QString &field : stored)
        EXPECT_TRUE(covered.contains(field)) << "option " << field.toStdString() << " has no control and no reason";
    for (const QString &name : covered)
        EXPECT_TRUE(stored.contains(name)) << name.toStdString() << " is no stored option";
}

TEST(OptionDialogModel, FillingAndStoringGivesTheSameRecord)
{
    // Both the default record and offDefaults go through the fake controls and back.
    for (const TOrvistoOptions &original : {TOrvistoOptions{}, offDefaults()}) {
        FakeOptionControls c = FakeOptionControls::withDialogLists();
        OptionDialogState s;
        FillFromOptions(original, c, s);
        TOrvistoOptions stored;
        // StoreToOptions reports through this flag whether a timed scan is running; starting it at
        // true shows that it gets set to false.
        bool running = true;
        EXPECT_TRUE(StoreToOptions(c, s, stored, &running).isEmpty());
        EXPECT_FALSE(running);
        // The dialog's own corrections of the defaults: none but what the table clamps.
        TOrvistoOptions expected = original;
        if (expected.ScanPerSec == 0)
            expected.ScanPerSec = 1; // the seconds field starts at 1
        EXPECT_EQ(differences(stored, expected).join(QLatin1Char(' ')).toStdString(), "");
    }
}

TEST(OptionDialogModel, OutOfRangeValuesAreShownSafelyAndKept)
{
    TOrvistoOptions o;
    // Values beyond their lists or ranges, a line break in a folder, and a font that is not in the
    // list.
    o.FileTyp = 255;
    o.BackColr = 40;
    o.HK3 = 200;
    o.PrPrintDocAlign = 7;
    o.PrPrinterIndex = 12;
    o.LFaktor = -5;
    o.AviTimerIntrv = 50;
    o.OutDir = QStringLiteral("eins\r\nzwei");
    o.FontName = QStringLiteral("MS Sans Serif");
    FakeOptionControls c = FakeOptionControls::withDialogLists();
    OptionDialogState s;
    FillFromOptions(o, c, s);
    // Choices without a matching entry show no selection (-1), the factor is clamped to 1, and the
    // line break is shown as a space.
    EXPECT_EQ(c.index(QStringLiteral("FileTypRadioGroup")), -1);
    EXPECT_EQ(c.index(QStringLiteral("BackColrComboBox")), -1);
    EXPECT_EQ(c.index(QStringLiteral("FontNameComboBox")), -1);
    EXPECT_EQ(c.number(QStringLiteral("LFaktorSpinBox")), 1);
    EXPECT_EQ(c.text(QStringLiteral("OutDirComboBox")), QStringLiteral("eins zwei"));

    // stored starts as o, so fields whose control shows nothing keep their out-of-range values.
    TOrvistoOptions stored = o;
    StoreToOptions(c, s, stored, nullptr);
    EXPECT_EQ(stored.FileTyp, 255);
    EXPECT_EQ(stored.BackColr, 40);
    EXPECT_EQ(stored.HK3, 200);
    EXPECT_EQ(stored.PrPrintDocAlign, 7);
    EXPECT_EQ(stored.PrPrinterIndex, 0); // out of range shows the first printer
    EXPECT_EQ(stored.LFaktor, 1);        // up-down fields keep their clamped position
    // 50 comes back as 100, the lowest value the field shows.
    EXPECT_EQ(stored.AviTimerIntrv, 100);
    // The folder text was not edited, so the record's text with its line break comes back.
    EXPECT_EQ(stored.OutDir, o.OutDir);
    EXPECT_EQ(stored.FontName, o.FontName);

    // Edited texts win.
    c.setText(QStringLiteral("OutDirComboBox"), QStringLiteral("/tmp/neu"));
    StoreToOptions(c, s, stored, nullptr);
    EXPECT_EQ(stored.OutDir, QStringLiteral("/tmp/neu"));
}

TEST(OptionDialogModel, WithoutAPrinterTheIndexBecomesMinusOne)
{
    FakeOptionControls c = FakeOptionControls::withDialogLists(0);
    OptionDialogState s;
    FillFromOptions(TOrvistoOptions{}, c, s);
    TOrvistoOptions stored;
    StoreToOptions(c, s, stored, nullptr);
    EXPECT_EQ(stored.PrPrinterIndex, -1);
}

TEST(OptionDialogModel, OrientationButtonsKeepThePrintMeaning)
{
    // Stored 1 (landscape) is shown as button 0, stored 0 as button 1, and 2 matches no button.
    const struct
    {
        int stored, shown;
    } cases[] = {{1, 0}, {0, 1}, {2, -1}};
    for (const auto &k : cases) {
        TOrvistoOptions o;
        o.PrPrintDocAlign = quint8(k.stored);
        FakeOptionControls c = FakeOptionControls::withDialogLists();
        OptionDialogState s;
        FillFromOptions(o, c, s);
        EXPECT_EQ(c.index(QStringLiteral("PrPrintDocAlignRadioGroup")), k.shown);
    }
    FakeOptionControls c = FakeOptionControls::withDialogLists();
    OptionDialogState s;
    FillFromOptions(TOrvistoOptions{}, c, s);
    c.setIndex(QStringLiteral("PrPrintDocAlignRadioGroup"), 0); // "Horizontal"
    TOrvistoOptions stored;
    StoreToOptions(c, s, stored, nullptr);
    EXPECT_EQ(stored.PrPrintDocAlign, 1); // landscape
}

TEST(ScanDelayList, ListedOwnAndInvalidValues)
{
    const struct
    {
        int stored;
        int selected;
        int entries;
    } cases[] = {{240, 1, 11}, {3000, 10, 11}, {100, 11, 12}, {5000, 11, 12}, {250, -1, 11}};
    for (const auto &k : cases) {
        TOrvistoOptions o;
        o.ScanDelay = k.stored;
        FakeOptionControls c = FakeOptionControls::withDialogLists();
        OptionDialogState s;
        FillFromOptions(o, c, s);
        EXPECT_EQ(c.index(QStringLiteral("ScanDelayComboBox")), k.selected) << k.stored;
        EXPECT_EQ(c.items(QStringLiteral("ScanDelayComboBox")).size(), k.entries) << k.stored;
        TOrvistoOptions stored;
        StoreToOptions(c, s, stored, nullptr);
        EXPECT_EQ(stored.ScanDelay, k.stored);
    }
    FakeOptionControls c = FakeOptionControls::withDialogLists();
    OptionDialogState s;
    TOrvistoOptions o;
    o.ScanDelay = 100;
    FillFromOptions(o, c, s);
    setOwnScanDelay(c, QStringLiteral("abc"));
    EXPECT_EQ(c.items(QStringLiteral("ScanDelayComboBox")).size(), 12); // replaced, not added
    o.Intro = true;
    c.setChecked(QStringLiteral("IntroCheckBox"), false);
    // An own entry that is no number gives this message key, and the delay keeps 100.
    EXPECT_EQ(StoreToOptions(c, s, o, nullptr), QStringLiteral("showmsg_invalid_delay_val + E.message"));
    EXPECT_EQ(o.ScanDelay, 100);
    EXPECT_FALSE(o.Intro); // the rest is written
    // A numeric own entry replaces it and is stored.
    setOwnScanDelay(c, QStringLiteral("750"));
    StoreToOptions(c, s, o, nullptr);
    EXPECT_EQ(o.ScanDelay, 750);
}

TEST(OptionRules, CouplingsAndEnabling)
{
    FakeOptionControls c = FakeOptionControls::withDialogLists();
    OptionDialogState s;
    FillFromOptions(TOrvistoOptions{}, c, s);
    // Rules are applied as if the program page were shown, with paths under /tmp as the only
    // existing folders.
    RuleContext ctx{PageProgram, folderExists};
    // set and choose change one control and then run its rule, as the dialog does after a user
    // change.
    auto set = [&](const char *n, bool on) {
        c.setChecked(QLatin1String(n), on);
        return ApplyRule(QLatin1String(n), c, ctx);
    };
    auto choose = [&](const char *n, int i) {
        c.setIndex(QLatin1String(n), i);
        return ApplyRule(QLatin1String(n), c, ctx);
    };
    set("StatBarCheckBox", true);
    set("OnceCellStatbarCheckBox", true);
    // Checking the one-cell status bar clears the status bar, and checking the status bar again
    // clears the one-cell box, so the two exclude each other.
    EXPECT_FALSE(c.checked(QStringLiteral("StatBarCheckBox")));
    set("StatBarCheckBox", true);
    EXPECT_FALSE(c.checked(QStringLiteral("OnceCellStatbarCheckBox")));
    // Unchecking the status bar also clears its hints.
    c.setChecked(QStringLiteral("StatBarHintsCheckBox"), true);
    set("StatBarCheckBox", false);
    EXPECT_FALSE(c.checked(QStringLiteral("StatBarHintsCheckBox")));

    choose("SBForceRadioGroup", 1); // "Stark" forces "Durchgehend"
    EXPECT_EQ(c.index(QStringLiteral("SBorderRadioGroup")), 1);
    choose("SBorderRadioGroup", 0); // "Gestrichelt" sets "Normal"
    EXPECT_EQ(c.index(QStringLiteral("SBForceRadioGroup")), 0);

    set("SysKeysCheckBox", false);
    // With system keys off, the hotkey lists (here the first and the last) and the two hotkey
    // output boxes are disabled.
    for (const char *n : {"HK1ComboBox", "HK6ComboBox", "WithOrvistoWinCheckBox", "HotkeyOutputExternCheckBox"})
        EXPECT_FALSE(c.enabled(QLatin1String(n))) << n;
    set("ExtGrafikEditorCheckBox", true);
    // The external editor box enables its button and OVVisAScanCheckBox.
    EXPECT_TRUE(c.enabled(QStringLiteral("ExtGrEdtButton")));
    EXPECT_TRUE(c.enabled(QStringLiteral("OVVisAScanCheckBox")));
    // Scan tool 5 disables the preview button, and AVI frame choice 0 disables moving the grabber.
    choose("ScanToolListBox", 5);
    EXPECT_FALSE(c.enabled(QStringLiteral("PreviewButton")));
    choose("AviFrameInitRadioGroup", 0);
    EXPECT_FALSE(c.enabled(QStringLiteral("MoveGrabberCheckBox")));
    // Mail service 2 disables the attachment box and the SMTP button; service 1 enables SMTP and
    // disables MAPI.
    choose("MailServiceRadioGroup", 2);
    EXPECT_FALSE(c.enabled(QStringLiteral("GraphicAsAttachCheckBox")));
    EXPECT_FALSE(c.enabled(QStringLiteral("SmtpConfigButton")));
    choose("MailServiceRadioGroup", 1);
    EXPECT_TRUE(c.enabled(QStringLiteral("SmtpConfigButton")));
    EXPECT_FALSE(c.enabled(QStringLiteral("MapiConfigButton")));
    // A line width of 3 checks the dotted-line box.
    c.setNumber(QStringLiteral("CRLineWidthSpinBox"), 3);
    ApplyRule(QStringLiteral("CRLineWidthSpinBox"), c, ctx);
    EXPECT_TRUE(c.checked(QStringLiteral("CRDotLineCheckBox")));

    // The AVI folder boxes refuse a missing folder while their page is shown.
    ctx.activePage = PageAvi;
    c.setText(QStringLiteral("TmpAviPathComboBox"), QStringLiteral("/nowhere"));
    // The refusal names its message and the control to focus, and it unchecks the box again.
    const RuleOutcome refused = set("TmpAviDelCheckBox", true);
    EXPECT_EQ(refused.messageKey, QStringLiteral("showmsg_first_path_then_check"));
    EXPECT_EQ(refused.focus, QStringLiteral("TmpAviPathComboBox"));
    EXPECT_FALSE(c.checked(QStringLiteral("TmpAviDelCheckBox")));
    c.setText(QStringLiteral("TmpAviPathComboBox"), QStringLiteral("/tmp/avi"));
    EXPECT_TRUE(set("TmpAviDelCheckBox", true).messageKey.isEmpty());
    // Emptying the folder text while the AVI page is shown unchecks the delete box as well.
    c.setText(QStringLiteral("TmpAviPathComboBox"), QString());
    ApplyRule(QStringLiteral("TmpAviPathComboBox"), c, ctx);
    EXPECT_FALSE(c.checked(QStringLiteral("TmpAviDelCheckBox")));
}

TEST(OptionRules, DuplicateHotkeys)
{
    FakeOptionControls c = FakeOptionControls::withDialogLists();
    OptionDialogState s;
    FillFromOptions(TOrvistoOptions{}, c, s); // HK6 is "STRG + B"
    EXPECT_FALSE(hotkeyClashes(c, 1));
    // Entry 1 in HK1 equals HK6's entry, so a clash is reported.
    c.setIndex(QStringLiteral("HK1ComboBox"), 1);
    EXPECT_TRUE(hotkeyClashes(c, 1));
}

TEST(OptionRules, AutomaticFileAndEditorChecks)
{
    // The file check finds no file anywhere, so only folder existence through folderExists
    // decides.
    const auto noFile = [](const QString &) { return false; };
    const struct
    {
        const char *folder;
        const char *name;
        int naming;
        const char *key;
        bool mayClose;
    } cases[] = {
        {"", "Scan_", 0, "showmsg_please_cordir", false},
        {"", "", 0, "showmsg_please_cor_save_dir", false},
        {"/tmp", "", 0, "showmsg_no_filename", false},
        {"/tmp", "", 2, "", true}, // manual names need none
        {"/tmp", "Scan_", 1, "", true},
    };
    for (const auto &k : cases) {
        FakeOptionControls c = FakeOptionControls::withDialogLists();
        OptionDialogState s;
        FillFromOptions(TOrvistoOptions{}, c, s);
        c.setChecked(QStringLiteral("PersSaveCheckBox"), true);
        c.setText(QStringLiteral("OutDirComboBox"), QLatin1String(k.folder));
        c.setText(QStringLiteral("FileNameComboBox"), QLatin1String(k.name));
        c.setIndex(QStringLiteral("FileNameRadioGroup"), k.naming);
        // With the check flag true, the files page is validated and each failure points to
        // PageFiles; with it false, the same controls give no message.
        const ValidationOutcome v = ValidatePages(c, {}, true, folderExists, noFile);
        EXPECT_EQ(v.messageKey, QLatin1String(k.key)) << k.folder << "|" << k.name;
        if (*k.key)
            EXPECT_EQ(v.page, PageFiles);
        EXPECT_TRUE(ValidatePages(c, {}, false, folderExists, noFile).messageKey.isEmpty());
        // CheckBeforeClose runs the same checks and allows closing only where no message came.
        EXPECT_EQ(CheckBeforeClose(c, {}, folderExists, [] { return true; }), k.mayClose);
    }
    FakeOptionControls c = FakeOptionControls::withDialogLists();
    OptionDialogState s;
    FillFromOptions(TOrvistoOptions{}, c, s);
    c.setChecked(QStringLiteral("HotkeyOutputExternCheckBox"), true);
    // Hotkey output to an external editor whose path does not exist asks for an editor to be
    // chosen on the program page.
    const ValidationOutcome v = ValidatePages(c, QStringLiteral("/nope"), false, folderExists, noFile);
    EXPECT_EQ(v.messageKey, QStringLiteral("showmsg_no_graphedt_define"));
    EXPECT_TRUE(v.chooseEditor);
    EXPECT_EQ(v.page, PageProgram);
    bool asked = false;
    // Closing calls the chooser, and when it returns false the dialog stays open.
    EXPECT_FALSE(CheckBeforeClose(c, {}, folderExists, [&] { return asked = true, false; }));
    EXPECT_TRUE(asked);
}

TEST(OptionRules, StandardValues)
{
    // The context for standard values: program folder, print footer, and folder callbacks that
    // remember what was made.
    StandardContext ctx;
    ctx.programFolder = QStringLiteral("/opt/ov");
    ctx.footerText = QStringLiteral("Orvisto 5.0 (c)");
    QSet<QString> made;
    ctx.folderExists = [&](const QString &p) { return made.contains(p); };
    ctx.makeFolder = [&](const QString &p) { return made.insert(p), true; };

    FakeOptionControls c = FakeOptionControls::withDialogLists();
    OptionDialogState s;
    FillFromOptions(offDefaults(), c, s);
    // With offDefaults, the files page alone gives this message and changes nothing.
    EXPECT_EQ(ApplyPageStandards(PageFiles, c, s, ctx), QStringLiteral("showmsg_no_std_autofile_settings"));
    EXPECT_EQ(c.text(QStringLiteral("FileNameComboBox")), QStringLiteral("Aufnahme_")); // nothing changed

    // All pages at once succeed and create /opt/ov/Pictures through makeFolder.
    EXPECT_EQ(ApplyAllStandards(c, s, ctx), QStringLiteral("showmsg_std_settings_was_set"));
    EXPECT_TRUE(made.contains(QStringLiteral("/opt/ov/Pictures")));
    TOrvistoOptions o = offDefaults();
    StoreToOptions(c, s, o, nullptr);
    EXPECT_TRUE(o.PersSave);
    EXPECT_EQ(o.OutDir, offDefaults().OutDir); // created, but the folder text stays
    EXPECT_EQ(o.FileTyp, 1);
    EXPECT_TRUE(o.IsAutoincFileName);
    EXPECT_EQ(o.FileName, QStringLiteral("Scan_"));
    EXPECT_EQ(o.ScanDelay, 240);
    EXPECT_EQ(o.SBorder, 1);
    EXPECT_EQ(o.SBForce, 0);
    EXPECT_EQ(o.SoundFileNr, 1);
    // Standard hotkeys: lists 1 to 6 get entries 0, 2, 3, 4, 5 and 1.
    EXPECT_EQ((std::array<int, 6>{o.HK1, o.HK2, o.HK3, o.HK4, o.HK5, o.HK6}), (std::array<int, 6>{0, 2, 3, 4, 5, 1}));
    // The print text becomes the footer from the context.
    EXPECT_EQ(o.PrintText, ctx.footerText);
    EXPECT_EQ(o.PrTextGrFont, 10);
    EXPECT_EQ(o.TimeScanCount, 2);
    // The AVI temp folder is AviPics under the program folder, and the copy folder is cleared.
    EXPECT_EQ(o.TmpAviPath, QStringLiteral("/opt/ov/AviPics"));
    EXPECT_TRUE(o.AviCopyPath.isEmpty());
    EXPECT_EQ(o.BmpPixForm, 6);
    EXPECT_EQ(o.GifColOpt, 0);
    EXPECT_EQ(o.Language, 0);
    EXPECT_EQ(o.PrPrintDocAlign, 1); // "Horizontal": landscape
    EXPECT_EQ(o.PrPrinterIndex, 0);
    EXPECT_TRUE(o.ExpDimParts);
    EXPECT_EQ(o.MailService, 0);
    EXPECT_EQ(o.AttachType, 1);
    EXPECT_TRUE(o.SmtpHost.isEmpty());
    EXPECT_EQ(o.SmtpSubject, QStringLiteral("Grüße")); // kept
    EXPECT_EQ(o.MapiBody, QStringLiteral("Guten Tag,"));
    EXPECT_TRUE(o.CRDotLine);
    EXPECT_EQ(o.TxtPenColr, 2);
    // Left alone.
    EXPECT_TRUE(o.Intro);
    EXPECT_EQ(o.ExtGrEdtPath, offDefaults().ExtGrEdtPath);
    EXPECT_EQ(o.Script, offDefaults().Script);
    EXPECT_EQ(o.HotkeyCursor, 7);
    EXPECT_FALSE(o.CursorHint);
}

TEST(OptionRules, SmallTables)
{
    // Hint keys skip 8: list index 6 gives Hint7, 7 gives Hint9 and 12 gives Hint14.
    EXPECT_EQ(scanToolHintKey(6), QStringLiteral("ScanToolListBox_Hint7"));
    EXPECT_EQ(scanToolHintKey(7), QStringLiteral("ScanToolListBox_Hint9"));
    EXPECT_EQ(scanToolHintKey(12), QStringLiteral("ScanToolListBox_Hint14"));
    // Of the five AVI sizes, 1024×768 allows the first four, 1280×1024 allows all and 640×480 only
    // the first.
    EXPECT_EQ(aviSizesUsable(1024, 768), (std::array<bool, 5>{true, true, true, true, false}));
    EXPECT_EQ(aviSizesUsable(1280, 1024), (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_EQ(aviSizesUsable(640, 480), (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(optionPageHelpTopic(PageAvi), QStringLiteral("video.htm"));
    // HK1's design list holds 15 entries.
    EXPECT_EQ(optionDesignItems(QStringLiteral("HK1ComboBox")).size(), 15);
}
