#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace ov::platform {
class Registry;
}

namespace ov::app {

// Registry key of the options record below HKEY_CURRENT_USER.
inline constexpr const char *kOrvistoKey = "Software\\Velantic\\Orvisto\\5.0";
inline constexpr const char *kOptionsKey = "Software\\Velantic\\Orvisto\\5.0\\Options";
inline constexpr const char *kGuiKey = "Software\\Velantic\\Orvisto\\5.0\\GUI";
// A key below GUI (palette and window placements, dock panels).
inline QString guiSubKey(const QString &name)
{
    return QLatin1String(kGuiKey) + QLatin1Char('\\') + name;
}

// All program options; one registry value per field, named like the field. Member
// initialisers are the defaults used when the Options key does not exist.
// Types: bool = flag, quint8 = byte, quint16 = word, qint32 = integer, QString = text.
struct TOrvistoOptions
{
    bool PersSave = false;
    QString OutDir;
    quint8 FileTyp = 0;
    QString FileName;
    bool AutoWinSize = false;
    bool DocCenter = false;
    bool Stretch = false;
    bool AutoWinCenter = false;
    bool AutoSysStart = false;
    bool TrayStart = false;
    qint32 ScanDelay = 240;
    bool TnaUse = true;
    bool StatBar = true;
    quint8 BackColr = 1;
    quint8 HK1 = 0;
    quint8 HK2 = 2;
    quint8 HK3 = 3;
    quint8 HK4 = 4;
    quint8 HK5 = 5;
    quint8 HK6 = 1;
    bool SysKeys = true;
    quint8 VType = 0;
    QString ImgPath = QStringLiteral("c:\\");
    QString ExtProgPath;
    quint8 ShapeColorBg = 1;
    bool Loupe = true;
    quint8 ScanTool = 0;
    qint32 LFaktor = 1;
    bool EndDlg = true;
    quint8 SBorder = 0;
    quint8 SBForce = 0;
    bool Intro = false;
    bool FilledShape = false;
    bool SaveHist = true;
    bool WithOrvistoWin = false;
    quint8 ScanDest = 0;
    quint8 ScanPerSec = 0;
    bool TimeScan = false; // running; never stored, always off at start
    // The capture sound chosen in the Options dialog for this run (kept after "&Abbrechen");
    // never stored; -1: the stored SoundFileNr.
    int CaptureSoundNr = -1;
    quint16 TimeScanCount = 5;
    bool PrintScan = false;
    bool FocusMode = false;
    bool OAsBmp = true;
    bool MinAScan = false;
    bool SCross = true;
    QString Script;
    QString PrintText;
    bool PrintDate = false;
    bool PrintTime = false;
    bool PrintUser = false;
    QString PrTextFont = QStringLiteral("Arial");
    qint32 PrTextGrFont = 10;
    quint8 PrPrintDocAlign = 0;
    quint8 PrGraphicAlign = 0;
    bool Trans = false;
    quint8 Language = 0;
    bool FileExp = true;
    bool ScanSound = true;
    bool XPMenStyle = false;
    quint8 VdoPixVal = 1;
    quint8 GifComp = 0;
    quint8 GifDith = 0;
    quint8 GifColOpt = 0;
    bool XPContrStyle = false;
    bool ImgWithMouse = false;
    quint8 JpgPixelFormat = 0;
    quint8 JpgColr = 0;
    quint8 JpgPerformance = 0;
    bool JpgEncoding = false;
    bool JpgIncDisplay = false;
    bool JpgCompress = false;
    bool OnceCellStatbar = false;
    bool CtrlScanInStatbar = false;
    QString TmpAviPath;
    bool TmpAviDel = true;
    quint8 AviFrameInit = 1;
    qint32 AviFramePerSec = 10;
    quint8 BmpPixForm = 6;
    bool BmpMonochrome = false;
    bool AviStretch = false;
    bool MoveGrabber = false;
    bool AVICopyDir = false;
    QString AviCopyPath;
    qint32 AviTimerIntrv = 1000;
    bool StatBarHints = true;
    qint32 HotkeyCursor = 1;
    bool NoAviTimerSound = false;
    std::array<quint8, 9> ShellExtAr{};
    bool IsAutoincFileName = true;
    bool IsDateTimeToFile = false;
    bool IsManualInputFile = false;
    bool ScanToClipboard = false;
    quint8 SoundFileNr = 1;
    bool ExtGrafikEditor = false;
    QString ExtGrEdtPath;
    bool HotkeyOutputExtern = false;
    bool ControlHints = true;
    bool CursorHint = true;
    bool OVVisAScan = false;
    bool IEShellEntrys = true;
    QString GUID;
    bool MagneticFE = true;
    bool DelLastTextscanResult = false;
    bool ShowOnlyGraphTypes = false;
    bool AnimMin = false;
    quint8 AnimCount = 1;
    bool ExpDimParts = true;
    quint8 MailService = 0;
    bool GraphicAsAttach = true;
    bool AttachDir = false;
    quint8 AttachType = 1;
    QString SmtpHost;
    QString SmtpUserID;
    QString SmtpMailFrom;
    QString SmtpMailTo;
    QString SmtpCopy;
    QString SmtpBCopy;
    QString SmtpBody;
    QString SmtpSubject;
    QString MapiMailTo = QStringLiteral("support@velantic.example");
    QString MapiSubject = QStringLiteral("Orvisto 5.0 - Screenshot");
    QString MapiBody = QStringLiteral("Guten Tag,");
    bool FSClosedClick = false;
    quint8 CRLineWidth = 1;
    bool CRDotLine = true;
    quint8 CRLineColr = 2;
    bool CoordHint = false;
    quint8 PrGrBorderWidth = 1;
    qint32 PrPrinterIndex = 0;
    bool PrPrevMaxStart = true;
    quint8 TxtPenWidth = 10;
    quint8 TxtPenColr = 2;
    QString FontName = QStringLiteral("MS Sans Serif");

    bool operator==(const TOrvistoOptions &) const = default;
};

// What happened while loading, for the caller to report or test.
struct LoadReport
{
    bool keyFound = false;
    QStringList unreadable; // values present with a wrong type or size; their fields took the default
};

// Fills the record from the Options key; a missing key gives all defaults and writes nothing.
LoadReport LoadOptions(ov::platform::Registry &registry, TOrvistoOptions &options);

// Writes every field except the TimeScan flag, in one save. Errors end the saving silently
// (false is returned so callers that care can tell).
bool SaveOptions(ov::platform::Registry &registry, const TOrvistoOptions &options);

// Writes one flag at once. On failure *error holds the registry's message.
bool WriteOptionFlag(ov::platform::Registry &registry, const QString &name, bool value, QString *error = nullptr);

// The folder for automatic files and the open dialog when the stored one is empty or a
// Windows drive path ("c:\\"): Orvisto in the user's pictures folder.
QString DefaultPictureFolder();
// Maps empty and Windows-shaped folders (OutDir, ImgPath) to DefaultPictureFolder(); every
// other value stays as it is. Returns true when something changed.
bool AdaptWindowsFolders(TOrvistoOptions &options);
// True when the folder for automatic files exists; the default folder is created on first use.
bool OutputFolderReady(const TOrvistoOptions &options);

// Names of all stored fields in record order (everything but the TimeScan flag).
QStringList optionValueNames();

} // namespace ov::app
