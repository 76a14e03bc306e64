// Walks every window the program builds, in German and then in English, and fails on any
// text that stayed German: one that reads the same in both and is no name or number.
#include "document/PointerShapes.h"
#include "WindowCatalog.h"

#include "i18n/LanguageHub.h"
#include "i18n/LanguageScript.h"
#include "i18n/WindowTranslator.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace ov::i18n;

namespace {

// Parsed once through a function-local static and kept for the whole test binary. The test only
// asserts that the returned pointer is non-null. A missing file still gives an empty script
// object, so this check alone does not prove that the file had any sections.
ScriptPtr shippedScript()
{
    static const ScriptPtr script =
        LanguageScript::load(QStringLiteral(OV_SOURCE_DIR) + QStringLiteral("/data/Templates/Languages.lng"));
    return script;
}

// Texts that read the same in both languages: names, numbers, words both languages share.
bool neutral(const QString &text)
{
    // Entries are compared as exact, case-sensitive text, including the mnemonic ampersand. So
    // "&Start" and "Sta&rt" would be different entries, and a shared word whose mnemonic moves to
    // another letter needs its own entry here.
    static const QSet<QString> same = {
        QStringLiteral("Orvisto 5.0"), QStringLiteral("Orvisto 5.0 Professional"), QStringLiteral("Ellipse"),
        QStringLiteral("Desktop"), QStringLiteral("Text"), QStringLiteral("Text:"), QStringLiteral("&PrintScan"), QStringLiteral("&TimeScan"),
        QStringLiteral("Information"), QStringLiteral("Inf&o..."), QStringLiteral("R&eadme"), QStringLiteral("Standard"),
        QStringLiteral("Remote-PC"), QStringLiteral("© Velantic"), QStringLiteral("Farbcodes"), QStringLiteral("OK"),
        QStringLiteral("&OK"), QStringLiteral("Windows Bitmap (*.bmp)"), QStringLiteral("X: 0   Y: 0"),
        QStringLiteral("- - -"), QStringLiteral("S&ystem"), QStringLiteral("&Kodak ImageScan..."),
        QStringLiteral("WinWord"), QStringLiteral("PrintScan"), QStringLiteral("TimeScan"), QStringLiteral("Readme"),
        QStringLiteral("Persistent..."), QStringLiteral("System"), QStringLiteral("&Name:"), QStringLiteral("&Header..."),
        QStringLiteral("Start"), QStringLiteral("&Start"), QStringLiteral("&Original"),
        QStringLiteral("&Thumbnail"), QStringLiteral("Thumb&nails..."), QStringLiteral("Spacing:"), QStringLiteral("&Host:"),
        // the picture types of the search by date
        QStringLiteral("&BMP"), QStringLiteral("&JPG"), QStringLiteral("&GIF"), QStringLiteral("&WMF"),
        QStringLiteral("&EMF"), QStringLiteral("&ICO"), QStringLiteral("O&VG"), QStringLiteral("&PNG"),
        // months both languages name alike
        QStringLiteral("April"), QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("November"),
        QStringLiteral("Stop"),
        // the Options dialog's technical terms, alike in both languages
        QStringLiteral("&24 Bit"), QStringLiteral("&8 Bit"), QStringLiteral("&Bitmap"), QStringLiteral("&Bitmaps"),
        QStringLiteral("&Dithering"), QStringLiteral("&GIFs"), QStringLiteral("&JPGs"), QStringLiteral("&LZW"),
        QStringLiteral("&Monochrome"), QStringLiteral("&Nearest"), QStringLiteral("&OVG"), QStringLiteral("&RLE"),
        QStringLiteral("&SMTP"), QStringLiteral("&TIF"), QStringLiteral("&Text:"), QStringLiteral("Incremental Display"),
        QStringLiteral("Normal"), QStringLiteral("Performan&ce"), QStringLiteral("RG&B"), QStringLiteral("Timer:"),
        QStringLiteral("in ms"), QStringLiteral("Arial")};
    // An exact hit ends the check before the pointer-shape names and the patterns below are tried.
    if (same.contains(text))
        return true;
    // The pointer shapes keep the names the desktop gives them.
    for (int n = 1; n <= ov::document::kPointerShapeCount; ++n)
        if (text == QString::fromUtf8(ov::document::pointerShape(n).menuCaption)
            || text == QString::fromUtf8(ov::document::pointerShape(n).listName))
            return true;
    // No letters, or a file name, a version, a picture format.
    static const QRegularExpression letters(QStringLiteral("[A-Za-zÄÖÜäöüß]{2,}"));
    // Matches from the start of the text: word characters, spaces and the listed punctuation, then
    // a dot and one of the picture extensions, ignoring case. "Scan 01.JPG" matches; "Save as JPG"
    // does not, because no dot comes before the extension.
    static const QRegularExpression formatish(QStringLiteral("^[\\w .*:/()-]*\\.(bmp|jpg|png|gif|ico|wmf|emf|ovg|tif)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A text without a run of two letters counts as neutral. "X: 0   Y: 0" and "- - -" pass this
    // way even without their entries above, and a lone letter is never reported. Texts that open
    // with a web address are also neutral.
    return !letters.match(text).hasMatch() || formatish.match(text).hasMatch()
           || text.startsWith(QLatin1String("https://"));
}

// Texts that are empty or only whitespace are dropped, so an empty label is never compared.
// QMap::insert replaces an earlier text under the same key, which matters when a widget reaches
// both a type branch and the window-title branch in textsOf.
void note(QMap<QString, QString> &texts, const QString &where, const QString &text)
{
    if (!text.trimmed().isEmpty())
        texts.insert(where, text);
}

// Every text a user can read in the window: titles, labels, buttons, menu entries and hints.
QMap<QString, QString> textsOf(QWidget *window)
{
    QMap<QString, QString> texts;
    note(texts, QStringLiteral("title"), window->windowTitle());
    QList<QObject *> all = window->findChildren<QObject *>();
    // Prepending sends the window itself through the same type checks. Its own title is already
    // noted under "title", and the window-title branch below excludes it.
    all.prepend(window);
    int unnamed = 0;
    for (QObject *o : all) {
        const QString name = (o->objectName().isEmpty() ? QStringLiteral("#%1").arg(++unnamed) : o->objectName())
                             + QLatin1Char('@') + QString::fromLatin1(o->metaObject()->className());
        // The else-if chain takes one kind of text per object. QLabel, QAbstractButton, QGroupBox
        // and QMenu are separate widget classes, and QAction is a separate QObject kind.
        if (auto *label = qobject_cast<QLabel *>(o))
            note(texts, name + QStringLiteral(".text"), label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(o))
            note(texts, name + QStringLiteral(".text"), button->text());
        else if (auto *box = qobject_cast<QGroupBox *>(o))
            note(texts, name + QStringLiteral(".title"), box->title());
        else if (auto *menu = qobject_cast<QMenu *>(o))
            note(texts, name + QStringLiteral(".title"), menu->title());
        else if (auto *action = qobject_cast<QAction *>(o); action && !action->isSeparator()) {
            // Separator actions are skipped. A normal action gives its text and its status tip,
            // each under its own key.
            note(texts, name + QStringLiteral(".text"), action->text());
            note(texts, name + QStringLiteral(".hint"), action->statusTip());
        }
        // Child widgets that are windows of their own add their titles. A QMenu is a popup window
        // in Qt, so it can reach this line as well. An empty window title is dropped by note,
        // which leaves the menu title under the same key; a non-empty one replaces it.
        if (auto *w = qobject_cast<QWidget *>(o); w && w != window && w->isWindow())
            note(texts, name + QStringLiteral(".title"), w->windowTitle());
    }
    return texts;
}

} // namespace

TEST(EnglishWalk, NoWindowKeepsAGermanText)
{
    LanguageHub &hub = LanguageHub::instance();
    // The hub is one process-wide instance. Resetting it first drops whatever earlier tests in the
    // binary left behind.
    hub.ResetForTests();
    hub.LoadScript(QStringLiteral(OV_SOURCE_DIR) + QStringLiteral("/data/Templates/Languages.lng"));
    ASSERT_TRUE(shippedScript());
    QStringList german;
    for (const auto &entry : ov::test::builtWindows()) {
        // Each window is built while index 0 is current and is then switched to index 1 in place.
        // Both reads therefore walk the same widget objects and produce matching keys.
        hub.SwitchLanguage(0);
        auto window = entry.create();
        const QMap<QString, QString> de = textsOf(window.get());
        hub.SwitchLanguage(1);
        const QMap<QString, QString> en = textsOf(window.get());
        for (auto it = de.cbegin(); it != de.cend(); ++it) {
            // A key missing from the English pass yields an empty QString. That differs from the
            // non-empty German text, so a text that vanished is not reported as German.
            const QString english = en.value(it.key());
            // Only texts the switch left unchanged are suspects. A caption that reads the same in
            // both passes is reported unless neutral accepts it as a name, number or shared word.
            if (english == it.value() && !neutral(english))
                german << entry.className + QLatin1Char(' ') + it.key() + QStringLiteral(": \"") + english
                              + QLatin1Char('"');
        }
        // The window is destroyed here, so windows from earlier entries are gone before the next
        // switch.
        window.reset();
    }
    // Index 0 is restored and the hub reset, so later tests start from a reset hub on the German
    // section.
    hub.SwitchLanguage(0);
    hub.ResetForTests();
    EXPECT_TRUE(german.isEmpty()) << "German in English mode:\n" << german.join(u'\n').toStdString();
}
