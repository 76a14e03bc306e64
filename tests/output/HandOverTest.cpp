/*
 * Tests the hand-over of a captured picture to outside programs: the Flat ODF text and picture
 * size for the word processor, the external picture editor with its switches and chooser dialog,
 * and the desktop wallpaper. Outside programs are shell scripts from writeScript that print their
 * arguments to a record file ending in END, which waitForFile polls for because the programs run
 * detached. Tests that write hand-over files point XDG_RUNTIME_DIR at a temporary folder and then
 * call HandOverFolder::resetForTests, so the files land where the test looks. Command tests build
 * HandOverCommands from a Services set of fakes and lambdas.
 */
#include "output/ExternalEditor.h"
#include "output/GraphEdtForm.h"
#include "output/HandOverCommands.h"
#include "output/WordDocument.h"
#include "output/WordHandOver.h"

#include "FakeDialogService.h"
#include "HandOverTestTools.h"
#include "TestEnv.h"
#include "app/commands/CommandSet.h"
#include "app/options/Options.h"
#include "formats/BmpCodec.h"
#include "platform/HandOverFolder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace ov::output;

namespace {

// Each pixel mixes x and y with different multipliers and an XOR, so neighbouring pixels differ
// and a swapped, flipped or lossy copy fails the exact QImage comparisons the tests make after
// converting back to RGB32.
QImage testPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 37) & 255, (y * 91) & 255, (x ^ y) & 255));
    return image;
}

// The PNG inside a Flat ODF text and the frame's size attributes.
struct FlatOdfContent
{
    QByteArray png;
    QString width, height;
};

// Reads through the whole document; QXmlStreamReader::name() is the local name, so any prefix on
// frame or binary-data matches. With several frames or pictures the last one wins. A parse error
// is reported without stopping the test, and whatever was read so far is still returned.
FlatOdfContent readFlatOdf(const QByteArray &doc)
{
    FlatOdfContent c;
    QXmlStreamReader xml(doc);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("frame")) {
            c.width = xml.attributes().value(QLatin1String("svg:width")).toString();
            c.height = xml.attributes().value(QLatin1String("svg:height")).toString();
        } else if (xml.name() == QLatin1String("binary-data")) {
            c.png = QByteArray::fromBase64(xml.readElementText().toLatin1());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return c;
}

} // namespace

// At 96 pixels per inch one pixel is 25.4/96 mm, so 96 x 48 px gives 25.4 x 12.7 mm. A larger
// picture shrinks by one factor on both sides: 1280 px is 338.67 mm, cut to the 170 mm text width,
// which takes 640 px from 169.33 to 85 mm; 2000 px is 529.17 mm, cut to 257 mm, which takes 200 px
// to 25.7 mm. An empty size gives an empty result.
TEST(WordDocument, ThePictureSitsAt96PerInchAndShrinksToTheTextArea)
{
    const struct
    {
        QSize px;
        double wMm, hMm;
    } cases[] = {
        {{96, 48}, 25.4, 12.7},        // natural size
        {{1280, 640}, 170.0, 85.0},    // wider than the 170 mm text width
        {{200, 2000}, 25.7, 257.0},     // taller than the 257 mm text height
    };
    for (const auto &c : cases) {
        const QSizeF mm = wordPictureSizeMm(c.px);
        EXPECT_NEAR(mm.width(), c.wMm, 0.01) << c.px.width() << "x" << c.px.height();
        EXPECT_NEAR(mm.height(), c.hMm, 0.01) << c.px.width() << "x" << c.px.height();
    }
    EXPECT_TRUE(wordPictureSizeMm(QSize()).isEmpty());
}

