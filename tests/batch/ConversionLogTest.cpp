/*
 * Checks the bytes ConversionLog writes for each batch page, and the log settings kept in the
 * registry. A log is built either through folderLog from names and outcomes, or by hand from a
 * header, an action, lines added with addFileLine and a closing end. After that, bytes gives the
 * whole file with CR LF line ends. The LogSettings cases write into a registry object and read
 * back per page, with the program folder as the fallback path.
 */
#include "batch/ConversionLog.h"
#include "batch/LogSettings.h"
#include "batch/PageRuns.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

using namespace ov::batch;

namespace {

// These are the expected header lines; as the cases below show, the single-file page uses the last
// one when it succeeded and the middle one when it failed.
const char kFolderHeader[] = "-------------------Orvisto-Konvertierungs-LogDatei (Version 5.0)-------------------";
const char kOldHeader[] = "-------------------Orvisto-Konvertierungs-LogDatei (V. 2003 (5.0))-------------------";
const char kNewHeader[] = "-------------------Orvisto-Konvertierungs-LogDatei (V. 5.0)-------------------";

// Only state is set; an entry with a default JobOutcome, as in the cancelled case below, gets no
// line from folderLog.
JobOutcome outcome(bool ok)
{
    JobOutcome o;
    o.state = ok ? JobOutcome::State::Done : JobOutcome::State::Failed;
    return o;
}

} // namespace

// The documented example: a.bmp converted, b.bmp failed, BMP to JPG.
TEST(ConversionLogTest, FolderLogOfTwoBitmapsByteForByte)
{
    // Numbering starts at 1 on this page, and each target keeps the source's base name with the
    // upper-case target type as suffix: a.bmp gives a.JPG.
    const ConversionLog log = folderLog("BMP", "JPG", {"a.bmp", "b.bmp"}, {outcome(true), outcome(false)});
    const QByteArray expected = QByteArray(kFolderHeader) + "\r\n\r\n"
                                + "Aktion: Verzeichnis-Konvertieren, Konvertieren von .BMP in .JPG\r\n\r\n"
                                + "BEGIN\r\n"
                                + "1: a.bmp ---------> a.JPG ---------> STATUS: OK\r\n"
                                + "2: b.bmp ---------> b.JPG ---------> STATUS: FEHLER\r\n"
                                + "END\r\n";
    EXPECT_EQ(log.bytes(), expected);
}

TEST(ConversionLogTest, EveryPageAndOutcome)
{
    struct Case
    {
        const char *what;
        QString header, action, line;
        const char *expectedHeader, *expectedAction, *expectedLine;
    };
    // Each case gives a header, an action and one file line; selection and thumbnail lines are
    // numbered from the index passed in, 0 included.
    const Case cases[] = {
        {"single file ok", singleFileHeader(true), singleFileAction(true, ".jpeg", "bmp"),
         singleFileLine("bild.jpeg", "bild.bmp", true), kNewHeader,
         "Aktion: Datei-Konvertieren, Konvertieren von .jpeg in .bmp", "bild.jpeg ---------> bild.bmp ---------> STATUS: OK"},
        {"single file failed", singleFileHeader(false), singleFileAction(false, ".png", "gif"),
         singleFileLine("x.png", "x.gif", false), kOldHeader, "Aktion: Konvertieren von .png in .gif",
         "x.png ---------> x.gif ---------> STATUS: FEHLER"},
        {"selection ok", selectionHeader(), selectionAction("jpg"), selectionFileLine(0, "bild.png", "jpg", true),
         kOldHeader, "Aktion: Multi-Konvertieren, Konvertieren von Formaten in jpg",
         "0: bild.png ---------> bild.jpg ---------> STATUS: OK"},
        {"selection failed (no dot, as the format always had it)", selectionHeader(), selectionAction("jpg"),
         selectionFileLine(3, "bild.png", "jpg", false), kOldHeader,
         "Aktion: Multi-Konvertieren, Konvertieren von Formaten in jpg", "3: bild.png ---------> bildjpg ---------> STATUS: FEHLER"},
        {"thumbnail", thumbnailHeader(), thumbnailAction(), thumbnailFileLine(0, "Bild.JPG", "tn_Bild.JPG", true),
         kOldHeader, "Aktion: Thumb-Konvertieren, Konvertieren in Thumbnail",
         "0: Bild.JPG ---------> tn_Bild.JPG ---------> STATUS: OK"},
    };
    // The same frame wraps each case: header, blank line, action, blank line, BEGIN, the file
    // line, END.
    for (const Case &c : cases) {
        ConversionLog log(c.header, c.action);
        log.addFileLine(c.line);
        log.end();
        const QByteArray expected = QByteArray(c.expectedHeader) + "\r\n\r\n" + c.expectedAction + "\r\n\r\nBEGIN\r\n"
                                    + c.expectedLine + "\r\nEND\r\n";
        EXPECT_EQ(log.bytes(), expected) << c.what;
    }
}

