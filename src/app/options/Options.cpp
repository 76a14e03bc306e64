/*
 * Loads and saves the options record as named values under one registry key of the current user,
 * driven by a table that pairs each value name with a pointer to its member of the record.
 * readField and writeField dispatch on the member's type through std::visit with an overload set:
 * bools and integers become 32-bit numbers, strings become string values and the nine-byte array
 * becomes binary. Loading resets each missing or mistyped value to its default and reports the
 * mistyped names, while saving runs inside a registry batch whose commit decides the result.
 * Helpers supply the default picture folder, replace drive-letter folders, create the output
 * folder and write one flag on its own.
 */
#include "app/options/Options.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/Registry.h"

#include <QStringList>

#include <variant>

namespace ov::app {

using ov::platform::Hive;
using ov::platform::RegKey;
using ov::platform::Registry;
using ov::platform::RegType;

namespace {

using O = TOrvistoOptions;
using Member = std::variant<bool O::*, quint8 O::*, quint16 O::*, qint32 O::*, QString O::*,
                            std::array<quint8, 9> O::*>;

// One table entry: the stored value name and the member it fills; the variant alternative chosen
// by the member's type decides the conversion.
struct Field
{
    const char *name;
    Member member;
};

// The value name is the stringized member name, so renaming a member also renames the stored value
// and leaves older stored values unread.
#define OV_FIELD(n) Field{#n, &O::n}

// Record order; the TimeScan flag is never stored.
const Field kFields[] = {
    OV_FIELD(PersSave), OV_FIELD(OutDir), OV_FIELD(FileTyp), OV_FIELD(FileName), OV_FIELD(AutoWinSize),
    OV_FIELD(DocCenter), OV_FIELD(Stretch), OV_FIELD(AutoWinCenter), OV_FIELD(AutoSysStart),
    OV_FIELD(TrayStart), OV_FIELD(ScanDelay), OV_FIELD(TnaUse), OV_FIELD(StatBar), OV_FIELD(BackColr),
    OV_FIELD(HK1), OV_FIELD(HK2), OV_FIELD(HK3), OV_FIELD(HK4), OV_FIELD(HK5), OV_FIELD(HK6),
    OV_FIELD(SysKeys), OV_FIELD(VType), OV_FIELD(ImgPath), OV_FIELD(ExtProgPath), OV_FIELD(ShapeColorBg),
    OV_FIELD(Loupe), OV_FIELD(ScanTool), OV_FIELD(LFaktor), OV_FIELD(EndDlg), OV_FIELD(SBorder),
    OV_FIELD(SBForce), OV_FIELD(Intro), OV_FIELD(FilledShape), OV_FIELD(SaveHist), OV_FIELD(WithOrvistoWin),
    OV_FIELD(ScanDest), OV_FIELD(ScanPerSec), OV_FIELD(TimeScanCount), OV_FIELD(PrintScan),
    OV_FIELD(FocusMode), OV_FIELD(OAsBmp), OV_FIELD(MinAScan), OV_FIELD(SCross), OV_FIELD(Script),
    OV_FIELD(PrintText), OV_FIELD(PrintDate), OV_FIELD(PrintTime), OV_FIELD(PrintUser),
    OV_FIELD(PrTextFont), OV_FIELD(PrTextGrFont), OV_FIELD(PrPrintDocAlign), OV_FIELD(PrGraphicAlign),
    OV_FIELD(Trans), OV_FIELD(Language), OV_FIELD(FileExp), OV_FIELD(ScanSound), OV_FIELD(XPMenStyle),
    OV_FIELD(VdoPixVal), OV_FIELD(GifComp), OV_FIELD(GifDith), OV_FIELD(GifColOpt), OV_FIELD(XPContrStyle),
    OV_FIELD(ImgWithMouse), OV_FIELD(JpgPixelFormat), OV_FIELD(JpgColr), OV_FIELD(JpgPerformance),
    OV_FIELD(JpgEncoding), OV_FIELD(JpgIncDisplay), OV_FIELD(JpgCompress), OV_FIELD(OnceCellStatbar),
    OV_FIELD(CtrlScanInStatbar), OV_FIELD(TmpAviPath), OV_FIELD(TmpAviDel), OV_FIELD(AviFrameInit),
    OV_FIELD(AviFramePerSec), OV_FIELD(BmpPixForm), OV_FIELD(BmpMonochrome), OV_FIELD(AviStretch),
    OV_FIELD(MoveGrabber), OV_FIELD(AVICopyDir), OV_FIELD(AviCopyPath), OV_FIELD(AviTimerIntrv),
    OV_FIELD(StatBarHints), OV_FIELD(HotkeyCursor), OV_FIELD(NoAviTimerSound), OV_FIELD(ShellExtAr),
    OV_FIELD(IsAutoincFileName), OV_FIELD(IsDateTimeToFile), OV_FIELD(IsManualInputFile),
    OV_FIELD(ScanToClipboard), OV_FIELD(SoundFileNr), OV_FIELD(ExtGrafikEditor), OV_FIELD(ExtGrEdtPath),
    OV_FIELD(HotkeyOutputExtern), OV_FIELD(ControlHints), OV_FIELD(CursorHint), OV_FIELD(OVVisAScan),
    OV_FIELD(IEShellEntrys), OV_FIELD(GUID), OV_FIELD(MagneticFE), OV_FIELD(DelLastTextscanResult),
    OV_FIELD(ShowOnlyGraphTypes), OV_FIELD(AnimMin), OV_FIELD(AnimCount), OV_FIELD(ExpDimParts),
    OV_FIELD(MailService), OV_FIELD(GraphicAsAttach), OV_FIELD(AttachDir), OV_FIELD(AttachType),
    OV_FIELD(SmtpHost), OV_FIELD(SmtpUserID), OV_FIELD(SmtpMailFrom), OV_FIELD(SmtpMailTo),
    OV_FIELD(SmtpCopy), OV_FIELD(SmtpBCopy), OV_FIELD(SmtpBody), OV_FIELD(SmtpSubject),
    OV_FIELD(MapiMailTo), OV_FIELD(MapiSubject), OV_FIELD(MapiBody), OV_FIELD(FSClosedClick),
    OV_FIELD(CRLineWidth), OV_FIELD(CRDotLine), OV_FIELD(CRLineColr), OV_FIELD(CoordHint),
    OV_FIELD(PrGrBorderWidth), OV_FIELD(PrPrinterIndex), OV_FIELD(PrPrevMaxStart), OV_FIELD(TxtPenWidth),
    OV_FIELD(TxtPenColr), OV_FIELD(FontName),
};

#undef OV_FIELD

// Merges several lambdas into one visitor, so std::visit picks the lambda whose parameter matches
// the member pointer's type.
template <class... Fs>
struct Overload : Fs...
{
    using Fs::operator()...;
};
template <class... Fs>
Overload(Fs...) -> Overload<Fs...>;

// Reads one stored value into its field. False when the value has a type or size that the
// field cannot take; the field then keeps its default.
bool readField(const RegKey &key, const Field &f, O &o)
{
    const auto value = key.read(QLatin1String(f.name));
    // A freshly constructed record supplies the default of whichever member is reset.
    const O defaults;
    // A missing value is no error: the field takes its default and the call succeeds.
    if (!value) {
        std::visit([&](auto m) { o.*m = defaults.*m; }, f.member);
        return true;
    }
    // Numbers are stored as 32 bits and cut to the field's width on reading.
    const bool isNumber = value->type == RegType::Dword;
    // Each lambda assigns through the comma operator and yields true only when the stored type
    // matches; a Dword of 300 read into a quint8 field becomes 44.
    bool ok = std::visit(
        Overload{
            [&](bool O::*m) { return isNumber && ((o.*m = value->number != 0), true); },
            [&](quint8 O::*m) { return isNumber && ((o.*m = static_cast<quint8>(value->number)), true); },
            [&](quint16 O::*m) { return isNumber && ((o.*m = static_cast<quint16>(value->number)), true); },
            [&](qint32 O::*m) { return isNumber && ((o.*m = static_cast<qint32>(value->number)), true); },
            [&](QString O::*m) { return value->type == RegType::Sz && ((o.*m = value->text), true); },
            [&](std::array<quint8, 9> O::*m) {
                // Shorter binaries are accepted and zero-padded, so 5 bytes fill entries 0..4 and
                // leave 5..8 at zero; more than 9 bytes are refused.
                if (value->type != RegType::Binary || value->bytes.size() > 9)
                    return false;
                (o.*m).fill(0);
                for (int i = 0; i < value->bytes.size(); ++i)
                    (o.*m)[static_cast<size_t>(i)] = static_cast<quint8>(value->bytes[i]);
                return true;
            },
        },
        f.member);
    // On a mismatch nothing was assigned, so the field is reset to its default rather than keeping
    // whatever the caller's record held.
    if (!ok)
        std::visit([&](auto m) { o.*m = defaults.*m; }, f.member);
    return ok;
}

// Mirrors readField type by type; a qint32 is written as its bit pattern, so -1 is stored as
// 0xFFFFFFFF and comes back as -1 through the cast on reading.
bool writeField(const RegKey &key, const Field &f, const O &o)
{
    const QString name = QLatin1String(f.name);
    return std::visit(
        Overload{
            [&](bool O::*m) { return key.writeDword(name, (o.*m) ? 1u : 0u); },
            [&](quint8 O::*m) { return key.writeDword(name, o.*m); },
            [&](quint16 O::*m) { return key.writeDword(name, o.*m); },
            [&](qint32 O::*m) { return key.writeDword(name, static_cast<quint32>(o.*m)); },
            [&](QString O::*m) { return key.writeString(name, o.*m); },
            [&](std::array<quint8, 9> O::*m) {
                // Always writes exactly 9 bytes, whatever readField accepted.
                return key.writeBinary(name, QByteArray(reinterpret_cast<const char *>((o.*m).data()), 9));
            },
        },
        f.member);
}

} // namespace

LoadReport LoadOptions(Registry &registry, TOrvistoOptions &options)
{
    LoadReport report;
    // Opened without creating it, so loading never leaves an empty key behind.
    const auto key = RegKey::open(registry, Hive::CurrentUser, QLatin1String(kOptionsKey), false);
    // TimeScan has no table entry, so it is cleared here, before either return.
    options.TimeScan = false;
    if (!key) {
        // Without the key the whole record becomes the defaults and keyFound stays false.
        options = TOrvistoOptions{};
        return report;
    }
    report.keyFound = true;
    // Reading goes on after a failure; each unreadable name is collected in table order.
    for (const Field &f : kFields)
        if (!readField(*key, f, options))
            report.unreadable << QLatin1String(f.name);
    return report;
}

bool SaveOptions(Registry &registry, const TOrvistoOptions &options)
{
    // The batch groups the writes; its commit gives the result even when a write stopped early.
    Registry::Batch batch(registry);
    // Opened with creation allowed, so the first save makes the key.
    const auto key = RegKey::open(registry, Hive::CurrentUser, QLatin1String(kOptionsKey), true);
    if (!key)
        return false;
    for (const Field &f : kFields)
        if (!writeField(*key, f, options))
            break; // the first error ends the saving; what was written stays
    return batch.commit();
}

QString DefaultPictureFolder()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Falls back to the home folder when the platform reports no pictures location.
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return QDir(pictures).filePath(QStringLiteral("Orvisto"));
}