// 300 x 120 px at 25.4/96 mm per pixel gives the expected 79.375 x 31.750 mm frame; flatOdfText
// also hands back through its second argument the PNG it embedded, which the decoded binary-data
// must equal.
TEST(WordDocument, TheFlatOdfCarriesThePngAndTheWordProcessorKeepsItByteForByte)
{
    const QImage picture = testPicture(300, 120);
    QByteArray png;
    const QByteArray doc = flatOdfText(picture, &png);
    const FlatOdfContent content = readFlatOdf(doc);
    ASSERT_EQ(content.png, png);
    EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(content.width, QStringLiteral("79.375mm"));
    EXPECT_EQ(content.height, QStringLiteral("31.750mm"));

    // The word processor itself reads the document: saved as a packed document, the picture
    // inside is still our PNG.
    QTemporaryDir dir;
    const QString fodt = dir.filePath(QStringLiteral("picture.fodt"));
    QFile f(fodt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc);
    f.close();
    // HOME and the UserInstallation setting both point into the temporary folder, so the headless
    // word processor builds its profile there and leaves the user's own alone.
    ov::test::ScopedEnv home("HOME", dir.path());
    QByteArray out;
    // Converting the flat text to a packed odt makes the word processor load the picture and store
    // it again; the 180 s timeout leaves room for a first start that also builds the profile.
    const int rc = ov::test::runTool(QStringLiteral("soffice"),
                                     {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("odt"),
                                      QStringLiteral("--outdir"), dir.path(), fodt},
                                     &out, 180000);
    ASSERT_EQ(rc, 0) << out.toStdString();
    QByteArray listing, stored;
    ASSERT_EQ(ov::test::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), dir.filePath(QStringLiteral("picture.odt"))},
                                &listing),
              0);
    // unzip -Z1 prints one archive member per line; only members under Pictures/ are kept, exactly
    // one PNG must be there, and unzip -p then writes its bytes to standard output for the
    // byte-for-byte comparison.
    const QList<QByteArray> pictures = [&] {
        QList<QByteArray> l;
        for (const QByteArray &line : listing.split('\n'))
            if (line.startsWith("Pictures/"))
                l.append(line.trimmed());
        return l;
    }();
    ASSERT_EQ(pictures.size(), 1) << listing.toStdString();
    EXPECT_TRUE(pictures[0].endsWith(".png"));
    ASSERT_EQ(ov::test::runTool(QStringLiteral("unzip"),
                                {QStringLiteral("-p"), dir.filePath(QStringLiteral("picture.odt")), QString::fromLatin1(pictures[0])},
                                &stored),
              0);
    EXPECT_TRUE(stored == png) << "the stored picture differs from ours";
}

// An empty folder as PATH means no word processor can be found, so WordClick must show the text
// for showmsg_word_no_starts, the only key the text lambda answers, as its one message box, and
// must leave the hand-over folder missing or empty.
TEST(WordHandOver, WithoutTheWordProcessorTheUserIsToldAndNothingIsWritten)
{
    QTemporaryDir runtime, emptyPath;
    ov::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    ov::test::ScopedEnv path("PATH", emptyPath.path());
    // Reset after XDG_RUNTIME_DIR changes, so the hand-over folder checked at the end is the one
    // under runtime.
    ov::platform::HandOverFolder::resetForTests();
    ov::test::FakeDialogService dialogs;
    ov::app::TOrvistoOptions options;
    HandOverCommands::Services s;
    s.options = &options;
    s.dialogs = &dialogs;
    s.picture = [] { return testPicture(10, 10); };
    s.text = [](const QString &key) { return key == QLatin1String("showmsg_word_no_starts") ? QStringLiteral("kein Word") : QString(); };
    s.wallpaperSetter = [] { return ov::platform::WallpaperChoice{}; };
    HandOverCommands commands(s);
    commands.WordClick();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("kein Word"));
    // QDir::isEmpty is also true for a folder that was never created.
    EXPECT_TRUE(QDir(runtime.filePath(QStringLiteral("orvisto-handover"))).isEmpty());
}

// The fake word processor lies in the only PATH folder, and mv is not found there, so the script
// calls /bin/mv. It writes its record under a .tmp name and renames it, so waitForFile never reads
// a half-written list. The record is -n, the file and END, hence at least three lines.
TEST(WordHandOver, TheWordProcessorGetsANewDocumentFromOurFile)
{
    QTemporaryDir runtime, bin;
    ov::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    ov::test::ScopedEnv path("PATH", bin.path());
    ov::platform::HandOverFolder::resetForTests();
    const QString record = bin.filePath(QStringLiteral("record"));
    ASSERT_TRUE(ov::test::writeScript(bin.filePath(QStringLiteral("soffice")),
                                      "printf '%s\\n' \"$@\" > " + record.toUtf8() + ".tmp\n"
                                      "echo END >> " + record.toUtf8() + ".tmp\n/bin/mv " + record.toUtf8() + ".tmp " + record.toUtf8() + "\n"));
    const QImage picture = testPicture(40, 30);
    ASSERT_EQ(WordClick(picture), WordHandOverResult::Started);
    const QList<QByteArray> args = ov::test::waitForFile(record).split('\n');
    ASSERT_GE(args.size(), 3);
    EXPECT_EQ(args[0], "-n");
    const QString file = QString::fromUtf8(args[1]);
    // The file is named under the hand-over folder inside XDG_RUNTIME_DIR with the .fodt ending,
    // and its embedded PNG decodes back to the picture.
    EXPECT_TRUE(file.startsWith(runtime.filePath(QStringLiteral("orvisto-handover/Orvisto-"))));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".fodt")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QImage::fromData(readFlatOdf(f.readAll()).png, "PNG").convertToFormat(QImage::Format_RGB32), picture);
}

