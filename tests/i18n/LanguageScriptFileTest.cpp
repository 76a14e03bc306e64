// Checks the shipped language script against the program: every key the code reads is in
// both sections with a text, and every property line reaches a component of some window.
#include "WindowCatalog.h"

#include "i18n/LanguageHub.h"
#include "i18n/LanguageScript.h"
#include "i18n/WindowTranslator.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace ov::i18n;

namespace {

// Root of the source tree, taken from the OV_SOURCE_DIR macro. The script, the source walk and the
// pending list are all found under it.
const QString kSourceDir = QStringLiteral(OV_SOURCE_DIR);
// Section names as the script writes them; every loop below checks them in this order.
const QStringList kLanguages = {QStringLiteral("german"), QStringLiteral("english")};

// Parsed once per test binary and shared by every test and helper in this file.
ScriptPtr shippedScript()
{
    static const ScriptPtr script = LanguageScript::load(kSourceDir + QStringLiteral("/data/Templates/Languages.lng"));
    return script;
}

// Component.Property or Component.Font.Property: identifiers joined by dots.
bool isPropertyPath(const QString &name)
{
    // Two or more identifiers joined by single dots. "InfoLabel.Caption" and
    // "LoadButton.Font.Size" match; "Set_T_Title" (no dot) and "InfoLabel..Caption" do not. Names
    // that fail are treated as message keys.
    static const QRegularExpression path(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
    return path.match(name).hasMatch();
}

QStringList namesOf(const QString &language)
{
    QStringList names;
    // A missing section gives an empty list rather than a failure. The section tests report a
    // missing section themselves.
    if (const ScriptSection *section = shippedScript()->section(language)) {
        for (const ScriptEntry &e : section->entries)
            names.append(e.name);
    }
    return names;
}

// The message keys the program's sources name: string literals of the key families.
QSet<QString> keysInSources()
{
    // Captures the whole body of a quoted literal that starts with one of the listed prefixes and
    // an underscore, e.g. caption_set_%1. The body may contain neither a quote nor a backslash, so
    // a literal with an escape sequence is not collected.
    static const QRegularExpression literal(QStringLiteral(
        "\"((?:showmsg|msgdlg|msgbox|Set|set|caption|statbar|select|opendlg|savedlg|inputbox|inputquery|err_msg|"
        "ScanToolListBox|TheHistoryItem|AMenuItem|MarkMenuItem|KeybCmdListView|postmsg|progress_msg|rep|scanimg|"
        "load|canc|contrclassform)_[^\"\\\\]*)\""));
    QSet<QString> keys;
    // Walks src recursively through .cpp and .h files only; keys named in other files are not
    // checked.
    QDirIterator it(kSourceDir + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is skipped without failing the test.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = literal.globalMatch(text); m.hasNext();)
            keys.insert(m.next().captured(1));
    }
    return keys;
}

// Keys that code completes at run time: "caption_set_%1", or a prefix ("caption_set_",
// "ScanToolListBox_Hint") that a number is appended to. Such a literal passes when the section
// has some key of that form.
bool keyPatternMatchesSome(const QString &literal, const ScriptSection &section)
{
    // Worked cases: "caption_set_%1" splits on %1 into "caption_set_" and an empty piece, which
    // are escaped and joined as "caption_set_.+". "caption_set_" ends in an underscore and becomes
    // "caption_set_.+". "ScanToolListBox_Hint" becomes "ScanToolListBox_Hint[0-9]+".
    QString pattern;
    if (literal.contains(u'%')) {
        QStringList pieces = literal.split(QRegularExpression(QStringLiteral("%\\d")));
        for (QString &piece : pieces)
            piece = QRegularExpression::escape(piece);
        pattern = pieces.join(QStringLiteral(".+"));
    } else {
        // A prefix: "caption_set_" + position, "ScanToolListBox_Hint" + number.
        pattern = QRegularExpression::escape(literal) + (literal.endsWith(u'_') ? QStringLiteral(".+") : QStringLiteral("[0-9]+"));
    }
    // Anchoring makes the pattern cover the whole key, so a key that only contains a match does
    // not pass.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    // Every literal is tried as a pattern first. A complete key such as "showmsg_x" therefore also
    // passes when only "showmsg_x1" exists; the exact lookup in the test is the fallback.
    for (auto it = section.firstIndexOfName.cbegin(); it != section.firstIndexOfName.cend(); ++it) {
        if (re.match(it.key()).hasMatch())
            return true;
    }
    return false;
}

// pending-window-lines.txt: "[TWindowClass]" groups of property lines.
QHash<QString, QString> pendingLines()
{
    // Maps each pending property line to the window class of the header above it. Lines before any
    // header map to an empty class name.
    QHash<QString, QString> windowOfLine;
    QFile file(kSourceDir + QStringLiteral("/tests/i18n/pending-window-lines.txt"));
    // EXPECT rather than ASSERT: a missing file fails here and the helper returns an empty map, so
    // every property line that takes no effect is then reported as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "pending-window-lines.txt is missing";
    QString window;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Blank lines and lines starting with # are skipped.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // "[TScaleBMForm]" makes "TScaleBMForm" the class for the lines that follow it.
        if (line.startsWith(u'['))
            window = line.mid(1, line.indexOf(u']') - 1);
        else
            windowOfLine.insert(line, window);
    }
    return windowOfLine;
}

