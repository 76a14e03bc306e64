/*
 * Moves pictures between files and the shared TDocument. Every open runs loadFile and then
 * finishOpen: loadFile replaces the graphic only after a successful read, and finishOpen sets the
 * file name, format label and recent entry only when something was loaded. Saving goes through
 * writeDocument or fmt::saveGraphic with SaveOptions built from TOrvistoOptions by saveOptionsFor.
 * After a successful write the document's name, file flag and, where set, its label are updated
 * and stateChanged is emitted. The options, document, dialog and recent-list pointers in Services
 * are used without null checks; only texts and fileWritten are tested.
 */
#include "document/FileCommands.h"

#include "app/commands/CommandSet.h"

#include "app/dialogs/DialogService.h"
#include "app/options/Options.h"

#include "document/Document.h"
#include "document/DocumentRules.h"
#include "document/HistoryList.h"
#include "formats/Conversion.h"
#include "formats/FormatTable.h"
#include "i18n/TextSource.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace ov::document {

using namespace ov::app;

using ov::document::kBitmapOfPrefix;
using ov::document::kNoDocumentLabel;
using ov::document::kTempBitmapLabel;
namespace fmt = ov::formats;

namespace {

// Description and pattern alternate, separated by "|", making nine entries; OpenClick preselects
// entry 9, the last one, which covers all readable extensions.
const char kOpenFilter[] =
    "Windows Bitmap (*.bmp)|*.bmp|JPEG-Grafik (*.jpg, *.jpeg)|*.jpg;*.jpeg|GIF-Grafik (*.gif)|*.gif|"
    "Windows Metafile (*.wmf)|*.wmf|Enhanced Windows Metafile (*.emf)|*.emf|Windows Icon (*.ico)|*.ico|"
    "Orvisto Bitmap (*.ovg)|*.ovg|Portable Network Graphics (*.png)|*.png|"
    "Alle lesbaren Dateien (*.bmp, *.jpg, *.jpeg, *.gif, *.wmf, *.emf, *.ico, *.ovg, *.png)|"
    "*.bmp;*.jpg;*.jpeg;*.gif;*.wmf;*.emf;*.ico;*.ovg;*.png";

// The nine entries follow the format indices: SaveAsClick preselects entry FileTyp + 1 and maps a
// chosen entry n back to format index n - 1.
const char kSaveFilter[] =
    "Windows Bitmap (*.bmp, *.dib)|*.bmp;*.dib|JPEG-Grafik (*.jpg, *.jpeg)|*.jpg;*.jpeg|GIF-Grafik (*.gif)|*.gif|"
    "Windows Metafile (*.wmf)|*.wmf|Enhanced Windows Metafile (*.emf)|*.emf|Windows Icon (*.ico)|*.ico|"
    "Orvisto Bitmap (*.ovg)|*.ovg|Tagged Image File (*.tif, *.tiff)|*.tif;*.tiff|"
    "Portable Network Graphics (*.png)|*.png";

} // namespace

FileCommands::FileCommands(Services services) : m_s(std::move(services))
{
    buildCommands();
}

FileCommands::~FileCommands() = default;

QString FileCommands::text(const char *key) const
{
    // Without a text source this yields an empty string, and callers that test isEmpty then keep
    // their German default.
    return m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
}

void FileCommands::show(const QString &message)
{
    m_s.dialogs->messageBox(m_s.parent, QString(), message, MsgIcon::Information, MsgButtons::Ok);
}

fmt::SaveOptions FileCommands::saveOptions(bool automatic) const
{
    return saveOptionsFor(*m_s.options, automatic);
}