// The script writes the argument count first, then each argument on its own line; a count of 1
// shows the editor, despite the space in its own path, was started with the file as its one
// argument. The handed file is a BMP that decodes to the picture.
TEST(ExternalEditor, TheEditorGetsOneArgumentAFileHoldingThePicture)
{
    QTemporaryDir runtime, bin;
    ov::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    ov::platform::HandOverFolder::resetForTests();
    // A path with a space, as editors often have.
    const QString editor = bin.filePath(QStringLiteral("my editor"));
    const QString record = bin.filePath(QStringLiteral("record"));
    ASSERT_TRUE(ov::test::writeScript(editor, "echo $# > " + record.toUtf8() + ".tmp\nprintf '%s\\n' \"$@\" >> "
                                                  + record.toUtf8() + ".tmp\necho END >> " + record.toUtf8() + ".tmp\nmv "
                                                  + record.toUtf8() + ".tmp " + record.toUtf8() + "\n"));
    const QImage picture = testPicture(33, 17);
    QString error, written;
    ASSERT_TRUE(SendToExternalEditor(picture, editor, &error, &written)) << error.toStdString();
    const QList<QByteArray> lines = ov::test::waitForFile(record).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(QString::fromUtf8(lines[1]), written);
    QImage read;
    ov::formats::PixelFormat format;
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ov::formats::decodeBmp(f.readAll(), &read, &format, &error));
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);

    // Two hand-overs never share a file.
    QString second;
    // The old record is removed first so waitForFile waits for the second run's record instead of
    // returning the first one at once.
    QFile::remove(record);
    ASSERT_TRUE(SendToExternalEditor(picture, editor, &error, &second));
    EXPECT_NE(second, written);
    EXPECT_EQ(QString::fromUtf8(ov::test::waitForFile(record).split('\n').value(1)), second);

    // Only an executable file is started: a folder or a plain file is no editor.
    QFile plain(bin.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Every candidate must fail: the folder itself, a plain file without execute permission, an
    // empty path and a path that does not exist.
    for (const QString &bad : {bin.path(), plain.fileName(), QString(), bin.filePath(QStringLiteral("missing"))})
        EXPECT_FALSE(SendToExternalEditor(picture, bad, &error)) << bad.toStdString();
}

// EditorSwitchClick gets the menu item's new check state, the option and path by reference and a
// callback that opens the Options dialog; it returns whether the switch ends up on, and the option
// must equal that result. In the fifth case the editor is missing, so the dialog opens and the
// callback sets path and option as a user choosing an editor would, so the switch ends up on.
TEST(ExternalEditor, TheSwitchesAreOnlyOnWhileTheEditorExists)
{
    QTemporaryDir bin;
    const QString editor = bin.filePath(QStringLiteral("editor"));
    ASSERT_TRUE(ov::test::writeScript(editor, "exit 0\n"));
    const QString missing = bin.filePath(QStringLiteral("missing"));
    const struct
    {
        bool checkedNow, optionBefore;
        QString path;
        bool dialogChooses; // the Options dialog sets the option and picks the editor
        bool shown, optionsOpened;
    } cases[] = {
        {false, true, editor, false, false, false},  // switching off never opens a dialog
        {true, false, editor, false, true, false},   // on with an editor
        {true, false, missing, false, false, true},  // on without: the Options dialog, option stays off
        {true, false, QString(), false, false, true},
        {true, false, missing, true, true, true},    // the dialog chose an editor and switched it on
        {true, true, missing, false, false, true},   // never left on while the program is missing
    };
    for (const auto &c : cases) {
        bool option = c.optionBefore;
        QString path = c.path;
        bool opened = false;
        const bool shown = EditorSwitchClick(c.checkedNow, option, path, [&] {
            opened = true;
            if (c.dialogChooses) {
                path = editor;
                option = true;
            }
        });
        EXPECT_EQ(shown, c.shown) << c.path.toStdString();
        EXPECT_EQ(option, c.shown);
        EXPECT_EQ(opened, c.optionsOpened) << c.path.toStdString();
    }
}