// Builds every window of the catalog and applies both sections; the names of the lines that
// took effect, and the lines whose values a property refused.
struct AppliedLines
{
    // Names of script lines that reached a component in any catalog window under either section.
    QSet<QString> applied;
    // Lines whose value a property refused, each prefixed with the catalog class name.
    QStringList rejected;
};

const AppliedLines &appliedInBuiltWindows()
{
    // Computed once and kept in a static, so the test that reads it does not build the catalog
    // windows again.
    static const AppliedLines result = [] {
        AppliedLines r;
        LanguageHub &hub = LanguageHub::instance();
        // Resetting here means the hub's window list holds only translators created by the catalog
        // windows built below.
        hub.ResetForTests();
        for (const auto &entry : ov::test::builtWindows()) {
            auto window = entry.create();
            // Every translator the hub lists is driven, not only one per catalog entry.
            for (ILanguageWindow *lw : hub.Windows()) {
                // Only a WindowTranslator exposes translator(); other ILanguageWindow kinds are
                // skipped.
                auto *wt = dynamic_cast<WindowTranslator *>(lw);
                if (!wt)
                    continue;
                // Recording is switched on before the applies, so LastAppliedNames and
                // LastRejectedLines have data to report.
                wt->translator().SetRecordApplied(true);
                // The two sections are applied in turn, and the results are read after each call.
                // A line present only in [english] therefore still counts as applied.
                for (int index : {0, 1}) {
                    wt->ApplyLanguage(shippedScript(), index);
                    for (const QString &name : wt->translator().LastAppliedNames())
                        r.applied.insert(name);
                    for (const QString &line : wt->translator().LastRejectedLines())
                        r.rejected.append(entry.className + QStringLiteral(": ") + line);
                }
            }
            // Destroying the window before the next is built removes its translators from the
            // hub's list.
            window.reset();
        }
        hub.ResetForTests();
        return r;
    }();
    return result;
}

} // namespace

