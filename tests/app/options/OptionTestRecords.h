/*
 * Builds option records for the options tests and compares two records by what they store.
 * offDefaults starts from a default-constructed record and overwrites a long list of fields with
 * other values in range. differences saves each record into its own registry, rooted in its own
 * temporary folder, and compares the stored values name by name. Because each call makes its own
 * folders, calls share no state and can run in any order.
 */
#pragma once

#include "app/options/Options.h"
#include "platform/Registry.h"

#include <QStringList>
#include <QTemporaryDir>

// Records for the Options dialog's tests.
namespace ov::test {

using ov::app::TOrvistoOptions;

// Starts from TOrvistoOptions{} and assigns each changed field by hand. TimeScan is not assigned,
// and OptionsTest shows it is never stored.
inline // Every field off its default and within its range.
TOrvistoOptions offDefaults()
{
    TOrvistoOptions o;
    o.PersSave = true;
    // A space and a non-ASCII letter check that text paths survive storage and loading unchanged.
    o.OutDir = QStringLiteral("/tmp/Bilder mit Ümlaut");
    o.FileTyp = 8;
    o.FileName = QStringLiteral("Aufnahme_");
    o.AutoWinSize = true;
    o.DocCenter = true;
    o.Stretch = true;
    o.AutoWinCenter = true;
    o.AutoSysStart = true;
    o.TrayStart = true;
    o.ScanDelay = 1500;
    o.TnaUse = false;
    o.StatBar = false;
    o.BackColr = 11;
    // The comma operator chains six plain assignments into one statement, giving the hotkeys the
    // values 14 down to 9.
    o.HK1 = 14, o.HK2 = 13, o.HK3 = 12, o.HK4 = 11, o.HK5 = 10, o.HK6 = 9;
    o.SysKeys = false;
    o.VType = 1;
    o.ImgPath = QStringLiteral("/srv/Fotos");
    o.ExtProgPath = QStringLiteral("/usr/bin/Mein Betrachter");
    o.ShapeColorBg = 10;
    o.Loupe = false;
    o.ScanTool = 12;
    o.LFaktor = 7;
    o.EndDlg = false;
    o.SBorder = 1;
    o.SBForce = 2;
    o.Intro = true;
    o.FilledShape = true;
    o.SaveHist = false;
    o.WithOrvistoWin = true;
    o.ScanDest = 1;
    o.ScanPerSec = 99;
    o.TimeScanCount = 9999;
    o.PrintScan = true;
    o.FocusMode = true;
    o.OAsBmp = false;
    o.MinAScan = true;
    o.SCross = false;
    o.Script = QStringLiteral("backup.sh");
    o.PrintText = QStringLiteral("Fußzeile");
    // A chained assignment: PrintUser is set first, and its value then passes on to PrintTime and
    // PrintDate.
    o.PrintDate = o.PrintTime = o.PrintUser = true;
    o.PrTextFont = QStringLiteral("Liberation Serif");
    o.PrTextGrFont = 14;
    o.PrPrintDocAlign = 1;
    o.PrGraphicAlign = 1;
    o.Trans = true;
    o.Language = 1;
    o.FileExp = false;
    o.ScanSound = false;
    o.XPMenStyle = true;
    o.VdoPixVal = 4;
    o.GifComp = 1;
    o.GifDith = 1;
    o.GifColOpt = 5;
    o.XPContrStyle = true;
    o.ImgWithMouse = true;
    o.JpgPixelFormat = o.JpgColr = o.JpgPerformance = 1;
    o.JpgEncoding = o.JpgIncDisplay = o.JpgCompress = true;
    o.OnceCellStatbar = true;
    o.CtrlScanInStatbar = true;
    o.TmpAviPath = QStringLiteral("/tmp/avi");
    o.TmpAviDel = false;
    o.AviFrameInit = 0;
    o.AviFramePerSec = 25;
    o.BmpPixForm = 2;
    o.BmpMonochrome = true;
    o.AviStretch = true;
    o.MoveGrabber = true;
    o.AVICopyDir = true;
    o.AviCopyPath = QStringLiteral("/tmp/copy");
    o.AviTimerIntrv = 700;
    o.StatBarHints = false;
    o.HotkeyCursor = 7;
    o.NoAviTimerSound = true;
    // Nine alternating bytes, so a shifted or truncated binary value shows up as a difference.
    o.ShellExtAr = {1, 0, 1, 0, 1, 0, 1, 0, 1};
    o.IsAutoincFileName = false;
    o.IsManualInputFile = true;
    o.ScanToClipboard = true;
    o.SoundFileNr = 9;
    o.ExtGrafikEditor = true;
    o.ExtGrEdtPath = QStringLiteral("/usr/bin/gimp");
    o.HotkeyOutputExtern = true;
    o.ControlHints = false;
    o.CursorHint = false;
    o.OVVisAScan = true;
    o.IEShellEntrys = false;
    o.GUID = QStringLiteral("{1234}");
    o.MagneticFE = false;
    o.DelLastTextscanResult = true;
    o.ShowOnlyGraphTypes = true;
    o.AnimMin = true;
    o.AnimCount = 5;
    o.ExpDimParts = false;
    o.MailService = 1;
    o.GraphicAsAttach = false;
    o.AttachDir = true;
    o.AttachType = 0;
    o.SmtpHost = QStringLiteral("mail.example:587");
    o.SmtpUserID = QStringLiteral("ich");
    o.SmtpMailFrom = QStringLiteral("ich@example.org");
    o.SmtpMailTo = QStringLiteral("du@example.org");
    o.SmtpCopy = QStringLiteral("er@example.org");
    o.SmtpBCopy = QStringLiteral("sie@example.org");
    // A CR LF pair inside the text checks that line breaks are kept.
    o.SmtpBody = QStringLiteral("Hallo\r\nWelt");
    o.SmtpSubject = QStringLiteral("Grüße");
    o.MapiMailTo = QStringLiteral("a@b.c");
    o.MapiSubject = QStringLiteral("Betreff");
    o.MapiBody = QStringLiteral("Text");
    o.FSClosedClick = true;
    o.CRLineWidth = 4;
    o.CRDotLine = false;
    o.CRLineColr = 7;
    o.CoordHint = true;
    o.PrGrBorderWidth = 25;
    o.PrPrinterIndex = 1;
    o.PrPrevMaxStart = false;
    o.TxtPenWidth = 72;
    o.TxtPenColr = 9;
    o.FontName = QStringLiteral("Liberation Serif");
    return o;
}

inline // The names of the stored values in which two records differ.
QStringList differences(const TOrvistoOptions &a, const TOrvistoOptions &b)
{
    using namespace ov::platform;
    using namespace ov::app;
    // Two folders and two registries keep the records apart, so one save cannot overwrite the
    // other's values.
    QTemporaryDir da, db;
    Registry ra(da.path()), rb(db.path());
    SaveOptions(ra, a);
    SaveOptions(rb, b);
    // Relies on SaveOptions having created the key under kOptionsKey, because the result is
    // dereferenced below without a check.
    const auto ka = RegKey::open(ra, Hive::CurrentUser, QLatin1String(kOptionsKey), false);
    const auto kb = RegKey::open(rb, Hive::CurrentUser, QLatin1String(kOptionsKey), false);
    QStringList names;
    for (const QString &n : optionValueNames()) {
        // Walks the list of stored names, so a field that SaveOptions does not write can never
        // appear in the result.
        const auto va = ka->read(n), vb = kb->read(n);
        // All three parts are compared, so a value whose stored type differs also counts as a
        // difference. For example, a number 0 against a text of "0" differs in both number and
        // text.
        if (va->number != vb->number || va->text != vb->text || va->bytes != vb->bytes)
            names.append(n);
    }
    // The names come out in the order of optionValueNames, and the list is empty when the stored
    // values match.
    return names;
}

} // namespace ov::test