// Turning on either menu switch here only opens the Options dialog, on page 1 for the editor
// switch and page 4 for the hotkey switch, in click order; with the default options neither option
// is set by the clicks.
TEST(ExternalEditor, TheMenuSwitchOpensTheOptionsDialogOnItsPage)
{
    ov::test::FakeDialogService dialogs;
    ov::app::TOrvistoOptions options;
    HandOverCommands::Services s;
    s.options = &options;
    s.dialogs = &dialogs;
    s.wallpaperSetter = [] { return ov::platform::WallpaperChoice{}; };
    QList<int> pages;
    s.openOptions = [&](int page) { pages.append(page); };
    HandOverCommands commands(s);
    commands.ExtGraphMenuItemClick(true);
    commands.ExtGraphHKMenuItemClick(true);
    EXPECT_EQ(pages, (QList<int>{1, 4}));
    EXPECT_FALSE(options.ExtGrafikEditor);
    EXPECT_FALSE(options.HotkeyOutputExtern);
}

// ChooseExternalEditor runs the dialog through the callback, which checks the dialog starts with
// the old path, types a new one and answers OK or Cancel. OK takes an existing editor, while OK
// with a missing one returns false, clears the path and turns both switches off. Cancel keeps an
// old editor that exists; a missing old one is cleared and both switches go off.
TEST(GraphEdtForm, TheChoiceKeepsOnlyAnExistingEditor)
{
    QTemporaryDir bin;
    const QString editor = bin.filePath(QStringLiteral("editor"));
    ASSERT_TRUE(ov::test::writeScript(editor, "exit 0\n"));
    const QString missing = bin.filePath(QStringLiteral("missing"));
    const struct
    {
        QString before, typed;
        bool ok;
        bool result;
        QString after;
        bool switchesKept;
    } cases[] = {
        {missing, editor, true, true, editor, true},       // OK with an editor
        {editor, missing, true, false, QString(), false},  // OK with a missing file
        {editor, missing, false, true, editor, true},      // cancelled: the old editor stays
        {missing, editor, false, true, QString(), false},  // cancelled with a missing old one
    };
    for (const auto &c : cases) {
        EditorChoice choice{c.before, true, true};
        const bool result = ChooseExternalEditor(nullptr, nullptr, nullptr, choice, [&](TGraphEdtBMForm &form) {
            EXPECT_EQ(form.path(), c.before);
            form.setPath(c.typed);
            return c.ok ? QDialog::Accepted : QDialog::Rejected;
        });
        EXPECT_EQ(result, c.result) << c.typed.toStdString();
        EXPECT_EQ(choice.path, c.after);
        EXPECT_EQ(choice.useEditor, c.switchesKept);
        EXPECT_EQ(choice.hotkeyEditor, c.switchesKept);
    }
}

// The fake dialog answers the single file request with a program path, which the form's path takes
// over; the request's filter must end with |*, a pattern that matches every file.
TEST(GraphEdtForm, TheBrowseButtonOffersEveryFileAndTakesTheChoice)
{
    ov::test::FakeDialogService dialogs;
    ov::app::FileDialogAnswer answer;
    answer.files = {QStringLiteral("/usr/bin/gimp")};
    dialogs.fileAnswers.push_back(answer);
    TGraphEdtBMForm form(nullptr, &dialogs);
    form.ExtProgBitBtnClick();
    EXPECT_EQ(form.path(), QStringLiteral("/usr/bin/gimp"));
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.fileRequests[0].filter.endsWith(QStringLiteral("|*")));
}

