/*
 * Ties global hotkey activations to capture actions and runs TimeScan, a timed series of captures
 * into automatic files. Registration follows two flags, m_wanted and m_ownWindowActive: the six
 * grabs are released while a window of the program is active and retaken when it goes. Window and
 * desktop captures wait hotkeyPauseMs in a single-shot timer so the hidden program leaves the
 * screen, then finishCapture sounds, writes the automatic file and either shows or hides the
 * program. TimeScan saves one frame per timer round and ends after TimeScanCount frames or at the
 * first failed write.
 */
#include "capture/HotkeyCommands.h"

#include "app/commands/CommandSet.h"

#include "capture/CaptureCommands.h"
#include "app/dialogs/DialogService.h"
#include "document/FileCommands.h"
#include "app/options/Options.h"

#include "capture/CaptureSound.h"
#include "capture/HotkeyChoice.h"
#include "document/Document.h"
#include "document/DocumentRules.h"
#include "i18n/TextSource.h"
#include "platform/GlobalHotkeys.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenGrabber.h"
#include "platform/SoundPlayer.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

namespace ov::capture {

using namespace ov::app;

namespace {
// Ids 1 to 6 line up with HK1..HK6 through choices[id - 1] in grabHotkeys.
enum Hotkey { ActiveWindow = 1, Desktop, CurrentTool, PopupPopdown, TimeScanSwitch, InsertPointer };
}

HotkeyCommands::HotkeyCommands(Services services, ov::platform::GlobalHotkeys *hotkeys, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_hotkeys(hotkeys)
{
    if (m_hotkeys)
        connect(m_hotkeys, &ov::platform::GlobalHotkeys::activated, this, [this](int id, quint32) { onHotkey(id); });
    connect(&m_timer, &QTimer::timeout, this, &HotkeyCommands::TimeScanTimerTimer);
    m_commands = std::make_unique<ov::app::CommandSet>(m_s.parent);
    // The check state is read from the options each time the checks are synced, so a TimeScan
    // change made elsewhere also shows.
    QAction *timeScan = m_commands->addSwitch("TimeScanMenuItem", QStringLiteral("&TimeScan"),
                                              [this] { return m_s.options->TimeScan; });
    connect(timeScan, &QAction::triggered, this, [this] {
        TimeScanMenuItemClick();
        // The click may ask, refuse or start, so the check is resynced from the options rather
        // than from the click itself.
        m_commands->syncChecks();
    });
}

HotkeyCommands::~HotkeyCommands() = default;

QString HotkeyCommands::text(const char *key) const
{
    return m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
}

void HotkeyCommands::beep()
{
    QApplication::beep();
}

int HotkeyCommands::RegisterHotkeys()
{
    if (!m_hotkeys)
        return 0;
    UnregisterHotkeys();
    // Set after UnregisterHotkeys, which clears it.
    m_wanted = true;
    // m_wanted stays set, so setOwnWindowActive(false) grabs the keys later.
    if (m_ownWindowActive)
        return 0; // taken when the program's other window goes
    return grabHotkeys();
}

int HotkeyCommands::grabHotkeys()
{
    const TOrvistoOptions &o = *m_s.options;
    // A choice outside 0..15 gives no key, so that hotkey stays unregistered.
    const quint8 choices[] = {o.HK1, o.HK2, o.HK3, o.HK4, o.HK5, o.HK6};
    int taken = 0;
    for (int id = 1; id <= 6; ++id) {
        // A refused combination (another program holds it, or another hotkey) is skipped.
        if (const auto key = ov::capture::hotkeyLetter(choices[id - 1]))
            taken += m_hotkeys->registerHotkey(id, Qt::ControlModifier, *key) ? 1 : 0;
    }
    // Six choices with one combination held elsewhere return 5.
    return taken;
}

void HotkeyCommands::UnregisterHotkeys()
{
    m_wanted = false;
    releaseHotkeys();
}

void HotkeyCommands::releaseHotkeys()
{
    // Only the six: other windows (the recorder's Escape) keep theirs.
    if (m_hotkeys)
        for (int id = 1; id <= 6; ++id)
            m_hotkeys->unregisterHotkey(id);
}

void HotkeyCommands::setOwnWindowActive(bool active)
{
    // A repeated state is ignored, so keys are never grabbed or released twice in a row.
    if (active == m_ownWindowActive)
        return;
    m_ownWindowActive = active;
    // The new state is kept even when no keys are wanted, so a later RegisterHotkeys sees it.
    if (!m_hotkeys || !m_wanted)
        return;
    if (active)
        releaseHotkeys();
    else
        grabHotkeys();
}

void HotkeyCommands::onHotkey(int id)
{
    // While blocked, a hotkey is dropped without hotkeyHandled.
    if (blocked)
        return;
    const TOrvistoOptions &o = *m_s.options;
    // Read before hideForCapture, so finishCapture knows whether the program was visible before
    // the capture.
    const bool wasVisible = m_s.programVisible();
    switch (id) {
    case ActiveWindow:
    case Desktop:
        if (!m_s.grabber)
            return;
        if (m_s.capture)
            m_s.capture->recordPointer(); // ImgWithMouse: where the pointer is now
        if (!o.WithOrvistoWin)
            m_s.hideForCapture();
        // The undo copy is taken before the picture is replaced.
        m_s.document->TakeUndoCopy();
        // With this as context, Qt drops the pending call if the object is destroyed during the
        // pause.
        QTimer::singleShot(hotkeyPauseMs, this, [this, id, wasVisible] {
            QImage picture;
            QPoint origin;
            if (id == ActiveWindow) {
                if (const auto r = m_s.grabber->activeWindowRect(true)) {
                    picture = m_s.grabber->grabArea(*r).copy();
                    // The origin is clipped to the screen; a window at -20,30 gives 0,30, which
                    // withPointer takes as the picture's top-left.
                    origin = r->intersected(m_s.grabber->screenRect()).topLeft();
                }
            } else {
                // For the desktop the origin stays 0,0.
                picture = m_s.grabber->grabDesktop().copy();
            }
            if (m_s.capture)
                picture = m_s.capture->withPointer(picture, origin);
            m_s.document->setBitmap(picture);
            m_s.document->DocHasFile = false;
            m_s.document->setFormatLabel(ov::document::captureFormatLabel(true, m_s.options->PersSave,
                                                                          m_s.options->FileTyp));
            finishCapture(id, wasVisible);
        });
        // hotkeyHandled comes from finishCapture after the pause, not here.
        return;
    case CurrentTool:
        m_s.capture->ScanClick(true);
        break;
    case PopupPopdown:
        m_s.popupPopdown();
        beep();
        break;
    case TimeScanSwitch:
        // The same hotkey stops a running series or tries to start one, and starting may ask
        // questions and be refused.
        if (timeScanRunning())
            SetTimeScan(false);
        else
            TimeScanMenuItemClick();
        beep();
        // Whenever no series runs afterwards (stopped or refused), the program comes back.
        if (!timeScanRunning())
            m_s.showProgram();
        break;
    case InsertPointer:
        if (m_s.insertPointer)
            m_s.insertPointer();
        else
            beep();
        break;
    // Unknown ids emit nothing.
    default:
        return;
    }
    emit hotkeyHandled(id);
}

void HotkeyCommands::finishCapture(int id, bool wasVisible)
{
    const TOrvistoOptions &o = *m_s.options;
    // The capture sound plays only with ScanSound set and a player present; otherwise the system
    // beep sounds.
    if (o.ScanSound && m_s.sound)
        m_s.sound->play(ov::platform::programFile(ov::capture::captureSoundFile(o)));
    else
        beep();
    bool show = true;
    if (o.PersSave) {
        m_s.capture->writeAutomaticFile("showmsg_excecpt");
        // With automatic files the program comes back only when it was visible before.
        show = wasVisible;
    }
    if (m_s.afterNewPicture)
        m_s.afterNewPicture();
    // HotkeyOutputExtern: the picture goes to the external editor, the program stays out of
    // sight while the editor opens it when it was hidden for the capture.
    const bool toEditor = o.HotkeyOutputExtern && m_s.sendToEditor && m_s.document->graphic();
    if (toEditor)
        m_s.sendToEditor(m_s.document->graphic()->toImage());
    // MinAScan always hides; an editor hand-off after a hidden capture also hides; otherwise
    // PersSave with a hidden start hides, e.g. PersSave on, hidden before, no editor → tray.
    if (o.MinAScan || (toEditor && !wasVisible))
        m_s.hideToTray();
    else if (show)
        m_s.showProgram();
    else
        m_s.hideToTray();
    emit hotkeyHandled(id);
}

bool HotkeyCommands::timeScanRunning() const
{
    return m_s.options->TimeScan;
}

void HotkeyCommands::TimeScanMenuItemClick()
{
    TOrvistoOptions &o = *m_s.options;
    if (o.TimeScan) {
        SetTimeScan(false);
        return;
    }
    // Automatic files with a manually entered name don't go with TimeScan: a message, and nothing
    // changes.
    if (o.PersSave && o.IsManualInputFile) {
        m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_choice_another_savemode"), MsgIcon::Information,
                                MsgButtons::Ok);
        return;
    }
    // Without automatic files the user must agree and the output folder must be ready; only then
    // is PersSave switched on.
    if (!o.PersSave) {
        if (m_s.dialogs->messageBox(m_s.parent, QString(), text("msgdlg_func_activate_autofilecreate_activate"),
                                    MsgIcon::Confirmation, MsgButtons::YesNo)
            != MsgResult::Yes)
            return;
        if (!OutputFolderReady(o)) {
            m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_autofilecreate_mistake"), MsgIcon::Warning,
                                    MsgButtons::Ok);
            return;
        }
        o.PersSave = true;
    }
    SetTimeScan(true);
}

