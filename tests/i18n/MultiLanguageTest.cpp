/*
 * Unit tests for the language layer: reading scripts (sections, value forms, Windows-1252 bytes
 * and line ends), TMultiLanguage applying property lines to a small window, the integer and colour
 * parser, the LanguageHub mapping language indexes to sections and retranslating registered
 * windows, ComponentTable lookups, and PropertyTables registration. TestWindow builds widgets with
 * German design texts and registers them in a ComponentTable. Each test then runs a script and a
 * language through TMultiLanguage and compares the widgets. Tests that use the hub reset its
 * single instance before and after, because every test shares it.
 */
#include "i18n/Cp1252.h"
#include "i18n/LanguageHub.h"
#include "i18n/MultiLanguage.h"
#include "i18n/ValueIdentifiers.h"
#include "i18n/WindowTranslator.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ov::i18n;

namespace {

// A small window: a label, a button, a combo box and a menu entry, registered by name.
struct TestWindow
{
    // Declared first, so it is built before the widgets that take it as parent and destroyed after
    // table and ml, which are declared later. Destroying it deletes the child widgets that the raw
    // pointers point to.
    QWidget window;
    QLabel *label = new QLabel(QStringLiteral("Bezeichnung"), &window);
    QPushButton *button = new QPushButton(QStringLiteral("&Laden"), &window);
    QComboBox *combo = new QComboBox(&window);
    QMenu *menu = new QMenu(QStringLiteral("&Datei"), &window);
    // The menu owns the action; both are reached through the names set in the constructor.
    QAction *action = menu->addAction(QStringLiteral("&Öffnen"));
    ComponentTable table{&window};
    // Takes the table declared just above, so the table is fully constructed before it.
    TMultiLanguage ml{table, QStringLiteral("TestMultiLanguage")};

    TestWindow()
    {
        window.setWindowTitle(QStringLiteral("Testfenster"));
        label->setObjectName(QStringLiteral("InfoLabel"));
        button->setObjectName(QStringLiteral("LoadButton"));
        combo->setObjectName(QStringLiteral("KindComboBox"));
        // These two German items are the design list that a language without an Items line brings
        // back.
        combo->addItems({QStringLiteral("eins"), QStringLiteral("zwei")});
        menu->setObjectName(QStringLiteral("DateiMenuItem"));
        action->setObjectName(QStringLiteral("OpenMenuItem"));
        // Registers the window and its descendants once every name and item has been set.
        table.addDescendants(&window);
    }

    // The script must be set before the language; SetLanguage then applies that section. SetScript
    // alone already applies the entries placed before the first header, as the pre-header test
    // shows.
    void run(const QStringList &script, const QString &language)
    {
        ml.SetScript(script);
        ml.SetLanguage(language);
    }
};

} // namespace

// Headers are matched ignoring case but are not trimmed. "[ german ]" makes a section named "
// german ", which is found only with the spaces.
TEST(LanguageScriptTest, SectionsMatchByCaseButNotWithInnerSpaces)
{
    const auto script = LanguageScript::fromLines({QStringLiteral("[English]"), QStringLiteral("a=1"),
                                                   QStringLiteral("[ german ]"), QStringLiteral("b=2")});
    ASSERT_NE(script->section(QStringLiteral("english")), nullptr);
    EXPECT_EQ(script->section(QStringLiteral("german")), nullptr);
    EXPECT_NE(script->section(QStringLiteral(" german ")), nullptr);
}

TEST(LanguageScriptTest, ValueFormsQuotesAndLineBreaks)
{
    TestWindow w;
    // Covers these forms: a quoted value keeps its inner spaces; a lone quote stays literal; \n
    // becomes a line break; key and value are trimmed and split at the first '='. Lines without
    // '=' and lines starting with ';' give no key. The first of two equal keys wins, and a
    // repeated [english] header adds to the earlier section.
    w.run({QStringLiteral("[english]"), QStringLiteral("spaced = ' both ' "), QStringLiteral("quote='"),
           QStringLiteral("twolines=a\\nb"), QStringLiteral("  eq = x=y  "), QStringLiteral("noequals"),
           QStringLiteral("; comment=no"), QStringLiteral("dup=first"), QStringLiteral("dup=second"),
           QStringLiteral("[german]"), QStringLiteral("other=x"), QStringLiteral("[english]"), QStringLiteral("late=yes")},
          QStringLiteral("english"));
    EXPECT_EQ(w.ml.GetText(QStringLiteral("spaced")), QStringLiteral(" both "));
    EXPECT_EQ(w.ml.GetText(QStringLiteral("quote")), QStringLiteral("'"));
    EXPECT_EQ(w.ml.GetText(QStringLiteral("twolines")), QStringLiteral("a\nb"));
    EXPECT_EQ(w.ml.GetText(QStringLiteral("eq")), QStringLiteral("x=y"));
    EXPECT_EQ(w.ml.GetText(QStringLiteral("dup")), QStringLiteral("first"));
    EXPECT_EQ(w.ml.GetText(QStringLiteral("late")), QStringLiteral("yes")) << "repeated sections merge";
    // Keys of another section are invisible. A missing key reads as an empty string, not an error.
    EXPECT_EQ(w.ml.GetText(QStringLiteral("other")), QString());
    EXPECT_EQ(w.ml.GetText(QStringLiteral("; comment")), QString());
    EXPECT_EQ(w.ml.GetText(QStringLiteral("DUP")), QString()) << "keys compare with exact case";
    EXPECT_EQ(w.ml.GetText(QStringLiteral("missing")), QString());
}

