// The window's events, the messages from other programs and the close sequence.
#include "app/MainForm.h"

#include "explorer/ExplorerCommands.h"
#include "app/AboutForm.h"
#include "app/SplashForm.h"
#include "app/StatusBar.h"
#include "app/dialogs/DialogService.h"
#include "app/dialogs/DragDropFilesForm.h"
#include "app/workspace/DockPanels.h"
#include "app/workspace/WindowPlacement.h"
#include "app/workspace/Workspace.h"
#include "capture/CaptureCommands.h"
#include "capture/HotkeyCommands.h"
#include "document/HistoryList.h"
#include "document/AnnotationCommands.h"
#include "document/CutterCommands.h"
#include "document/PictureView.h"
#include "document/ViewCommands.h"
#include "platform/DesktopSession.h"
#include "platform/PointerConfinement.h"
#include "platform/InstanceChannel.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

namespace ov::app {

using ov::platform::Hive;
using ov::platform::InstanceMessage;
using ov::platform::RegKey;
using ov::platform::Registry;

namespace {
const char kTitle[] = "Orvisto 5.0";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
} // namespace

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    setAcceptDrops(true);
    // The hotkeys are registered at every showing while they are switched on.
    if (m_options.SysKeys && m_hotkeyCommands)
        m_hotkeyCommands->RegisterHotkeys();
    if (!m_firstShown) {
        m_firstShown = true;
        m_statusBar->setPanelText(0, GetText(QStringLiteral("statbar_app_run")));
        QMetaObject::invokeMethod(this, &TMainForm::afterShow, Qt::QueuedConnection);
    }
}

bool TMainForm::event(QEvent *event)
{
    // A confined pointer never outlives the window's turn: leaving or hiding it frees it.
    if ((event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide) && m_pointerControl)
        m_pointerControl->release();

    if (event->type() == QEvent::StatusTip) {
        // Hints go to panel 0, or to the one-line bar; without hints the date and our line.
        QString text = static_cast<QStatusTipEvent *>(event)->tip();
        if (!m_options.StatBarHints)
            text = QLocale().toString(m_startDate, QLocale::ShortFormat) + QStringLiteral("  © Velantic");
        if (m_options.OnceCellStatbar)
            m_statusBar->setSimpleText(text);
        else
            m_statusBar->setPanelText(0, text);
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::keyPressEvent(QKeyEvent *event)
{
    // The arrow keys scroll the picture, whatever control has the focus.
    const int step = 20;
    switch (event->key()) {
    case Qt::Key_Up:
        m_scrollBox->scrollBy(0, -step);
        break;
    case Qt::Key_Down:
        m_scrollBox->scrollBy(0, step);
        break;
    case Qt::Key_Left:
        m_scrollBox->scrollBy(-step, 0);
        break;
    case Qt::Key_Right:
        m_scrollBox->scrollBy(step, 0);
        break;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Esc in the main window ends the window-elements inspector.
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && m_capture && m_capture->inspectorRunning()
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return m_capture->inspectorEscape();
    }
    // Shift and the arrows drive an armed cutter or a frame from the keyboard.
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::KeyRelease) && m_cutters
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this
        && QApplication::activeModalWidget() == nullptr) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyRelease) {
            if (m_cutters->controlKeyRelease(*key) || (m_annotations && m_annotations->markerKeyRelease(*key)))
                return true;
        } else if (m_cutters->wantsControlKey(*key) || (m_annotations && m_annotations->wantsMarkerKey(*key))) {
            if (type == QEvent::ShortcutOverride) {
                key->accept();
                return true;
            }
            return m_cutters->wantsControlKey(*key) ? m_cutters->controlKeyPress(*key)
                                                     : m_annotations->markerKeyPress(*key);
        }
    }
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && m_cutters && m_annotations
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this
        && QApplication::activeModalWidget() == nullptr) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys that end here: Enter for the next number (before a frame sees it), Enter and
        // Esc of a crop frame, the annotations' Esc and arrows. They come as key presses,
        // never as shortcuts.
        const bool numberFirst = m_annotations->wantsKeyFirst(*key);
        const bool frameKey = !numberFirst && m_cutters->consumesKey(*key);
        const bool noteKey = !numberFirst && !frameKey && m_annotations->wantsKey(*key);
        if (type == QEvent::ShortcutOverride) {
            if (numberFirst || frameKey || noteKey) {
                key->accept();
                return true;
            }
            return QMainWindow::eventFilter(watched, event);
        }
        if (numberFirst || noteKey)
            return m_annotations->keyPress(*key);
        if (frameKey)
            return m_cutters->keyPress(*key);
        // Any other character key disarms the simple cutter and goes on to its control.
        if (m_cutters->wantsKey(*key))
            m_cutters->keyPress(*key);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // The magnetic explorers follow the main window, which keeps the focus.
    if (m_options.MagneticFE && m_dockPanels && m_dockPanels->snapMagnetic(frameGeometry(), true))
        activateWindow();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_options.MagneticFE && m_dockPanels)
        m_dockPanels->snapMagnetic(frameGeometry(), m_options.ExpDimParts);
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    // Always as a copy: a source that honours a move would delete the user's original.
    if (event->mimeData()->hasUrls() && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TMainForm::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls() && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TMainForm::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    if (files.isEmpty() || !(event->possibleActions() & Qt::CopyAction))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (files.size() == 1) {
        postOpenFile(files.first()); // one file: opened as the current document
        return;
    }
    // Several: the pictures among them in the drop list; the first opens.
    if (!m_dropList) {
        auto *list = new TDragDropFilesBMForm([this](const QString &f) { postOpenFile(f); }, this);
        connect(list, &TDragDropFilesBMForm::nothingSelected, this, [this] {
            message(QString(), GetText(QStringLiteral("showmsg_no_entry_selekt")), MsgIcon::Information, MsgButtons::Ok);
        });
        m_dropList = list;
    }
    m_dropList->setFiles(files);
    m_dropList->show();
}

