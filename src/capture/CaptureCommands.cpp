#include "capture/CaptureCommands.h"

#include "capture/CoordScanForm.h"
#include "capture/InspectorSession.h"

#include "document/ColourIndex.h"
#include "app/dialogs/DialogService.h"
#include "document/FileCommands.h"
#include "app/commands/CommandSet.h"
#include "app/options/Options.h"
#include "capture/BitmapFileImage.h"

#include "capture/CaptureSound.h"
#include "capture/RegionCapture.h"
#include "capture/ScanForm.h"
#include "document/ClipboardPicture.h"
#include "document/Document.h"
#include "document/DocumentRules.h"
#include "i18n/TextSource.h"
#include "platform/ProgramFolder.h"
#include "platform/SaneScanner.h"
#include "platform/ScreenGrabber.h"
#include "platform/SoundPlayer.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

namespace ov::capture {

using namespace ov::app;

using ov::capture::OverlaySettings;
using ov::capture::ScanShape;

OverlaySettings overlaySettingsFrom(const TOrvistoOptions &o)
{
    OverlaySettings s;
    s.shape = static_cast<ScanShape>(qBound(0, int(o.ScanTool), 4));
    s.solidLine = o.SBorder == 1;
    s.lineStrength = o.SBForce;
    s.filled = o.FilledShape;
    s.crossLines = o.SCross;
    s.loupe = o.Loupe;
    s.loupeFactor = o.LFaktor;
    s.cursorHint = o.CursorHint;
    s.shapeBackground = ov::document::shapeColour(o.ShapeColorBg);
    return s;
}

CaptureCommands::CaptureCommands(Services services, QObject *parent) : QObject(parent), m_s(std::move(services))
{
    const QString remote = m_s.remoteProgram ? m_s.remoteProgram() : QString();
    m_remoteAvailable = !remote.isEmpty();
    if (!m_remoteAvailable && m_s.options->ScanTool == 12)
        m_s.options->ScanTool = 0;
    buildCommands();
    if (m_s.grabber) {
        m_region = std::make_unique<ov::capture::RegionCapture>(*m_s.grabber);
        connect(m_region.get(), &ov::capture::RegionCapture::captured, this, &CaptureCommands::routeRegion);
        connect(m_region.get(), &ov::capture::RegionCapture::quickObjectCaptured, this, [this](const QImage &img) {
            // The quick object key: picture, program back, sound; nothing else.
            m_s.document->setBitmap(img);
            m_s.document->DocHasFile = false;
            m_s.document->setFormatLabel(ov::document::kTempBitmapLabel);
            m_s.showProgram();
            playSound();
            m_busy = false;
            m_hotkeyCapture = false;
            emit captureFinished(true);
        });
        connect(m_region.get(), &ov::capture::RegionCapture::cancelled, this, [this] {
            // Alt+F4 or Escape in the overlay: no capture, and the program comes back as after
            // one (to the tray with MinAScan, minimised without a tray): never left hidden.
            m_s.showProgram();
            m_busy = false;
            m_hotkeyCapture = false;
            emit captureFinished(false);
        });
    }
}

CaptureCommands::~CaptureCommands() = default;

QString CaptureCommands::text(const char *key) const
{
    return m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
}

void CaptureCommands::playSound()
{
    if (m_s.options->ScanSound && m_s.sound)
        m_s.sound->play(ov::platform::programFile(ov::capture::captureSoundFile(*m_s.options)));
}

bool CaptureCommands::autoFolderMissing()
{
    return m_s.options->PersSave && !OutputFolderReady(*m_s.options);
}

void CaptureCommands::recordPointer()
{
    m_pointerImage.reset();
    if (!m_s.options->ImgWithMouse || !m_s.grabber)
        return;
    if (const auto p = m_s.grabber->pointer()) {
        m_pointerImage = p->image;
        m_pointerAt = p->position - p->hotSpot;
    }
}

QImage CaptureCommands::withPointer(const QImage &picture, const QPoint &origin) const
{
    if (!m_pointerImage || picture.isNull())
        return picture;
    // Drawn where it was on the screen, in the picture's own coordinates.
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.drawImage(m_pointerAt - origin, *m_pointerImage);
    return out;
}

void CaptureCommands::ScanClick(bool fromHotkey)
{
    if (m_busy)
        return;
    recordPointer();
    m_hotkeyCapture = fromHotkey;
    const int tool = m_s.options->ScanTool;
    switch (tool) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        startRegion();
        return;
    case 5:
        DeskMenuItemClick(false);
        return;
    case 6:
        m_hotkeyCapture = false;
        CoordMenuItemClick();
        return;
    case 7:
        m_hotkeyCapture = false;
        emit recorderRequested();
        return;
    case 8:
        m_hotkeyCapture = false;
        WEMenuItemClick();
        return;
    case 9:
        ScanTwainMenuItemClick();
        m_hotkeyCapture = false;
        return;
    case 12:
        if (const QString program = m_s.remoteProgram ? m_s.remoteProgram() : QString();
            !program.isEmpty() && QFileInfo(program).isFile() && m_s.startProgram)
            m_s.startProgram(program);
        m_hotkeyCapture = false;
        return;
    default:
        // Coordinates, AVI, window elements, scanner, files and text come with their windows.
        m_hotkeyCapture = false;
        emit toolNotAvailable(tool);
        return;
    }
}