void HotkeyCommands::SetTimeScan(bool on)
{
    // The frame counter starts from 0 on both start and stop.
    m_counter = 0;
    m_s.options->TimeScan = on;
    if (on)
        m_timer.start(qMax(1, int(m_s.options->ScanPerSec)) * 1000); // at least one second apart
    else
        m_timer.stop();
    if (m_s.trayImagesChanged)
        m_s.trayImagesChanged();
    emit timeScanChanged(on);
}

void HotkeyCommands::TimeScanTimerTimer()
{
    const TOrvistoOptions &o = *m_s.options;
    // While a delayed grab waits, further rounds are dropped without being counted.
    if (!o.TimeScan || !m_s.grabber || m_grabPending)
        return;
    // Counted before the grab, so a failing frame also counts.
    ++m_counter;
    // The program leaves the screen before the grab; while it is visible, the grab waits
    // until its windows are gone, as a hotkey capture does.
    if (m_s.programVisible && m_s.programVisible()) {
        m_s.hideForCapture();
        m_grabPending = true;
        QTimer::singleShot(hotkeyPauseMs, this, [this] {
            m_grabPending = false;
            grabTimeScanFrame();
        });
        return;
    }
    // The program is already out of sight, so the grab follows at once.
    m_s.hideForCapture();
    grabTimeScanFrame();
}