fmt::SaveOptions saveOptionsFor(const TOrvistoOptions &o, bool automatic)
{
    fmt::SaveOptions s;
    // qBound keeps a stored setting inside the enum's range, so a value of 12 read from the
    // settings becomes pixel format 7 rather than an undefined enumerator.
    s.bmpPixelFormat = static_cast<fmt::PixelFormat>(qBound(0, int(o.BmpPixForm), 7));
    s.bmpMonochrome = o.BmpMonochrome;
    // Only the automatic file sets bmpMonochromeFirst and uses its own EMF picture name; a JpgColr
    // of exactly 1 selects a grey JPEG.
    s.bmpMonochromeFirst = automatic;
    s.jpegGrey = o.JpgColr == 1;
    s.gif.colours = static_cast<fmt::GifColours>(qBound(0, int(o.GifColOpt), 6));
    s.gif.dithering = o.GifDith != 0 ? fmt::Dithering::ErrorDiffusion : fmt::Dithering::Nearest;
    s.gif.rle = o.GifComp != 0;
    s.emfPictureName = automatic ? QStringLiteral("Orvisto 5.0 Grafik") : QStringLiteral("Orvisto EMF-Grafik");
    return s;
}

// Reads the file into the document; with OAsBmp the picture becomes a bitmap in memory,
// so nothing is written beside the opened file.
bool FileCommands::loadFile(const QString &fileName, const QString &extension, bool *loaded)
{
    *loaded = false;
    // A failed open keeps the picture there is, with its name, label and undo copy.
    if (!QFileInfo::exists(fileName)) {
        m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_file_evtl_not_exists") + QLatin1Char(' ') + fileName,
                                MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    QString error;
    std::unique_ptr<fmt::Graphic> graphic = fmt::readGraphicFile(fileName, &error);
    if (!graphic) {
        m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_except_invalid_data") + QLatin1Char(' ') + error,
                                MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    // With OAsBmp, a picture from any file other than .bmp becomes a plain in-memory Bitmap:
    // non-bitmaps go through conversionBitmap, and bitmaps read from other formats are rebuilt
    // from their image. A .bmp file is kept as read.
    if (m_s.options->OAsBmp && extension != QLatin1String(".bmp") && !graphic->isBitmap())
        graphic = std::make_unique<fmt::Bitmap>(fmt::conversionBitmap(*graphic));
    else if (m_s.options->OAsBmp && extension != QLatin1String(".bmp") && graphic->isBitmap())
        graphic = std::make_unique<fmt::Bitmap>(static_cast<const fmt::Bitmap &>(*graphic).image());
    m_s.document->setGraphic(std::move(graphic));
    *loaded = true;
    return true;
}

// The label is the extension without its dot, e.g. ".png" gives "png", or kBitmapOfPrefix + "png"
// when OAsBmp converted it. A loaded file that yields no picture clears DocHasFile and takes
// kNoDocumentLabel, but its name and recent entry stay set.
void FileCommands::finishOpen(const QString &fileName, const QString &extension, bool loaded)
{
    if (!loaded)
        return; // nothing changed: no name, no label, no recent entry
    ov::document::TDocument &doc = *m_s.document;
    m_s.recentFiles->AddFile(fileName);
    doc.DocHasFile = true;
    doc.DocFileName = fileName;
    const QString e = extension.mid(1);
    if (!doc.hasPicture()) {
        doc.DocHasFile = false;
        doc.setFormatLabel(kNoDocumentLabel);
    } else if (m_s.options->OAsBmp && e != QLatin1String("bmp")) {
        doc.setFormatLabel(kBitmapOfPrefix + e);
    } else {
        doc.setFormatLabel(e);
    }
    emit doc.stateChanged();
}

bool FileCommands::OpenClick()
{
    // The undo copy is taken before the dialog opens, so it is taken even when the user cancels or
    // the read fails.
    m_s.document->TakeUndoCopy();
    FileDialogRequest request;
    request.title = text("opendlg_winmain_picopen");
    if (request.title.isEmpty())
        request.title = QStringLiteral("Grafik öffnen");
    request.filter = text("opendlg_winmain_filter");
    if (request.filter.isEmpty())
        request.filter = QLatin1String(kOpenFilter);
    request.filterIndex = 9;
    request.defaultSuffix = QStringLiteral("bmp");
    // Only VType 0 starts the dialog in ImgPath; other values leave the starting folder to the
    // dialog service.
    if (m_s.options->VType == 0)
        request.directory = m_s.options->ImgPath;
    const FileDialogAnswer answer = m_s.dialogs->openFiles(m_s.parent, request);
    if (!answer.accepted())
        return false;
    const QString file = answer.file();
    const QString ext = fmt::lowerExtension(file);
    bool loaded = false;
    // loadFile's return value matches the flag it stores in loaded, so the flag alone carries the
    // result here.
    loadFile(file, ext, &loaded);
    finishOpen(file, ext, loaded);
    return loaded;
}

bool FileCommands::OpenFileByName(const QString &fileName)
{
    const QString ext = fmt::lowerExtension(fileName);
    // The extension is checked before any reading, so an unsupported name gets the support message
    // instead of a read error.
    if (!fmt::IsOpenableExtension(ext)) {
        show(text("showmsg_no_ov_support"));
        return false;
    }
    bool loaded = false;
    loadFile(fileName, ext, &loaded);
    finishOpen(fileName, ext, loaded);
    return loaded;
}

bool FileCommands::writeDocument(const QString &fileName, int formatIndex, bool automatic, QString *error)
{
    fmt::Graphic *graphic = m_s.document->graphic();
    if (!graphic) {
        *error = QStringLiteral("no picture");
        return false;
    }
    return fmt::saveGraphic(*graphic, fileName, formatIndex, saveOptions(automatic), error);
}

bool FileCommands::SaveAsClick(bool withSender)
{
    ov::document::TDocument &doc = *m_s.document;
    const TOrvistoOptions &o = *m_s.options;
    // Only a bitmap document may be saved under a name; any other picture gets a message and
    // nothing is written.
    if (!doc.isBitmap()) {
        show(text("showmsg_no_bitmap_load_will_convert"));
        return false;
    }
    FileDialogRequest request;
    request.title = text("savedlg_winmain_picsave");
    if (request.title.isEmpty())
        request.title = QStringLiteral("Grafik speichern unter");
    request.filter = text("savedlg_winmain_filter");
    if (request.filter.isEmpty())
        request.filter = QLatin1String(kSaveFilter);
    // For example, FileTyp 3 preselects entry 4, and when a file name is proposed,
    // FormatExtension(3) is appended to FileName.
    request.filterIndex = qBound(0, int(o.FileTyp), 8) + 1;
    // No default suffix: the chosen filter's extension is added below, where it is known.
    request.fileName = withSender ? o.FileName + fmt::FormatExtension(o.FileTyp) : o.FileName;
    const FileDialogAnswer answer = m_s.dialogs->saveFile(m_s.parent, request);
    // A cancelled dialog still changes the document: it loses its file name and is labelled as a
    // temporary bitmap.
    if (!answer.accepted()) {
        doc.DocHasFile = false;
        doc.DocFileName.clear();
        doc.setFormatLabel(kTempBitmapLabel);
        emit doc.stateChanged();
        return false;
    }
    // A typed extension of the nine decides the format, so the content always matches the
    // name; a name without one gets the chosen filter's format and extension.
    QString file = answer.file();
    int formatIndex = fmt::FormatIndexOfExtension(fmt::lowerExtension(file));
    // An empty file-name part means the answer was only a folder path.
    if (QFileInfo(file).fileName().isEmpty()) {
        m_s.dialogs->messageBox(m_s.parent, QString(),
                                text("showmsg_except_no_storage") + QLatin1Char(' ') + QStringLiteral("no file name: ") + file,
                                MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    if (formatIndex < 0) {
        // The chosen entry is clamped to 1..9 and turned back into a format index; e.g. "scan"
        // typed with entry 9 selected becomes format 8 and gets that format's extension.
        formatIndex = qBound(1, answer.filterIndex, 9) - 1;
        file += fmt::FormatExtension(formatIndex);
        // The dialog asked about the name as typed, not about this one.
        QString question = text("msgdlg_file_exists_overwrite");
        // A translation without a %1 placeholder gets one in front, so arg still inserts the file
        // name.
        if (!question.contains(QLatin1String("%1")))
            question = QStringLiteral("%1 ") + question;
        // The question is asked only when the extended name exists; any answer other than Yes ends
        // the save without writing.
        if (QFileInfo::exists(file)
            && m_s.dialogs->messageBox(m_s.parent, QString(), question.arg(file),
                                       MsgIcon::Confirmation, MsgButtons::YesNo)
                   != MsgResult::Yes)
            return false;
    }
    QString error;
    if (!writeDocument(file, formatIndex, false, &error)) {
        m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_except_no_storage") + QLatin1Char(' ') + error,
                                MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    doc.DocHasFile = true;
    doc.DocFileName = file;
    doc.setFormatLabel(kBitmapOfPrefix + QFileInfo(file).suffix());
    if (o.SaveHist)
        m_s.recentFiles->AddFile(file);
    emit doc.stateChanged();
    return true;
}

QString FileCommands::dateTimeStamp(const QDateTime &when)
{
    // The time uses hyphens because colons are not allowed in Windows file names; the pattern's
    // fixed format ignores the locale.
    return when.toString(QStringLiteral("dd.MM.yyyy_HH-mm-ss"));
}

QString FileCommands::freeFileName(const QString &base, const QString &extension)
{
    QString name = base + extension;
    // Counting starts at 2, so the order is base.ext, base_2.ext, base_3.ext, and the first name
    // no file has is returned.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_%1").arg(n) + extension;
    return name;
}

// Scans OutDir for FileName*ext and reads the part between name and extension as a number. With
// "Scan", ".png", Scan7.png and Scan12.png, the result is 13; matches that are not numeric count
// as -1. If there are no matches, or no positive or zero number, the result is 1.
int FileCommands::NextFileNumber() const
{
    const TOrvistoOptions &o = *m_s.options;
    const QString ext = fmt::FormatExtension(o.FileTyp);
    const QDir dir(o.OutDir);
    int largest = -1;
    bool any = false;
    for (const QString &name : dir.entryList({o.FileName + QLatin1Char('*') + ext}, QDir::Files)) {
        // The length test keeps the middle part's length from going negative when mid is called.
        if (!name.startsWith(o.FileName) || name.size() < o.FileName.size() + ext.size())
            continue;
        any = true;
        bool ok = false;
        const int n = name.mid(o.FileName.size(), name.size() - o.FileName.size() - ext.size()).toInt(&ok);
        largest = qMax(largest, ok ? n : -1);
    }
    return !any || largest < 0 ? 1 : largest + 1;
}

bool FileCommands::SaveAutoFile(QString *written, QString *error)
{
    const TOrvistoOptions &o = *m_s.options;
    // With PersSave off, nothing is written and *error is left untouched.
    if (!o.PersSave)
        return false;
    const int typ = qBound(0, int(o.FileTyp), 8);
    const QString ext = fmt::FormatExtension(typ);
    // The folder's own path plus the name, so an empty name gives "1.png" inside the folder.
    const QString base = QDir(o.OutDir).absolutePath() + QLatin1Char('/') + o.FileName;
    QString file;
    if (o.IsDateTimeToFile) {
        // freeFileName adds _2, _3, … when two captures fall within the same second.
        file = freeFileName(base + dateTimeStamp(QDateTime::currentDateTime()), ext);
    } else {
        // The largest number plus one; numbers already taken (another case of the name) are skipped.
        int n = NextFileNumber();
        file = base + QString::number(n) + ext;
        // NextFileNumber counts only names it accepts, so numbers that are still taken are stepped
        // over here.
        while (QFileInfo::exists(file))
            file = base + QString::number(++n) + ext;
    }
    // automatic = true selects the monochrome-first and EMF-name variants from saveOptionsFor; the
    // document's format label is left as it was.
    if (!writeDocument(file, typ, true, error))
        return false;
    ov::document::TDocument &doc = *m_s.document;
    doc.DocFileName = file;
    doc.DocHasFile = true;
    if (o.SaveHist)
        m_s.recentFiles->AddFile(file);
    if (written)
        *written = file;
    emit doc.stateChanged();
    // The callback runs after stateChanged, so listeners already see the new file name.
    if (m_s.fileWritten)
        m_s.fileWritten(file);
    return true;
}

bool FileCommands::FastSave()
{
    ov::document::TDocument &doc = *m_s.document;
    if (!doc.hasPicture()) {
        show(text("showmsg_nofileload"));
        return false;
    }
    const QString label = doc.formatLabel();
    // A document counts as a bitmap if its label starts with "|bmp|", equals "bmp" or is the
    // no-document label. Any other label, such as "png" from an open without OAsBmp, needs
    // conversion first.
    if (!label.startsWith(QLatin1String("|bmp|")) && label != QLatin1String("bmp") && label != kNoDocumentLabel) {
        // A file open in its own format: the picture becomes a bitmap first, with consent.
        show(text("showmsg_make_first_tmp_bmp"));
        if (m_s.dialogs->messageBox(m_s.parent, QString(), text("msgdlg_file_convert"), MsgIcon::Confirmation,
                                    MsgButtons::YesNo)
            != MsgResult::Yes)
            return false;
        // The conversion happens in memory, and the label keeps the old format after
        // kBitmapOfPrefix.
        doc.setBitmap(doc.image());
        doc.setFormatLabel(kBitmapOfPrefix + label);
    }
    const QDir folder(m_s.autosaveFolder);
    bool created = false;
    if (!folder.exists()) {
        if (!QDir().mkpath(m_s.autosaveFolder)) {
            show(text("showmsg_autosave_cannt_create_call_admin"));
            return false;
        }
        // created is remembered so that a new folder's first file can keep the picture's own pixel
        // format.
        created = true;
    }
    // Never overwrite: the next free number.
    QString file;
    // The counter is a quint16 that persists between calls, so a counter of 41 tries
    // OV_Scan_42.bmp first. After 65535 it wraps to 0, which ends the search; the check below then
    // reports an error if that name is taken too.
    do {
        ++m_fastSaveCounter;
        file = folder.filePath(QStringLiteral("OV_Scan_%1.bmp").arg(m_fastSaveCounter));
    } while (QFileInfo::exists(file) && m_fastSaveCounter != 0);
    if (QFileInfo::exists(file)) {
        show(text("showmsg_except_no_storage"));
        return false;
    }
    QString error;
    fmt::SaveOptions options = saveOptions(false);
    bool ok;
    if (created) {
        // A new folder's first file keeps the picture's own pixel format.
        auto *bitmap = dynamic_cast<fmt::Bitmap *>(doc.graphic());
        // A graphic that is not a Bitmap falls back to 24-bit and is not monochrome.
        options.bmpPixelFormat = bitmap ? bitmap->pixelFormat() : fmt::PixelFormat::Bit24;
        options.bmpMonochrome = bitmap && bitmap->isMonochrome();
    }
    // The fast save always writes BMP, whatever FileTyp says.
    ok = fmt::saveGraphic(*doc.graphic(), file, fmt::FmtBmp, options, &error);
    if (!ok) {
        m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_except_no_storage") + QLatin1Char(' ') + error,
                                MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    doc.DocHasFile = true;
    doc.DocFileName = file;
    if (m_s.options->SaveHist)
        m_s.recentFiles->AddFile(file);
    // The plain "bmp" label lets the next fast save skip the conversion question.
    doc.setFormatLabel(QStringLiteral("bmp"));
    emit doc.stateChanged();
    if (m_s.fileWritten)
        m_s.fileWritten(file);
    return true;
}

} // namespace ov::document