TEST(LanguageScriptTest, BytesAreCp1252WithAnyLineEnd)
{
    // One key per line-end style: CRLF, a lone CR and a lone LF. The literal is split after \xdf
    // because a C++ hex escape would otherwise take in the following 'e'.
    const QByteArray bytes("[german]\r\nk1=Gr\xf6\xdf" "e\rk2=\x80 5\nk3=\x84z\x93");
    TestWindow w;
    w.ml.SetScript(LanguageScript::fromBytes(bytes));
    w.ml.SetLanguage(QStringLiteral("german"));
    // Bytes above 0x7F decode as Windows-1252, which covers the euro sign and the typographic
    // quotes as well as the Latin-1 letters.
    EXPECT_EQ(w.ml.GetText(QStringLiteral("k1")), QString::fromUtf8("Größe"));
    EXPECT_EQ(w.ml.GetText(QStringLiteral("k2")), QString::fromUtf8("€ 5"));
    EXPECT_EQ(w.ml.GetText(QStringLiteral("k3")), QString::fromUtf8("„z“"));
    // encodeCp1252 is the reverse mapping, checked on the same kinds of characters.
    EXPECT_EQ(encodeCp1252(QString::fromUtf8("„Größe“ €")), QByteArray("\x84Gr\xf6\xdf" "e\x93 \x80"));
}

TEST(LanguageScriptTest, MissingFileGivesEmptyScript)
{
    // A missing file gives a non-null, empty script, so callers can dereference the result without
    // a null check.
    EXPECT_TRUE(LanguageScript::load(QStringLiteral("/nonexistent/Languages.lng"))->isEmpty());
}

TEST(MultiLanguageTest, EntriesBeforeFirstHeaderOnlyForEmptyLanguage)
{
    TestWindow w;
    // Lines before the first header belong to the empty language name, which SetScript applies at
    // once.
    w.ml.SetScript(QStringList{QStringLiteral("InfoLabel.Caption=vorab"), QStringLiteral("[english]"),
                               QStringLiteral("x=1")});
    EXPECT_EQ(w.label->text(), QStringLiteral("vorab"));
    w.ml.SetLanguage(QStringLiteral("english"));
    // Once SetLanguage has run, the pre-header entry is no longer visible through GetText.
    EXPECT_EQ(w.ml.GetText(QStringLiteral("InfoLabel.Caption")), QString());
}