void CaptureCommands::startRegion()
{
    if (!m_region || !m_s.grabber) {
        m_hotkeyCapture = false;
        return;
    }
    m_s.document->TakeUndoCopy();
    // An automatic file without its folder: say so before anything is hidden.
    if (autoFolderMissing()) {
        m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_autofilecreate_mistake"), MsgIcon::Warning,
                                MsgButtons::Ok);
        m_hotkeyCapture = false;
        return;
    }
    m_busy = true;
    m_s.hideProgram();
    QTimer::singleShot(qMax(0, workingDelay), this, [this] {
        m_region->start(m_s.grabber->grabDesktop().copy(), overlaySettingsFrom(*m_s.options));
    });
}

void CaptureCommands::routeRegion(const QImage &captured, const QRect &area)
{
    const QImage picture = withPointer(captured, area.topLeft());
    const TOrvistoOptions &o = *m_s.options;
    ov::document::TDocument &doc = *m_s.document;
    // A selection without extent gives an empty bitmap, not "no picture".
    doc.setBitmap(picture.isNull() ? QImage(0, 0, QImage::Format_RGB32) : picture);
    doc.DocHasFile = false;
    if (m_s.afterNewPicture)
        m_s.afterNewPicture();
    if (o.AutoWinCenter && m_s.centreProgram)
        m_s.centreProgram();
    if (o.ScanToClipboard && !picture.isNull())
        QGuiApplication::clipboard()->setMimeData(new ov::document::ClipboardPicture(picture));
    // The program comes back, or with MinAScan goes to the tray (minimised without one):
    // never left hidden with no way back. A picture sent to the external editor leaves it
    // in the tray unless OVVisAScan keeps it visible; after a hotkey it stays there.
    const bool hotkeyEditor = m_hotkeyCapture && o.HotkeyOutputExtern;
    if (sendToEditor(picture) && (hotkeyEditor || !o.OVVisAScan) && m_s.hideToTray)
        m_s.hideToTray();
    else
        m_s.showProgram();
    playSound();
    doc.setFormatLabel(ov::document::captureFormatLabel(true, o.PersSave, o.FileTyp));
    // The status bar says where an automatic file went; otherwise that all is ready.
    const bool written = o.PersSave && !picture.isNull() && writeAutomaticFile("showmsg_excecpt");
    // PrintScan: every region capture goes to the printer too.
    if (o.PrintScan && !picture.isNull() && m_s.printPicture)
        m_s.printPicture();
    if (m_s.setStatusText && !written) {
        const QString ready = text("statbar_std_txt");
        m_s.setStatusText(ready.isEmpty() ? QStringLiteral("Bereit") : ready);
    }
    m_hotkeyCapture = false;
    m_busy = false;
    emit captureFinished(!picture.isNull());
}