// The fake setter records its arguments; the wallpaper file lies in a data folder that does not
// exist yet, so the command has to create it. Tiled gives --bg-tile and centred gives --bg-center,
// each followed by the BMP path, and the BMP decodes to the picture.
TEST(Wallpaper, ThePictureBecomesARealBitmapAndTheSetterGetsIt)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record"));
    const QString feh = dir.filePath(QStringLiteral("feh"));
    ASSERT_TRUE(ov::test::writeScript(feh, "printf '%s\\n' \"$@\" > " + record.toUtf8() + "\necho END >> " + record.toUtf8() + "\n"));
    ov::test::FakeDialogService dialogs;
    ov::app::TOrvistoOptions options;
    QImage picture = testPicture(64, 48);
    HandOverCommands::Services s;
    s.options = &options;
    s.dialogs = &dialogs;
    s.picture = [&] { return picture; };
    s.wallpaperSetter = [&] { return ov::platform::WallpaperChoice{ov::platform::WallpaperSetter::Feh, feh, {}}; };
    s.wallpaperFile = [&] { return dir.filePath(QStringLiteral("data/Orvisto_Backgr.bmp")); };
    HandOverCommands commands(s);
    QAction *entry = commands.commands().find(QStringLiteral("DTBackgrMenuItem"));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isEnabled());
    for (const bool tiled : {true, false}) {
        QFile::remove(record);
        ASSERT_TRUE(commands.DTBackgrMenuItemClick(tiled));
        const QList<QByteArray> args = ov::test::waitForFile(record).split('\n');
        ASSERT_GE(args.size(), 2);
        EXPECT_EQ(args[0], tiled ? "--bg-tile" : "--bg-center");
        EXPECT_EQ(QString::fromUtf8(args[1]), s.wallpaperFile());
        QFile bmp(s.wallpaperFile());
        ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
        QImage read;
        ov::formats::PixelFormat format;
        QString error;
        ASSERT_TRUE(ov::formats::decodeBmp(bmp.readAll(), &read, &format, &error)) << error.toStdString();
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);
    }
    EXPECT_TRUE(dialogs.boxes.empty());

    // Without a picture nothing is written and no setter runs.
    picture = QImage();
    QFile::remove(record);
    QFile::remove(s.wallpaperFile());
    EXPECT_FALSE(commands.DTBackgrMenuItemClick(true));
    EXPECT_FALSE(QFile::exists(s.wallpaperFile()));
    EXPECT_FALSE(QFile::exists(record));
}

// The WallpaperChoice here has no setter, only the name of the missing program: the entry is
// disabled, its status tip names that program and a click returns false.
TEST(Wallpaper, WithoutAWayToSetItTheEntryIsOffAndSaysWhatIsMissing)
{
    ov::test::FakeDialogService dialogs;
    ov::app::TOrvistoOptions options;
    HandOverCommands::Services s;
    s.options = &options;
    s.dialogs = &dialogs;
    s.picture = [] { return testPicture(8, 8); };
    s.wallpaperSetter = [] {
        ov::platform::WallpaperChoice none;
        none.missing = QStringLiteral("xfconf-query");
        return none;
    };
    HandOverCommands commands(s);
    QAction *entry = commands.commands().find(QStringLiteral("DTBackgrMenuItem"));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_TRUE(entry->statusTip().contains(QStringLiteral("xfconf-query"))) << entry->statusTip().toStdString();
    EXPECT_FALSE(commands.DTBackgrMenuItemClick(true));
}

// After a capture, HandOverCommands::SendToExternalEditor with the option on but the path pointing
// at a missing file returns false, shows no message box and writes nothing to the hand-over
// folder.
TEST(ExternalEditor, AfterACaptureAMissingEditorIsSkippedWithoutAMessage)
{
    QTemporaryDir runtime;
    ov::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    ov::platform::HandOverFolder::resetForTests();
    ov::test::FakeDialogService dialogs;
    ov::app::TOrvistoOptions options;
    options.ExtGrafikEditor = true;
    options.ExtGrEdtPath = runtime.filePath(QStringLiteral("gone"));
    HandOverCommands::Services s;
    s.options = &options;
    s.dialogs = &dialogs;
    s.wallpaperSetter = [] { return ov::platform::WallpaperChoice{}; };
    HandOverCommands commands(s);
    EXPECT_FALSE(commands.SendToExternalEditor(testPicture(4, 4)));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(QDir(runtime.filePath(QStringLiteral("orvisto-handover"))).isEmpty());
}
