/*
 * Builds the three video commands of the Extras menu plus the disabled "AVI Aktionen" entry, and
 * carries each out through the injected services: the dialog service for every question and
 * message, the text source for message texts, and callbacks for the grabber setting, the recording
 * folder, opening a document and raising the AVI bar. Loading plays a file in a modal viewer and
 * may loop back to the file dialog. Extracting reads one frame with AviReader and writes it as a
 * 24-bit BMP. The bitmap conversion sorts a folder's bitmaps with readingOrder and writes them as
 * numbered frames. Each of the three menu commands returns at once when there is no dialog
 * service.
 */
#include "video/VideoCommands.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "app/dialogs/ProgressForm.h"
#include "formats/BmpCodec.h"
#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "i18n/TextSource.h"
#include "platform/AtomicFile.h"
#include "video/AviReader.h"
#include "video/AviViewForm.h"
#include "video/FrameFolder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ov::video {

namespace {

// One filter string in the "label|pattern" form, shared by the open dialogs of loading and
// extracting.
const QString kAviFilter = QStringLiteral("Windows-AVI-Dateien (*.avi)|*.avi");

// Names as people read them: letters without case, runs of digits by their value
// ("img2" before "img10"); equal so far, the shorter first, then plain order.
bool readingOrder(const QString &a, const QString &b)
{
    // i walks a and j walks b separately, because a digit run may take a different number of
    // characters in each name ("07" against "7").
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare the values without leading zeros: by length, then digit by digit.
            QStringView da = QStringView(a).sliced(i, ei - i), db = QStringView(b).sliced(j, ej - j);
            // The size > 1 guard keeps one zero, so a run of only zeros becomes "0" and still
            // compares as the value zero.
            while (da.size() > 1 && da.front() == QLatin1Char('0'))
                da = da.sliced(1);
            while (db.size() > 1 && db.front() == QLatin1Char('0'))
                db = db.sliced(1);
            // Without leading zeros, a longer run is the larger value: "2" against "10" is 1 digit
            // against 2, so "img2" sorts first.
            if (da.size() != db.size())
                return da.size() < db.size();
            // At the same length a digit-wise compare equals a numeric compare. Equal values
            // ("007" and "7") carry on after both runs and leave the tie to the end.
            if (const int c = da.compare(db); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        // Case folding makes "A" and "a" one letter here; the exact case only breaks a tie at the
        // very end.
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // One name ran out: the one with fewer characters left comes first, so "abc" precedes "abcd".
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    // Equal in reading order ("a007" and "a7", or "Img" and "img"): plain QString order decides,
    // putting "a007" and "Img" first.
    return a < b;
}

} // namespace

VideoCommands::VideoCommands(Services services, QWidget *window, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_window(window), m_commands(std::make_unique<ov::app::CommandSet>(window))
{
    auto &c = *m_commands;
    // Each add registers a named action on the window's command set; the name is how
    // setAviBarShown finds the AVI bar entry again.
    connect(c.add("AviLoadMenuItem", QStringLiteral("&AVI laden...")), &QAction::triggered, this,
            &VideoCommands::AviLoadMenuItemClick);
    connect(c.add("AviExtractMenuItem", QStringLiteral("Aus &AVI...")), &QAction::triggered, this,
            &VideoCommands::AviExtractClick);
    // Only this entry gets a shortcut and the Always group; the other two are added with the set's
    // defaults.
    connect(c.add("BmpsToAviMenuItem", QStringLiteral("Bitmaps in AVI-Frames..."), ov::app::CommandGroup::Always,
                  QKeySequence(Qt::CTRL | Qt::Key_B)),
            &QAction::triggered, this, &VideoCommands::BmpsToAviMenuItemClick);
    QAction *bar = c.add("AviMenuItem", QStringLiteral("AVI Aktionen"));
    // Disabled until setAviBarShown(true): with no AVI bar on screen the entry would have nothing
    // to raise.
    bar->setEnabled(false);
    connect(bar, &QAction::triggered, this, [this] {
        // With no callback set, the click does nothing.
        if (m_s.activateAviBar)
            m_s.activateAviBar();
    });
}

void VideoCommands::setAviBarShown(bool shown)
{
    // Looks the action up by the name given in the constructor.
    m_commands->find(QStringLiteral("AviMenuItem"))->setEnabled(shown);
}

VideoCommands::~VideoCommands() = default;

QString VideoCommands::text(const char *key) const
{
    // Without a text source every message text is empty.
    return m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
}

void VideoCommands::message(const QString &text)
{
    // Without a dialog service the message is dropped silently.
    if (m_s.dialogs)
        m_s.dialogs->messageBox(m_window, QString(), text, ov::app::MsgIcon::Information, ov::app::MsgButtons::Ok);
}

void VideoCommands::AviLoadMenuItemClick()
{
    if (!m_s.dialogs)
        return;
    ov::app::FileDialogRequest request;
    request.filter = kAviFilter;
    const ov::app::FileDialogAnswer answer = m_s.dialogs->openFiles(m_window, request);
    // A cancelled dialog ends the command without a message.
    if (answer.accepted())
        PlayAvi(answer.file());
}

void VideoCommands::PlayAvi(const QString &file)
{
    TAviViewBMForm::Services s;
    s.dialogs = m_s.dialogs;
    s.registry = m_s.registry;
    // Without a grabber callback the viewer gets 1.
    s.grabberSetting = m_s.grabberSetting ? m_s.grabberSetting() : 1;
    bool another = false;
    {
        // The viewer lives only in this block, so it is destroyed before AviLoadMenuItemClick
        // opens the next file; a chain of "load another" requests never keeps two viewers alive.
        TAviViewBMForm viewer(s, m_window);
        QString error;
        // An unreadable file is reported with the reader's error text and the viewer is never
        // shown.
        if (!viewer.openFile(file, &error)) {
            message(error);
            return;
        }
        viewer.ShowModal();
        another = viewer.loadAnotherRequested();
    }
    // The viewer asked for another file: back to the file dialog, which calls PlayAvi again.
    if (another)
        AviLoadMenuItemClick();
}

void VideoCommands::AviExtractClick()
{
    if (!m_s.dialogs)
        return;
    ov::app::FileDialogRequest open;
    open.filter = kAviFilter;
    const ov::app::FileDialogAnswer avi = m_s.dialogs->openFiles(m_window, open);
    if (!avi.accepted())
        return;
    // Cancelling any of the three dialogs ends the command silently; the number is checked only
    // after all three have been answered.
    const std::optional<QString> number =
        m_s.dialogs->inputText(m_window, QStringLiteral("AVI-Rahmen spezifizieren"), QStringLiteral("Rahmen-Nr:"),
                               QStringLiteral("1"));
    if (!number)
        return;
    ov::app::FileDialogRequest save;
    save.title = QStringLiteral("Bitmap speichern unter");
    save.filter = QStringLiteral("Windows-Bitmap (*.bmp)|*.bmp");
    save.defaultSuffix = QStringLiteral("bmp");
    const ov::app::FileDialogAnswer target = m_s.dialogs->saveFile(m_window, save);
    if (!target.accepted())
        return;
    bool ok = false;
    // Spaces around the number are allowed; "abc" or "-1" get the same out-of-range message as a
    // number past the end.
    const int position = number->trimmed().toInt(&ok);
    if (!ok || position < 0) {
        message(text("showmsg_number_frameout_area"));
        return;
    }
    // Every way this can fail is said: a frame that is not there, a file that does not read,
    // a bitmap that cannot be written.
    QString error;
    std::unique_ptr<AviReader> reader = AviReader::open(avi.file(), &error);
    // Positions are zero-based: a file of 10 frames accepts 0 to 9, and 10 is out of range. A file
    // that failed to open skips this check and reaches the error message below.
    if (reader && position >= reader->frameCount()) {
        message(text("showmsg_number_frameout_area"));
        return;
    }
    // A null reader and a failed read both leave frame null, so the message below shows the error
    // from open or from frame.
    const QImage frame = reader ? reader->frame(position, &error) : QImage();
    // The frame is written as a 24-bit BMP; a write that fails fills error for the same message.
    if (frame.isNull() || !ov::platform::writeFileAtomically(
                              target.file(), ov::formats::encodeBmp(frame, ov::formats::PixelFormat::Bit24), &error)) {
        message(error);
        return;
    }
    // Only a Yes together with an openAsDocument callback opens the saved bitmap; otherwise the
    // file just stays on disk.
    if (m_s.dialogs->messageBox(m_window, QString(), text("msgdlg_view_extract_frame"), ov::app::MsgIcon::Confirmation,
                                ov::app::MsgButtons::YesNo)
            == ov::app::MsgResult::Yes
        && m_s.openAsDocument)
        m_s.openAsDocument(target.file());
}

void VideoCommands::BmpsToAviMenuItemClick()
{
    if (!m_s.dialogs)
        return;
    // Asked before any folder is chosen; the answer is used only after the frames are written.
    const bool intoRecordingFolder =
        m_s.dialogs->messageBox(m_window, QString(), text("msgdlg_set_avi_path"), ov::app::MsgIcon::Confirmation,
                                ov::app::MsgButtons::YesNo)
        == ov::app::MsgResult::Yes;
    const QString source = m_s.dialogs->chooseFolder(m_window, text("select_bmp_to_avi_source"));
    // Cancel gives an empty path; a path that is not a folder ends the command the same way.
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return;
    // By name as people read it: case aside, digit runs by value ("img2" before "img10").
    QStringList names = QDir(source).entryList({QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files);
    // Each file must become exactly one frame, so a name listed twice is kept once before sorting.
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), readingOrder);
    const QString target = m_s.dialogs->chooseFolder(m_window, text("select_bmp_to_avi_dest"));
    // mkpath creates the target with any missing parents and also succeeds for a folder that
    // exists already.
    if (target.isEmpty() || !QDir().mkpath(target))
        return;
    // Frames there already would join the new ones: replaced only when the user says so.
    const std::vector<FrameFile> old = frameFiles(target);
    if (!old.empty()) {
        if (m_s.dialogs->messageBox(m_window, QString(), text("msgdlg_replace_frame_files").arg(old.size()),
                                    ov::app::MsgIcon::Confirmation, ov::app::MsgButtons::YesNo)
            != ov::app::MsgResult::Yes)
            return;
        // Only the frame files found by frameFiles are removed; anything else in the folder stays.
        for (const FrameFile &f : old)
            QFile::remove(f.path);
    }
    // The bar counts one step per bitmap, taken before each file is read.
    ov::app::ProgressRef progress = ov::app::ProgressRef::Start(m_window, int(names.size()));
    for (int k = 0; k < names.size(); ++k) {
        progress.Step(1);
        QString error;
        const auto graphic = ov::formats::readGraphicFile(QDir(source).filePath(names[k]), &error);
        // Frames are numbered by sorted position from 0, so the first name in reading order
        // becomes frame 0 whatever number its own name holds.
        const QString frame = QDir(target).filePath(FrameNumberText(quint32(k)) + QStringLiteral(".bmp"));
        // Each picture is made 32-bit RGB and then written as a 24-bit BMP, whatever format it was
        // read from.
        if (!graphic || !ov::platform::writeFileRenamed(
                            frame, ov::formats::encodeBmp(graphic->toImage().convertToFormat(QImage::Format_RGB32),
                                                          ov::formats::PixelFormat::Bit24),
                            false, &error)) {
            message(error);
            // The first failure stops the loop: frames written so far stay, and the folder sync
            // and the recording folder below still happen.
            break;
        }
    }
    ov::platform::syncFolderEntries(target);
    // The recording folder changes only if the first question was answered Yes and a callback is
    // set.
    if (intoRecordingFolder && m_s.setRecordingFolder)
        m_s.setRecordingFolder(target);
}

} // namespace ov::video