void TMainForm::afterShow()
{
    m_workspace->setToolWindowsVisible(true);
    // A start that asked for a capture runs it once the window is up.
    if (m_services.startScan == 1)
        emit startScanRequested();
    else if (m_services.startScan == 2)
        emit startDesktopScanRequested();
    reportStartNotices();
    if (m_options.TrayStart && m_options.TnaUse)
        HideToTray();
    if (qEnvironmentVariableIsSet("ORVISTO_EXIT_AFTER_SHOW")) // start-up benchmark
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::reportStartNotices()
{
    // A damaged settings file was kept aside: say so once.
    const QStringList notices = m_services.registry->takeNotices();
    for (const QString &notice : notices) {
        QString text = GetText(QStringLiteral("showmsg_registry_damaged"));
        text = text.isEmpty() ? notice : text.arg(notice);
        message(QLatin1String(kTitle), text, MsgIcon::Warning, MsgButtons::Ok);
    }
    // In a Wayland session we run through XWayland; tell the user once what cannot work.
    if (ov::platform::displayInfo().wayland) {
        auto gui = RegKey::open(*m_services.registry, Hive::CurrentUser, QLatin1String(kGuiKey), true);
        if (gui && !gui->readDword(QStringLiteral("WaylandNotice")).value_or(0)) {
            message(QLatin1String(kTitle), GetText(QStringLiteral("showmsg_wayland_limits")), MsgIcon::Information,
                    MsgButtons::Ok);
            gui->writeDword(QStringLiteral("WaylandNotice"), 1);
        }
    }
}

void TMainForm::showInfo()
{
    TAboutDlgBMForm about(SplashForm::ownFileVersion(), this);
    about.ShowModal();
}

// ---- messages ----------------------------------------------------------------------

void TMainForm::handleInstanceMessage(const InstanceMessage &m)
{
    switch (m.kind) {
    case InstanceMessage::SecondStart: {
        ShowFromTray();
        const QList<QByteArray> args = m.payload.split('\0');
        if (!args.isEmpty() && !args.first().isEmpty())
            postOpenFile(QString::fromUtf8(args.first()));
        break;
    }
    case InstanceMessage::Restore:
        ShowFromTray();
        break;
    case InstanceMessage::StartScan:
        if (m.payload == "desktop")
            emit startDesktopScanRequested();
        else
            emit startScanRequested();
        break;
    case InstanceMessage::CopyData: {
        quint32 kind = 0;
        QByteArray data;
        if (m.splitCopyData(&kind, &data))
            copyData(kind, data);
        break;
    }
    }
}

void TMainForm::postOpenFile(const QString &fileName)
{
    QMetaObject::invokeMethod(this, [this, fileName] { openFile(fileName); }, Qt::QueuedConnection);
}

void TMainForm::openFile(const QString &fileName)
{
    emit openFileRequested(fileName);
}

bool TMainForm::copyData(quint32 dataKind, const QByteArray &data)
{
    return m_capture->receiveRemotePicture(dataKind, data);
}

void TMainForm::endSession()
{
    // Start once more at the next log-in.
    const QString path = m_services.programPath;
    if (auto key = RegKey::open(*m_services.registry, Hive::CurrentUser, QLatin1String(kRunOnceKey), true))
        key->writeString(QStringLiteral("orvisto32.exe"), QLatin1Char('"') + path + QLatin1Char('"'));
    ov::platform::writeRunOnceEntry(path);
}

// ---- closing -----------------------------------------------------------------------

void TMainForm::closeProgram()
{
    m_closing = true;
    // A close from the tray asks in front of the user; without the question the window
    // stays where it is instead of flashing up on its way out.
    if (!isVisible() && m_options.EndDlg)
        ShowFromTray();
    close();
}

bool TMainForm::closeQuery()
{
    // A restart the user asked for in the settings needs no second question.
    if (!m_options.EndDlg || m_restartRequested)
        return true;
    QString caption = GetText(QStringLiteral("msgbox_caption_confirmation"));
    if (caption.isEmpty())
        caption = QStringLiteral("Bestätigung");
    return message(caption, GetText(QStringLiteral("msgdlg_closequery")), MsgIcon::Confirmation,
                   MsgButtons::YesNo)
           == MsgResult::Yes;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    m_closing = true;
    if (!closeQuery()) {
        m_closing = false;
        event->ignore();
        return;
    }
    closeSequence();
    m_closed = true;
    event->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::closeSequence()
{
    Registry &reg = *m_services.registry;
    if (m_tray)
        m_tray->hide();
    m_trayTimer->stop();

    // The whole close sequence is one save.
    Registry::Batch batch(reg);

    // Start with the session: the autostart entry and the Run value follow AutoSysStart.
    if (auto run = RegKey::open(reg, Hive::CurrentUser, QLatin1String(kRunKey), m_options.AutoSysStart)) {
        if (m_options.AutoSysStart)
            run->writeString(QStringLiteral("orvisto32"), m_services.programPath);
        else if (run->hasValue(QStringLiteral("orvisto32")))
            run->deleteValue(QStringLiteral("orvisto32"));
    }
    ov::platform::setAutostartEntry(m_options.AutoSysStart, m_services.programPath);

    for (const auto &[name, value] : {std::pair{"Loupe", m_options.Loupe}, std::pair{"Stretch", m_options.Stretch},
                                      std::pair{"DocCenter", m_options.DocCenter},
                                      std::pair{"FocusMode", m_options.FocusMode}, std::pair{"Trans", m_options.Trans}})
        WriteOptionFlag(reg, QLatin1String(name), value);

    // The workspace: window, palettes, dock panels, recent files, flags, palette settings.
    SaveWindowPos(RegKey(reg, Hive::CurrentUser, QLatin1String(kGuiKey)), *this);
    m_workspace->savePlacements(reg);
    m_dockPanels->SaveDockLayout(reg);
    if (m_explorer)
        m_explorer->SaveTreeFlags();
    m_recentFiles->SaveTo(QLatin1String(kGuiKey), QStringLiteral("Recent"));
    m_workspace->saveVisibility(reg, m_view->colourPicker());
    if (m_annotations)
        m_picEdit.marker = m_annotations->markerIndex();
    SavePicEditSettings(reg, m_picEdit);

    if (m_hotkeyCommands)
        m_hotkeyCommands->UnregisterHotkeys();
    SaveOptions(reg, m_options);

    if (!batch.commit())
        message(QLatin1String(kTitle), GetText(QStringLiteral("showmsg_write_error_registry")) + QLatin1Char(' ') + reg.lastError(),
                MsgIcon::Error, MsgButtons::Ok);
}

} // namespace ov::app