void CaptureCommands::CoordMenuItemClick()
{
    if (!m_s.grabber || m_busy)
        return;
    if (m_s.releaseCutterFrame)
        m_s.releaseCutterFrame();
    std::optional<QRect> area;
    if (m_s.askCoordinates) {
        area = m_s.askCoordinates();
    } else {
        TCoordScanBMForm form(m_s.grabber->screenRect().size(), [this] {
            m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_coordscan_invalid_value"), MsgIcon::Warning,
                                    MsgButtons::Ok);
        }, m_s.parent);
        if (form.ShowModal() == QDialog::Accepted)
            area = form.rect();
    }
    if (!area || area->isEmpty())
        return;
    m_busy = true;
    recordPointer();
    m_s.document->TakeUndoCopy();
    // The dialog is closed; the program's windows leave the screen before the grab.
    m_s.hideProgram();
    QTimer::singleShot(100, this, [this, rect = *area] {
        // A rectangle reaching past the screen gives its part on the screen.
        const QRect onScreen = rect.intersected(m_s.grabber->screenRect());
        routeRegion(m_s.grabber->grabArea(rect).copy(), onScreen);
    });
}

void CaptureCommands::WEMenuItemClick()
{
    if (!m_s.windowElements || m_busy)
        return;
    if (m_s.releaseCutterFrame)
        m_s.releaseCutterFrame();
    if (!m_inspector) {
        InspectorSession::Services s;
        s.elements = m_s.windowElements;
        s.grabber = m_s.grabber;
        s.hooks = m_s.hooks;
        s.texts = m_s.texts;
        s.dialogs = m_s.dialogs;
        s.parent = m_s.parent;
        s.hideProgram = m_s.hideProgram;
        s.showProgram = m_s.restoreProgram ? m_s.restoreProgram : m_s.showProgram;
        s.setStatusText = m_s.setStatusText;
        s.setCaptureEntriesEnabled = [this](bool on) { setTrayCaptureEnabled(on); };
        m_inspector = std::make_unique<InspectorSession>(s);
        connect(m_inspector.get(), &InspectorSession::ended, this, [this] {
            m_busy = false;
            emit captureFinished(false);
        });
    }
    m_busy = true;
    m_inspector->start(m_s.options->CtrlScanInStatbar);
}

bool CaptureCommands::inspectorRunning() const
{
    return m_inspector && m_inspector->running();
}

bool CaptureCommands::inspectorEscape()
{
    if (!inspectorRunning())
        return false;
    m_inspector->end();
    return true;
}

void CaptureCommands::setTrayCaptureEnabled(bool enabled)
{
    for (const char *name : {"TrayRemoteMenuItem", "ScanTwain2MenuItem", "WE3MenuItem", "Coord2MenuItem",
                             "Desk2MenuItem", "Scan2MenuItem"})
        if (QAction *a = m_commands->find(QLatin1String(name)))
            a->setEnabled(enabled);
    if (m_s.setTrayMenuEnabled)
        m_s.setTrayMenuEnabled(enabled);
}

void CaptureCommands::DeskMenuItemClick(bool fromTray)
{
    if (!m_s.grabber || m_busy)
        return;
    m_busy = true;
    recordPointer();
    m_s.document->TakeUndoCopy();
    m_s.hideProgram();
    // A fixed pause so the hidden windows are gone from the screen.
    QTimer::singleShot(100, this, [this, fromTray] {
        routeDesktop(withPointer(m_s.grabber->grabDesktop().copy(), QPoint(0, 0)), fromTray);
    });
}

void CaptureCommands::captureActiveWindow()
{
    if (!m_s.grabber)
        return;
    m_s.document->TakeUndoCopy();
    const QImage img = m_s.grabber->grabForegroundWindow(true).copy();
    m_s.document->setBitmap(img);
    m_s.document->DocHasFile = false;
    m_s.document->setFormatLabel(ov::document::captureFormatLabel(true, m_s.options->PersSave, m_s.options->FileTyp));
}