TEST(MultiLanguageTest, PropertyPathsReachComponentsAndFonts)
{
    TestWindow w;
    // Shows the property rules. Component and property names ignore case ("infolabel.CAPTION"). A
    // Hint "a|b" sets the tool tip to a and the status tip to b. Items splits at \n and replaces
    // the whole list. Font.Color takes a named colour and Font.Style a bracketed set. A bare
    // Caption sets the window title.
    w.run({QStringLiteral("[english]"), QStringLiteral("infolabel.CAPTION=Label"),
           QStringLiteral("LoadButton.Caption=&Load"), QStringLiteral("LoadButton.Hint=Loads|Loads the file"),
           QStringLiteral("KindComboBox.Items=one\\ntwo\\nthree"), QStringLiteral("DateiMenuItem.Caption=&File"),
           QStringLiteral("OpenMenuItem.Caption=&Open..."), QStringLiteral("OpenMenuItem.Hint=Open a picture"),
           QStringLiteral("InfoLabel.Font.Color=clRed"), QStringLiteral("LoadButton.Font.Style=[fsBold,fsItalic]"),
           QStringLiteral("LoadButton.Font.Size=14"), QStringLiteral("Caption=Test window")},
          QStringLiteral("english"));
    EXPECT_EQ(w.label->text(), QStringLiteral("Label"));
    EXPECT_EQ(w.button->text(), QStringLiteral("&Load"));
    EXPECT_EQ(w.button->toolTip(), QStringLiteral("Loads"));
    EXPECT_EQ(w.button->statusTip(), QStringLiteral("Loads the file"));
    ASSERT_EQ(w.combo->count(), 3);
    EXPECT_EQ(w.combo->itemText(2), QStringLiteral("three"));
    EXPECT_EQ(w.menu->title(), QStringLiteral("&File"));
    EXPECT_EQ(w.action->text(), QStringLiteral("&Open..."));
    EXPECT_EQ(w.action->statusTip(), QStringLiteral("Open a picture"));
    EXPECT_EQ(w.label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(w.button->font().bold());
    EXPECT_TRUE(w.button->font().italic());
    EXPECT_EQ(w.button->font().pointSize(), 14);
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Test window"));
}

// Named colours and # numbers use the same byte order. So clRed, which the parser test gives as
// 0x0000FF, and #FF0000 produce different colours.
TEST(MultiLanguageTest, HashColourIsTheHexNumberItself)
{
    TestWindow w;
    w.run({QStringLiteral("[english]"), QStringLiteral("InfoLabel.Font.Color=#FF0000")}, QStringLiteral("english"));
    // 0xFF0000 is blue in the script's BGR colour numbers.
    EXPECT_EQ(w.label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST(MultiLanguageTest, LaterLineWinsForTheSameProperty)
{
    TestWindow w;
    // Unlike GetText, where the first of two equal keys wins, property lines are applied in order,
    // so the later one stays.
    w.run({QStringLiteral("[english]"), QStringLiteral("InfoLabel.Caption=one"), QStringLiteral("InfoLabel.Caption=two")},
          QStringLiteral("english"));
    EXPECT_EQ(w.label->text(), QStringLiteral("two"));
}

TEST(MultiLanguageTest, BadLinesChangeNothingElse)
{
    TestWindow w;
    // A known width lets the test see that InfoLabel.Width=abc left the label alone.
    w.label->resize(50, 20);
    // Mixes several kinds of bad line: unparsable values, unknown components and properties,
    // nested paths, properties outside the script's reach (StyleSheet, objectName), markup in
    // texts and malformed paths. The last line must still apply.
    w.run({QStringLiteral("[english]"), QStringLiteral("InfoLabel.Width=abc"), QStringLiteral("InfoLabel.Visible=Maybe"),
           QStringLiteral("InfoLabel.Font.Style=[fsHeavy]"), QStringLiteral("NoSuchLabel.Caption=x"),
           QStringLiteral("InfoLabel.NoSuchProperty=x"), QStringLiteral("InfoLabel.Font=Arial"),
           QStringLiteral("InfoLabel.Font.Color.Red=1"), QStringLiteral("InfoLabel.StyleSheet=color:red"),
           QStringLiteral("InfoLabel.objectName=Hacked"), QStringLiteral("InfoLabel.Caption=<b>bold</b>"),
           QStringLiteral("LoadButton.Hint=<img src=x>"), QStringLiteral("..=x"), QStringLiteral(".=x"),
           QStringLiteral("InfoLabel..Caption=x"), QStringLiteral("LoadButton.Caption=after")},
          QStringLiteral("english"));
    EXPECT_EQ(w.label->width(), 50);
    EXPECT_EQ(w.label->objectName(), QStringLiteral("InfoLabel"));
    EXPECT_TRUE(w.label->styleSheet().isEmpty());
    EXPECT_EQ(w.label->textFormat(), Qt::PlainText) << "script texts never become markup";
    EXPECT_EQ(w.label->text(), QStringLiteral("<b>bold</b>"));
    EXPECT_FALSE(w.button->toolTip().contains(QStringLiteral("<img"))) << w.button->toolTip().toStdString();
    EXPECT_EQ(w.button->text(), QStringLiteral("after")) << "lines after a bad value still apply";
    // Only three lines are recorded as rejected. Most of the other ignored lines here, such as
    // unknown names or empty path parts, are dropped without a record.
    EXPECT_EQ(w.ml.LastRejectedLines().size(), 3);
}

TEST(MultiLanguageTest, DesignTextsComeBackWhenTheLanguageLacksTheLine)
{
    TestWindow w;
    // [german] has no InfoLabel.Caption or Items line. Switching to it must bring back the design
    // texts the widgets had before any language was applied.
    const QStringList script{QStringLiteral("[english]"), QStringLiteral("InfoLabel.Caption=Label"),
                             QStringLiteral("OpenMenuItem.Caption=&Open"), QStringLiteral("KindComboBox.Items=one\\ntwo"),
                             QStringLiteral("[german]"), QStringLiteral("OpenMenuItem.Caption=Ö&ffnen...")};
    w.run(script, QStringLiteral("english"));
    EXPECT_EQ(w.label->text(), QStringLiteral("Label"));
    w.ml.SetLanguage(QStringLiteral("german"));
    EXPECT_EQ(w.label->text(), QStringLiteral("Bezeichnung"));
    EXPECT_EQ(w.action->text(), QStringLiteral("Ö&ffnen..."));
    EXPECT_EQ(w.combo->itemText(0), QStringLiteral("eins"));
}

TEST(ValueIdentifiersTest, IntegerForms)
{
    struct Case { const char *text; std::optional<int> value; };
    // Accepted forms: decimal, $ and 0x hex, # hex, and named constants, which ignore case (e.g.
    // "CLRED"). clBtnFace's value is above INT_MAX; converting it to int gives a negative number.
    // Unparsable text, "#xyz", empty text and a number too large for the parser give nullopt.
    const Case cases[] = {
        {"12", 12}, {"-3", -3}, {"$1F", 31}, {"0x10", 16}, {"crHandPoint", -21}, {"CLRED", 0x0000FF},
        {"clBtnFace", int(0x8000000F)}, {"ANSI_CHARSET", 0}, {"russian_charset", 204}, {"#00FF00", 0x00FF00},
        {"abc", std::nullopt}, {"#xyz", std::nullopt}, {"", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseScriptInteger(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(LanguageHubTest, IndexMapsToSectionsAndOptionalLanguagesNeedTheirHeader)
{
    // Index 0 and index 7 both yield "german"; index 4 names an optional section.
    EXPECT_EQ(SectionNameForLanguageIndex(0), QStringLiteral("german"));
    EXPECT_EQ(SectionNameForLanguageIndex(1), QStringLiteral("english"));
    EXPECT_EQ(SectionNameForLanguageIndex(4), QStringLiteral("france"));
    EXPECT_EQ(SectionNameForLanguageIndex(7), QStringLiteral("german"));
    // An optional language counts as offered only when its header is a whole line of the script,
    // matched ignoring case. " [espaniol]" with a leading space does not offer index 3. Index 1
    // counts as offered even though this script has no [english] header, while index 2 does not.
    const auto script = LanguageScript::fromLines({QStringLiteral("[FRANCE]"), QStringLiteral(" [espaniol]")});
    EXPECT_TRUE(ScriptOffersLanguage(*script, 4));
    EXPECT_FALSE(ScriptOffersLanguage(*script, 3)) << "whole lines, not trimmed";
    EXPECT_FALSE(ScriptOffersLanguage(*script, 2));
    EXPECT_TRUE(ScriptOffersLanguage(*script, 1));
}

TEST(LanguageHubTest, SwitchingRetranslatesOpenWindowsAndTitles)
{
    LanguageHub &hub = LanguageHub::instance();
    hub.ResetForTests();
    hub.SetScript(LanguageScript::fromLines({QStringLiteral("[german]"), QStringLiteral("Set_T_Title=Titel"),
                                             QStringLiteral("[english]"), QStringLiteral("Set_T_Title=Title"),
                                             QStringLiteral("OkButton.Caption=OK!")}));
    QWidget first;
    auto *ok = new QPushButton(QStringLiteral("Übernehmen"), &first);
    ok->setObjectName(QStringLiteral("OkButton"));
    int afterApply = 0;
    {
        // Constructing the translator registers it with the hub, and destroying it at the end of
        // this block removes it, as the check after the block confirms.
        WindowTranslator lang(&first, QStringLiteral("TMultiLanguage"), QStringLiteral("Set_T_Title"));
        lang.components().add(ok);
        lang.AfterApply = [&] { ++afterApply; };
        // After the reset the hub's index is 0, so this first apply reads [german].
        lang.ApplyCurrentLanguage();
        EXPECT_EQ(first.windowTitle(), QStringLiteral("Titel"));
        hub.SwitchLanguage(1);
        EXPECT_EQ(first.windowTitle(), QStringLiteral("Title"));
        EXPECT_EQ(ok->text(), QStringLiteral("OK!"));
        EXPECT_EQ(lang.GetText(QStringLiteral("Set_T_Title")), QStringLiteral("Title"));
        hub.SwitchLanguage(0);
        // [german] lacks OkButton.Caption, so the design text comes back.
        EXPECT_EQ(ok->text(), QStringLiteral("Übernehmen"));
        // One call comes from ApplyCurrentLanguage and one from each of the two switches.
        EXPECT_EQ(afterApply, 3);
    }
    EXPECT_TRUE(hub.Windows().empty());
    hub.SwitchLanguage(1); // no window left: nothing to do, nothing dangling
    hub.ResetForTests();
}

TEST(LanguageHubTest, MissingScriptKeepsDesignTexts)
{
    LanguageHub &hub = LanguageHub::instance();
    hub.ResetForTests();
    // Loading a missing file leaves the hub with an empty script, so switching changes no text.
    hub.LoadScript(QStringLiteral("/nonexistent/Languages.lng"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Skalieren"));
    WindowTranslator lang(&window, QStringLiteral("ScaleMultiLanguage"), QStringLiteral("Set_ScaleForm_Title"));
    hub.SwitchLanguage(1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Skalieren"));
    EXPECT_EQ(lang.GetText(QStringLiteral("Set_ScaleForm_Title")), QString());
    hub.ResetForTests();
}

TEST(ComponentTableTest, MenusOutsideTheWindowTreeAndNamedMenuActions)
{
    QWidget window;
    ComponentTable table(&window);
    // Created without a parent, so walking the window does not reach it; it is added to the table
    // on its own.
    QMenu tray; // no parent, as the tray menu
    tray.setObjectName(QStringLiteral("TrayBarPopupMenu"));
    QAction *quit = tray.addAction(QStringLiteral("Orvisto &beenden"));
    quit->setObjectName(QStringLiteral("TrayExitMenuItem"));
    QMenu *sub = tray.addMenu(QStringLiteral("&Sprache"));
    sub->setObjectName(QStringLiteral("LanguageMenuItem"));
    // The menu and its menuAction share one name; the lookup below shows that the menu is
    // returned.
    sub->menuAction()->setObjectName(QStringLiteral("LanguageMenuItem"));
    table.addDescendants(&window);
    table.addDescendants(&tray);
    // The lookup ignores case.
    EXPECT_EQ(table.find(QStringLiteral("languagemenuitem")), sub) << "the name stands for the menu";
    TMultiLanguage ml(table, QStringLiteral("OVMultiLanguage"));
    ml.SetScript(QStringList{QStringLiteral("[english]"), QStringLiteral("TrayExitMenuItem.Caption=&Quit Orvisto"),
                             QStringLiteral("LanguageMenuItem.Caption=&Language")});
    ml.SetLanguage(QStringLiteral("english"));
    EXPECT_EQ(quit->text(), QStringLiteral("&Quit Orvisto"));
    EXPECT_EQ(sub->title(), QStringLiteral("&Language"));
    // A component destroyed while its window lives is skipped, not dereferenced.
    delete sub;
    ml.SetLanguage(QStringLiteral("german"));
    // [german] has no line for the quit entry, so its design text returns.
    EXPECT_EQ(quit->text(), QStringLiteral("Orvisto &beenden"));
}

// A widget class of the program registers its own properties, possibly after windows have
// been translated: what earlier passes remembered stays valid.
TEST(PropertyTablesTest, ClassesRegisteredLaterAndRestoreStillWork)
{
    TestWindow w;
    w.run({QStringLiteral("[english]"), QStringLiteral("InfoLabel.Caption=Label")}, QStringLiteral("english"));
    // Registered on QWidget, yet it reaches the QLabel. The key is given in lowercase while the
    // script writes HelpKeyword, so property names match ignoring case.
    PropertyTables::instance().registerClass(&QWidget::staticMetaObject, {
        {QStringLiteral("helpkeyword"), PropertyEntry{ValueKind::String, [](QObject *o, const QVariant &v) {
             o->setProperty("_ov_test_help", v);
         }}},
    });
    // Switching back to German after the registration still restores the caption recorded in the
    // earlier pass.
    w.ml.SetLanguage(QStringLiteral("german"));
    EXPECT_EQ(w.label->text(), QStringLiteral("Bezeichnung"));
    // The new script replaces the earlier one, and applying it sets the new property through the
    // registered setter.
    w.ml.SetScript(QStringList{QStringLiteral("[english]"), QStringLiteral("InfoLabel.HelpKeyword=scan")});
    w.ml.SetLanguage(QStringLiteral("english"));
    EXPECT_EQ(w.label->property("_ov_test_help").toString(), QStringLiteral("scan"));
}