void HotkeyCommands::grabTimeScanFrame()
{
    const TOrvistoOptions &o = *m_s.options;
    const int count = qMax(1, int(o.TimeScanCount)); // at least one capture
    // Checked again because a delayed grab may run after TimeScan was switched off during the
    // pause.
    if (!o.TimeScan || !m_s.grabber)
        return;
    // ScanDest 1 grabs the foreground window; any other value grabs the desktop.
    const QImage picture = o.ScanDest == 1 ? m_s.grabber->grabForegroundWindow(true).copy()
                                           : m_s.grabber->grabDesktop().copy();
    m_s.document->setBitmap(picture);
    QString written, error;
    if (!m_s.files->SaveAutoFile(&written, &error)) {
        // The first write error ends the series, with one message.
        SetTimeScan(false);
        m_s.showProgram();
        m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_excecpt") + QLatin1Char(' ') + error,
                                MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    // With TimeScanCount 3, the third saved frame ends the series; the document keeps that frame,
    // marked as a file with the written file's extension as its format label.
    if (m_counter >= count) {
        SetTimeScan(false);
        m_s.document->DocHasFile = true;
        m_s.document->setFormatLabel(ov::document::kBitmapOfPrefix + QFileInfo(written).suffix());
        m_s.showProgram();
    }
}

} // namespace ov::capture