namespace {

bool windowsShaped(const QString &folder)
{
    // Matches a drive letter and colon at the start, followed by a slash, a backslash or the end:
    // "C:\Bilder" and "d:" match, "/home/x" does not.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return folder.trimmed().isEmpty() || drive.match(folder).hasMatch();
}

} // namespace

// Returns whether OutDir or ImgPath was replaced, so the caller can decide to save.
bool AdaptWindowsFolders(TOrvistoOptions &options)
{
    bool changed = false;
    for (QString *folder : {&options.OutDir, &options.ImgPath}) {
        if (windowsShaped(*folder)) {
            *folder = DefaultPictureFolder();
            changed = true;
        }
    }
    return changed;
}

bool OutputFolderReady(const TOrvistoOptions &options)
{
    // An existing folder is ready as it is.
    if (QFileInfo(options.OutDir).isDir())
        return true;
    // A missing folder is created only when it equals the default picture folder after cleaning;
    // any other missing folder yields false.
    return !options.OutDir.isEmpty() && QDir::cleanPath(options.OutDir) == QDir::cleanPath(DefaultPictureFolder())
           && QDir().mkpath(options.OutDir);
}

// Writes one flag directly, outside any batch; on failure the registry's last error goes to error
// when it is given.
bool WriteOptionFlag(Registry &registry, const QString &name, bool value, QString *error)
{
    const auto key = RegKey::open(registry, Hive::CurrentUser, QLatin1String(kOptionsKey), true);
    if (!key || !key->writeDword(name, value ? 1u : 0u)) {
        if (error)
            *error = registry.lastError();
        return false;
    }
    return true;
}

QStringList optionValueNames()
{
    QStringList names;
    // The names come out in table order, the same order used for loading and saving.
    for (const Field &f : kFields)
        names << QLatin1String(f.name);
    return names;
}

} // namespace ov::app