TEST(LanguageScriptFileTest, IsWindowsTextWithBothSections)
{
    QFile file(kSourceDir + QStringLiteral("/data/Templates/Languages.lng"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Latin-1 decoding maps each byte to exactly one character. If the file were UTF-8, a German
    // umlaut's lead byte would show up as "Ã", which the next check rejects.
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_FALSE(text.contains(QString::fromUtf8("Ã"))) << "the script must be Windows-1252, not UTF-8";
    for (const QString &language : kLanguages)
        EXPECT_NE(shippedScript()->section(language), nullptr) << language.toStdString();
}

TEST(LanguageScriptFileTest, BothSectionsHoldTheSameNamesEachWithText)
{
    const QStringList german = namesOf(QStringLiteral("german"));
    const QStringList english = namesOf(QStringLiteral("english"));
    // The sets fold duplicates away; repeated names are caught by the loop at the end of this
    // test.
    const QSet<QString> germanKeys(german.begin(), german.end());
    const QSet<QString> englishKeys(english.begin(), english.end());
    // German texts are the design texts: [english] may carry more property lines, never fewer names.
    for (const QString &name : germanKeys)
        EXPECT_TRUE(englishKeys.contains(name)) << "missing in [english]: " << name.toStdString();
    // [english] may hold extra property lines, but an extra message key (one without dots) must
    // also be in [german].
    for (const QString &name : englishKeys) {
        if (!isPropertyPath(name)) {
            EXPECT_TRUE(germanKeys.contains(name)) << "missing in [german]: " << name.toStdString();
        }
    }
    for (const QString &language : kLanguages) {
        QSet<QString> seen;
        for (const ScriptEntry &e : shippedScript()->section(language)->entries) {
            // Every entry in both sections needs a value that is not blank.
            EXPECT_FALSE(e.value.trimmed().isEmpty()) << language.toStdString() << ": " << e.name.toStdString();
            // GetText returns the first of two equal keys, while for property lines the later one
            // wins. A repeated name would behave differently in the two uses, so it fails here.
            EXPECT_FALSE(seen.contains(e.name)) << language.toStdString() << " repeats " << e.name.toStdString();
            seen.insert(e.name);
        }
    }
}

TEST(LanguageScriptFileTest, EveryKeyTheCodeReadsIsInBothSections)
{
    const QSet<QString> keys = keysInSources();
    for (const QString &language : kLanguages) {
        const ScriptSection *section = shippedScript()->section(language);
        ASSERT_NE(section, nullptr);
        for (const QString &key : keys) {
            // Keys completed at run time pass as soon as any key matches their pattern. Only
            // literals that match no key must appear exactly.
            if (keyPatternMatchesSome(key, *section))
                continue;
            EXPECT_TRUE(section->firstIndexOfName.contains(key)) << language.toStdString() << " lacks " << key.toStdString();
        }
    }
}

TEST(LanguageScriptFileTest, EveryPropertyLineTakesEffectOrItsWindowIsPending)
{
    const AppliedLines &applied = appliedInBuiltWindows();
    const QHash<QString, QString> pending = pendingLines();
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        // A pending line that now takes effect fails, so the pending list has to shrink as windows
        // start to apply their lines.
        EXPECT_FALSE(applied.applied.contains(it.key()))
            << it.key().toStdString() << " takes effect already: remove it from pending-window-lines.txt";
    }
    for (const QString &language : kLanguages) {
        for (const QString &name : namesOf(language)) {
            if (!isPropertyPath(name))
                continue;
            // Each property path in either section must reach a component in some built window or
            // be listed as pending.
            EXPECT_TRUE(applied.applied.contains(name) || pending.contains(name))
                << language.toStdString() << ": " << name.toStdString()
                << " reaches no component of any window (misspelt, or list it as pending)";
        }
    }
    // Pending entries must name lines that exist in the script, so stale names cannot linger in
    // the pending file.
    QStringList scriptNames = namesOf(QStringLiteral("german")) + namesOf(QStringLiteral("english"));
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        EXPECT_TRUE(scriptNames.contains(it.key())) << "pending line not in the script: " << it.key().toStdString();
    // Any property value refused in any catalog window, under either section, fails the test with
    // its class and line.
    EXPECT_TRUE(applied.rejected.isEmpty()) << applied.rejected.join(u'\n').toStdString();
}