bool CaptureCommands::writeAutomaticFile(const char *errorKey)
{
    if (m_s.options->IsManualInputFile)
        return m_s.files->SaveAsClick(false);
    QString written, error;
    if (!m_s.files->SaveAutoFile(&written, &error)) {
        m_s.document->DocHasFile = false;
        m_s.document->setFormatLabel(ov::document::kTempBitmapLabel);
        m_s.dialogs->messageBox(m_s.parent, QString(), text(errorKey) + QLatin1Char(' ') + error, MsgIcon::Error,
                                MsgButtons::Ok);
        return false;
    }
    return true;
}

void CaptureCommands::ScanTwainMenuItemClick()
{
    ov::platform::SaneScanner sane;
    QString error;
    if (!sane.available()) {
        m_s.dialogs->messageBox(m_s.parent, QString(), QStringLiteral("Unable to load Source Manager (scanimage)"),
                                MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    const QStringList devices = sane.devices(&error);
    if (devices.isEmpty()) {
        // The scanner tool's own reason only when it gave one beyond "none found".
        m_s.dialogs->messageBox(m_s.parent, QString(),
                                error.isEmpty() ? text("showmsg_no_scanner") : text("showmsg_no_scanner") + QLatin1Char(' ') + error,
                                MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    QString caption = text("caption_choose_source");
    if (caption.isEmpty())
        caption = QStringLiteral("Quelle wählen");
    const auto chosen = m_s.dialogs->chooseItem(m_s.parent, caption, devices);
    if (!chosen || *chosen < 0 || *chosen >= devices.size())
        return;
    const auto page = sane.scan(devices[*chosen], &error);
    if (!page) {
        // A cancelled or failed scan keeps the picture there is.
        m_s.dialogs->messageBox(m_s.parent, QString(), error, MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    m_s.document->TakeUndoCopy();
    m_s.document->setBitmap(*page);
    m_s.document->DocHasFile = false;
    m_s.document->setFormatLabel(ov::document::kTempBitmapLabel);
    if (m_s.afterNewPicture)
        m_s.afterNewPicture();
    emit captureFinished(true);
}

bool CaptureCommands::receiveRemotePicture(quint32 dataKind, const QByteArray &data)
{
    if (dataKind != 1)
        return false;
    QString error;
    const auto image = decodeBitmapFileImage(data, &error);
    if (!image)
        return false;
    m_s.document->TakeUndoCopy();
    m_s.document->setBitmap(*image);
    m_s.document->DocHasFile = false;
    m_s.document->DocFileName.clear();
    m_s.document->setFormatLabel(ov::document::kTempBitmapLabel);
    return true;
}

bool CaptureCommands::sendToEditor(const QImage &picture)
{
    const TOrvistoOptions &o = *m_s.options;
    if (picture.isNull() || !m_s.sendToEditor || !(o.ExtGrafikEditor || (m_hotkeyCapture && o.HotkeyOutputExtern)))
        return false;
    m_s.sendToEditor(picture);
    return true;
}

void CaptureCommands::routeDesktop(const QImage &picture, bool fromTray)
{
    const TOrvistoOptions &o = *m_s.options;
    ov::document::TDocument &doc = *m_s.document;
    doc.setBitmap(picture);
    doc.DocHasFile = false;
    // The label and the clipboard copy follow every desktop capture, not only automatic ones.
    doc.setFormatLabel(ov::document::captureFormatLabel(true, o.PersSave, o.FileTyp));
    if (o.ScanToClipboard)
        QGuiApplication::clipboard()->setMimeData(new ov::document::ClipboardPicture(picture));
    if (o.PersSave) {
        if (!OutputFolderReady(o)) {
            m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_autofilecreate_mistake"), MsgIcon::Warning,
                                    MsgButtons::Ok);
        } else {
            writeAutomaticFile("showmsg_except_afc_mistake");
        }
    }
    playSound();
    if (m_s.afterNewPicture)
        m_s.afterNewPicture();
    if (sendToEditor(picture) && ((m_hotkeyCapture && o.HotkeyOutputExtern) || !o.OVVisAScan) && m_s.hideToTray)
        m_s.hideToTray();
    else
        m_s.showProgram(); // decides between showing and the tray, as above
    Q_UNUSED(fromTray);
    m_hotkeyCapture = false; // a menu capture after a hotkey is no hotkey capture
    m_busy = false;
    emit captureFinished(true);
}

} // namespace ov::capture