// A name with a line break cannot forge a line; names outside Windows-1252 survive as UTF-8.
TEST(ConversionLogTest, ControlCharactersBecomeQuestionMarksAndNamesStayUtf8)
{
    ConversionLog log(folderHeader(), folderAction(".BMP", ".JPG"));
    log.addFileLine(folderFileLine(1, QString::fromUtf8("a\r\n9: x ---------> STATUS: OK\tb.bmp"), ".JPG", false));
    log.addFileLine(folderFileLine(2, QString::fromUtf8("Ω日本ä.bmp"), ".JPG", true));
    log.end();
    // Splitting on LF leaves the CR at the end of each piece and an empty piece after the last
    // line end.
    const QList<QByteArray> lines = log.bytes().split('\n');
    ASSERT_EQ(lines.size(), 8 + 1); // eight lines, each ended
    // lines[5] is the first file line, after the header, a blank line, the action, a blank line
    // and BEGIN.
    EXPECT_EQ(lines[5], "1: a??9: x ---------> STATUS: OK?b.bmp ---------> a??9: x ---------> STATUS: OK?b.JPG "
                        "---------> STATUS: FEHLER\r");
    EXPECT_EQ(lines[6], QString::fromUtf8("2: Ω日本ä.bmp ---------> Ω日本ä.JPG ---------> STATUS: OK\r").toUtf8());
}

// A cancelled run logs the files done and "END".
TEST(ConversionLogTest, CancelledRunLogsTheFilesDone)
{
    const ConversionLog log = folderLog("BMP", "PNG", {"a.bmp", "b.bmp", "c.bmp"}, {outcome(true), outcome(true), JobOutcome()});
    // mid(5) skips the same five lead lines; c.bmp, with its default outcome, gets no line, and
    // END still closes the log.
    EXPECT_EQ(log.lines().mid(5), QStringList({"1: a.bmp ---------> a.PNG ---------> STATUS: OK",
                                               "2: b.bmp ---------> b.PNG ---------> STATUS: OK", "END"}));
}

TEST(LogSettingsTest, ReadsDefaultsStoresAndKeepsTheFolderOnCancel)
{
    // Nothing is stored for these pages yet, so the first read gives logging off and the fallback
    // folder passed in.
    ov::platform::Registry registry{QString()};
    LogFile s = ReadLogSettings(registry, LogPage::Folder, "/prog");
    EXPECT_FALSE(s.logFile);
    EXPECT_EQ(s.logFilePath, "/prog");

    ASSERT_TRUE(WriteLogSettings(registry, LogPage::Folder, {true, "/logs"}));
    ASSERT_TRUE(WriteLogSettings(registry, LogPage::Thumbnails, {false, ""}));
    s = ReadLogSettings(registry, LogPage::Folder, "/prog");
    EXPECT_TRUE(s.logFile);
    EXPECT_EQ(s.logFilePath, "/logs");
    // An empty stored folder falls back to the program folder; other pages are independent.
    EXPECT_EQ(ReadLogSettings(registry, LogPage::Thumbnails, "/prog").logFilePath, "/prog");
    EXPECT_FALSE(ReadLogSettings(registry, LogPage::SingleFile, "/prog").logFile);

    // The folder page keeps its switch as the DWORD DCLogFile and its folder as DCLogFilePath
    // under kLogKey; value_or(9) makes a missing value fail the check instead of looking like 0.
    auto key = ov::platform::RegKey::open(registry, ov::platform::Hive::CurrentUser, kLogKey, false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readDword("DCLogFile").value_or(9), 1u);
    EXPECT_EQ(key->readString("DCLogFilePath").value_or(""), "/logs");

    // A non-empty newly chosen folder wins; an empty choice keeps the current folder.
    EXPECT_EQ(chosenLogFolder("/logs", ""), "/logs");
    EXPECT_EQ(chosenLogFolder("/logs", "/other"), "/other");
}

TEST(LogSettingsTest, NamesOfThePages)
{
    // Each page has its own log file name, switch value name and folder value name, all looked up
    // through logNames.
    EXPECT_EQ(logNames(LogPage::SingleFile).fileName, "OV_File_Konvert.log");
    EXPECT_EQ(logNames(LogPage::Folder).fileName, "OV_Dir_Konvert.log");
    EXPECT_EQ(logNames(LogPage::Selection).switchName, "MCLogFile");
    EXPECT_EQ(logNames(LogPage::Thumbnails).folderName, "TCLogFilePath");
}
