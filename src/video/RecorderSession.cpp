/*
 * Runs one recording around a RecorderController, from start() until end(). start() creates the
 * recorder window, connects its button signals, and registers the Escape hotkey. When the window
 * is shown, it also installs the hook, shows the grabber frame and hides the program. running()
 * means m_form points at a live window. Every way out (the End button, a failed shot, a finished
 * compile, edit) goes through end(), and m_ending keeps that to one pass per start. compile()
 * writes the AVI on a std::thread while a local event loop keeps the interface alive and relays
 * progress. edit() hands over to the AVI bar, whose buttons can start a new recording or compile
 * again.
 */
#include "video/RecorderSession.h"

#include "app/dialogs/DialogService.h"
#include "app/dialogs/ProgressForm.h"
#include "hooks/HookBinding.h"
#include "i18n/TextSource.h"
#include "platform/GlobalHotkeys.h"
#include "platform/Registry.h"
#include "video/AskAviViewForm.h"
#include "video/AviViewForm.h"
#include "video/FrameFolder.h"
#include "video/RecorderForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <thread>

namespace ov::video {

// m_s is declared before m_controller, so it is already filled when the controller copies
// m_s.controller here.
RecorderSession::RecorderSession(Services services, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_controller(m_s.controller, this)
{
    // Timer shots that fail take the same path as failed manual shots.
    connect(&m_controller, &RecorderController::shotFailed, this, &RecorderSession::recordingFailed);
    if (m_s.hooks) {
        connect(m_s.hooks, &ov::hooks::HookBinding::printKeyPressed, this, [this] {
            // The Print key is ignored when no recorder is open and while a compile is in
            // progress.
            if (running() && !m_compiling)
                shot(ShotSource::PrintKey);
        });
        connect(m_s.hooks, &ov::hooks::HookBinding::grabberMoved, &m_controller, &RecorderController::grabberMoved);
    }
    if (m_s.hotkeys)
        connect(m_s.hotkeys, &ov::platform::GlobalHotkeys::activated, this, [this](int id, quint32) {
            // Escape hides and shows the recorder; recording goes on.
            if (id == kEscapeHotkey && m_form && !m_compiling)
                m_form->setVisible(!m_form->isVisible());
        });
}

RecorderSession::~RecorderSession()
{
    // A session destroyed mid-recording still gives back the program, the tray menu and the
    // hotkey.
    if (running())
        end();
}

QString RecorderSession::text(const char *key) const
{
    return m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
}

void RecorderSession::message(const QString &text)
{
    if (m_s.dialogs)
        m_s.dialogs->messageBox(m_s.mainWindow, QString(), text, ov::app::MsgIcon::Information, ov::app::MsgButtons::Ok);
}

void RecorderSession::showFrame()
{
    if (!m_s.hooks)
        return;
    // This uses the same fallback as the controller: without a settings getter, the defaults
    // apply.
    const RecorderSettings s = m_s.controller.settings ? m_s.controller.settings() : RecorderSettings();
    m_s.hooks->ShowAviFrame(grabberSize(s.grabberSetting).width, quint8(s.frameInit), quint8(s.moveGrabber), 1);
}

void RecorderSession::hideFrame()
{
    if (m_s.hooks)
        m_s.hooks->HideAviFrame();
}

bool RecorderSession::start(bool show)
{
    if (running())
        return false;
    // Cleared here so that end() can run once for this new start.
    m_ending = false;
    if (m_s.setTrayMenuEnabled)
        m_s.setTrayMenuEnabled(false);
    // This is a parentless top-level window that deletes itself when closed.
    m_form = new TRecorderForm(nullptr);
    if (m_s.setRecorderOpen)
        m_s.setRecorderOpen(true);
    connect(m_form, &TRecorderForm::startTimerPressed, this, [this] {
        m_controller.startTimer();
        m_form->setTimerRunning(true);
    });
    connect(m_form, &TRecorderForm::stopTimerPressed, this, [this] {
        m_controller.stopTimer();
        m_form->setTimerRunning(false);
    });
    connect(m_form, &TRecorderForm::shotPressed, this, [this] { shot(ShotSource::Button); });
    connect(m_form, &TRecorderForm::compilePressed, this, &RecorderSession::compile);
    connect(m_form, &TRecorderForm::changeFolderPressed, this, &RecorderSession::changeFolder);
    connect(m_form, &TRecorderForm::deletePressed, this, &RecorderSession::deleteFrames);
    connect(m_form, &TRecorderForm::closed, this, &RecorderSession::end);
    connect(m_form, &TRecorderForm::editPressed, this, &RecorderSession::edit);
    // The grabber is placed again for the current settings before any frame is shown.
    m_controller.placeGrabber();
    if (m_s.hotkeys)
        m_s.hotkeys->registerHotkey(kEscapeHotkey, Qt::NoModifier, Qt::Key_Escape);
    // On a hidden start the form exists, so running() is true and compile() can proceed, but there
    // is no hook, no frame and the program stays visible.
    if (!show)
        return true; // compiling from the AVI bar: the program stays
    if (m_s.hooks)
        m_s.hooks->InstallHook2(m_form);
    m_form->show();
    // The window is moved after show(), so it is centred on the primary screen using its laid-out
    // size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_form->move(screen->geometry().center() - m_form->rect().center());
    showFrame();
    if (m_s.hideProgram)
        m_s.hideProgram();
    return true;
}

void RecorderSession::edit()
{
    if (!running())
        return;
    if (!m_s.fileExplorerInUse || !m_s.fileExplorerInUse()) {
        message(text("showmsg_no_fileexp"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_form->hide();
    // end() closes the form through m_form and brings the program back before the frame folder is
    // selected and the bar opened.
    end(); // the program comes back, the frame and the hooks go
    if (m_s.showFrameFolder)
        m_s.showFrameFolder();
    openBar();
    QApplication::restoreOverrideCursor();
}

void RecorderSession::openBar()
{
    // Only one bar exists at a time; asking again just raises it.
    if (m_bar) {
        m_bar->raise();
        return;
    }
    m_bar = new TSaveAviEdtForm(nullptr);
    m_bar->mainWindowRect = m_s.mainWindowRect;
    const std::optional<QPoint> place = m_s.barPlace ? m_s.barPlace() : std::nullopt;
    m_bar->move(place.value_or(QPoint(200, 200)));
    connect(m_bar, &TSaveAviEdtForm::saveBackPressed, this, [this] {
        const QString frame = m_s.chosenFrame ? m_s.chosenFrame() : QString();
        if (frame.isEmpty()) {
            message(text("showmsg_no_fsave"));
            return;
        }
        QString error;
        // A missing saver counts as a failure, with an empty error line after the message.
        if (!m_s.savePictureOver || !m_s.savePictureOver(frame, &error))
            message(text("showmsg_no_fsave") + QLatin1Char('\n') + error);
    });
    connect(m_bar, &TSaveAviEdtForm::recorderPressed, this, [this] {
        // Closing the bar first emits barShown(false) before the recorder appears.
        m_bar->close();
        start();
    });
    connect(m_bar, &TSaveAviEdtForm::compilePressed, this, [this] {
        m_bar->hide();
        // A recorder of its own, unseen; a cancelled file choice leaves it open with its frame.
        if (start(false))
            compile();
        m_bar->close();
    });
    connect(m_bar, &TSaveAviEdtForm::closed, this, [this] { emit barShown(false); });
    m_bar->show();
    emit barShown(true);
}

void RecorderSession::shot(ShotSource source)
{
    if (!running())
        return;
    const ShotOutcome outcome = m_controller.takeShot(source);
    if (outcome != ShotOutcome::Saved)
        recordingFailed(outcome);
}

void RecorderSession::recordingFailed(ShotOutcome)
{
    m_controller.stopTimer();
    if (m_form)
        m_form->hide();
    message(text("showmsg_no_avitmppath"));
    // The outcome is not inspected: a missing folder and a failed save both get the same message
    // and end the recording.
    end();
}

void RecorderSession::compile()
{
    if (!running() || m_compiling)
        return;
    // With no frames, no file dialog opens; the form hides while the message is up and then
    // returns.
    if (frameFiles(m_controller.folder()).empty()) {
        m_form->hide();
        message(text("showmsg_no_avibitmap_exists"));
        m_form->show();
        return;
    }
    // While this is set, the Print key, the Escape hotkey and a second compile are all ignored.
    m_compiling = true;
    hideFrame();
    if (m_s.hooks)
        m_s.hooks->UninstallHook2();
    m_form->setControlsEnabled(false);
    m_form->hide();
    ov::app::FileDialogRequest request;
    request.title = text("savedlg_avisave");
    request.filter = QStringLiteral("Windows-AVI-Dateien (*.avi)");
    request.defaultSuffix = QStringLiteral("avi");
    const ov::app::FileDialogAnswer answer = m_s.dialogs ? m_s.dialogs->saveFile(m_s.mainWindow, request)
                                                         : ov::app::FileDialogAnswer();
    // A cancelled choice reverses the preparation above: the frame, the hook, the visible form and
    // the enabled controls all return.
    if (!answer.accepted()) {
        showFrame();
        if (m_s.hooks)
            m_s.hooks->InstallHook2(m_form);
        m_form->show();
        m_form->setControlsEnabled(true);
        m_compiling = false;
        return;
    }
    const QString target = answer.file();
    // The program is shown again so the progress windows, opened on the main window, can be seen.
    if (m_s.showProgram)
        m_s.showProgram();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // The writing runs on a worker; its steps reach the progress windows as queued calls.
    const int total = int(frameFiles(m_controller.folder()).size());
    ov::app::ProgressRef checking = ov::app::ProgressRef::Start(m_s.mainWindow, total, text("caption_progform_get_avidata"));
    ov::app::ProgressRef writing;
    AviWriteProgress progress;
    QPointer<RecorderSession> self(this);
    // These callbacks run on the worker thread. They queue each step to this object's thread and
    // advance one step per call, ignoring the counts passed in. They capture checking and writing
    // by reference; both stay alive until the join and the final processEvents below.
    progress.checking = [&, self](int, int) {
        QMetaObject::invokeMethod(this, [&] { checking.Step(1); }, Qt::QueuedConnection);
    };
    progress.writing = [&, self](int done, int) {
        QMetaObject::invokeMethod(this, [&, done] {
            // The writing progress window is created on the first written frame only; later frames
            // just step it.
            if (done == 1)
                writing = ov::app::ProgressRef::Start(m_s.mainWindow, total, text("caption_progform_avi_compiled"));
            writing.Step(1);
        }, Qt::QueuedConnection);
    };
    CompileOutcome outcome;
    QEventLoop loop;
    // The worker's quit is queued to the loop, so even a worker that finishes at once cannot quit
    // before exec() starts.
    std::thread worker([&] {
        outcome = m_controller.compile(target, progress);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    // Steps still queued when the loop stops are handled here, while the progress objects they
    // reference still exist.
    QCoreApplication::processEvents(); // the last steps

    QApplication::restoreOverrideCursor();
    if (m_s.setTrayMenuEnabled)
        m_s.setTrayMenuEnabled(true);
    if (!outcome.written.ok) {
        message(text("showmsg_avi_not_written") + QLatin1Char('\n') + outcome.written.error);
    } else {
        QApplication::beep();
        // The count is the frames the copy step left behind, for example 3 when 7 of 10 frames
        // were copied.
        if (outcome.notCopied > 0)
            message(text("showmsg_avi_frames_not_copied").arg(outcome.notCopied));
        // The play question comes up only after a successful write.
        if (askToPlay() && m_s.play)
            m_s.play(target);
    }
    // The flag is cleared before end(), so the session is fully idle when ended is emitted.
    m_compiling = false;
    end();
}

bool RecorderSession::askToPlay()
{
    using namespace ov::platform;
    if (m_s.registry) {
        const auto key = RegKey::open(*m_s.registry, Hive::CurrentUser, QLatin1String(kAviSettingsKey), false);
        // A nonzero AskAviNotView skips the question and counts as not playing.
        if (key && key->readDword(QStringLiteral("AskAviNotView")).value_or(0) != 0)
            return false;
    }
    TAskAviViewBMForm ask(m_s.mainWindow);
    const bool play = ask.ShowModal() == QDialog::Accepted;
    if (m_s.registry) {
        Registry::Batch batch(*m_s.registry);
        if (const auto key = RegKey::open(*m_s.registry, Hive::CurrentUser, QLatin1String(kAviSettingsKey), true))
            key->writeDword(QStringLiteral("AskAviNotView"), ask.NotViewDlgCheckBox->isChecked() ? 1 : 0);
        batch.commit();
    }
    return play;
}

void RecorderSession::changeFolder()
{
    if (!m_s.dialogs)
        return;
    const QString folder = m_s.dialogs->chooseFolder(m_form, text("select_new_avi_path"), m_controller.folder());
    // An empty choice or a path that is not a directory leaves the folder setting unchanged.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && m_s.setFolder)
        m_s.setFolder(folder);
}

void RecorderSession::deleteFrames()
{
    // The number of deleted frames is not used; the controls are simply enabled again.
    m_controller.deleteFrames();
    if (m_form)
        m_form->setControlsEnabled(true);
}

void RecorderSession::end()
{
    // Closing the form emits closed, which is connected back to end(); this guard stops that
    // second call.
    if (m_ending)
        return;
    m_ending = true;
    m_controller.stopTimer();
    hideFrame();
    if (m_s.hooks)
        m_s.hooks->UninstallHook2();
    if (m_s.hotkeys)
        m_s.hotkeys->unregisterHotkey(kEscapeHotkey);
    if (m_form) {
        TRecorderForm *form = m_form;
        // m_form is cleared before close(), so running() is already false when the form's closed
        // signal arrives.
        m_form = nullptr;
        form->close();
    }
    if (m_s.showProgram)
        m_s.showProgram();
    if (m_s.setTrayMenuEnabled)
        m_s.setTrayMenuEnabled(true);
    if (m_s.setRecorderOpen)
        m_s.setRecorderOpen(false);
    emit ended();
}

} // namespace ov::video
