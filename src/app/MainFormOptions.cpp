// The Options dialog from the main window: opening it with the program's services and
// applying a confirmed dialog to the running program.
#include "app/MainForm.h"

#include "app/StatusBar.h"
#include "app/dialogs/DialogService.h"
#include "app/dialogs/HelpTopics.h"
#include "app/optiondlg/OptionDlgForm.h"
#include "app/ProgramCommands.h"
#include "app/commands/CommandSet.h"
#include "capture/CaptureCommands.h"
#include "capture/CaptureSound.h"
#include "capture/HotkeyCommands.h"
#include "capture/ScanTestForm.h"
#include "document/ViewCommands.h"
#include "explorer/ExplorerCommands.h"
#include "i18n/LanguageHub.h"
#include "output/GraphEdtForm.h"
#include "output/MailCommands.h"
#include "output/MailForms.h"
#include "output/PrintCommands.h"
#include "platform/DesktopAssociations.h"
#include "platform/DesktopOpen.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/SoundPlayer.h"
#include "platform/Trash.h"
#include "shell/ShlExtType.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

#include <memory>

namespace ov::app {

void TMainForm::ShowOptionsDialog(int startPage)
{
    OptionDialogServices s;
    s.registry = m_services.registry;
    s.dialogs = m_services.dialogs;
    s.printers = m_printing ? m_printing->printers() : QStringList();
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        s.screen = screen->size();
    s.programFolder = ov::platform::programFolder();
    s.footerText = QStringLiteral("Orvisto 5.0 © Velantic");
    s.setCaptureSound = [this](int entry) { m_options.CaptureSoundNr = entry; };
    s.playCaptureSound = [this] {
        if (m_services.sound)
            m_services.sound->play(ov::platform::programFile(ov::capture::captureSoundFile(m_options)));
    };
    s.openFile = [](const QString &path) { return ov::platform::openWithDesktop(path); };
    s.moveToTrash = [](const QString &path) {
        QString error;
        return ov::platform::moveToTrash(path, &error);
    };
    // The languages as the main menu offers them.
    s.languageEnabled = [this](int index) {
        static const char *const kEntries[5] = {"GermanMenuItem", "EnglishMenuItem", "ItalMenuItem", "SpanMenuItem",
                                                "FranceMenuItem"};
        const QAction *entry = m_program ? m_program->commands().find(QLatin1String(kEntries[index])) : nullptr;
        return entry && entry->isEnabled();
    };
    s.showHelp = [](const QString &topic) { return ShowHelpTopic(topic); };
    s.chooseEditor = [this](TOrvistoOptions &work, QWidget *owner) {
        ov::output::EditorChoice choice{work.ExtGrEdtPath, work.ExtGrafikEditor, work.HotkeyOutputExtern};
        const bool chosen = ov::output::ChooseExternalEditor(owner, m_services.registry, m_services.dialogs, choice);
        work.ExtGrEdtPath = choice.path;
        work.ExtGrafikEditor = choice.useEditor;
        work.HotkeyOutputExtern = choice.hotkeyEditor;
        return chosen;
    };
    s.shellDialog = [this](TOrvistoOptions &work, QWidget *owner) {
        ov::platform::DesktopAssociations desktop;
        ov::shell::ShellRegistration registration({m_services.registry, m_services.dialogs, &desktop,
                                                   m_services.programPath, {}});
        ov::shell::TShlExtTypeBMForm form(registration, owner);
        form.SetTypeStates(work.ShellExtAr);
        form.SetBrowserEntries(work.IEShellEntrys);
        form.SetGuid(work.GUID);
        if (form.ShowModal() != QDialog::Accepted)
            return false;
        work.ShellExtAr = form.TypeStates();
        work.IEShellEntrys = form.BrowserEntries();
        work.GUID = form.Guid();
        return true;
    };
    // The mail settings: the working copy in, all fields back on "&OK".
    s.mapiDialog = [this](TOrvistoOptions &work, QWidget *owner) {
        ov::output::TMapiConfigBMForm form(m_services.registry, owner);
        form.setSettings({work.MapiMailTo, work.MapiSubject, work.MapiBody});
        if (form.ShowModal() != QDialog::Accepted)
            return false;
        const ov::output::MapiSettings m = form.settings();
        work.MapiMailTo = m.mailTo;
        work.MapiSubject = m.subject;
        work.MapiBody = m.body;
        return true;
    };
    s.smtpDialog = [this](TOrvistoOptions &work, QWidget *owner) {
        ov::output::TSmtpBMForm form(m_services.registry, m_mail ? m_mail->secretStore() : nullptr, owner);
        form.setSettings({work.SmtpHost, work.SmtpUserID, work.SmtpMailFrom, work.SmtpMailTo, work.SmtpCopy,
                          work.SmtpBCopy, work.SmtpBody, work.SmtpSubject});
        if (form.ShowModal() != QDialog::Accepted)
            return false;
        const ov::output::SmtpSettings m = form.settings();
        work.SmtpHost = m.host;
        work.SmtpUserID = m.userId;
        work.SmtpMailFrom = m.mailFrom;
        work.SmtpMailTo = m.mailTo;
        work.SmtpCopy = m.copy;
        work.SmtpBCopy = m.blindCopy;
        work.SmtpBody = m.body;
        work.SmtpSubject = m.subject;
        return true;
    };

    s.scanTest = [this](const TOrvistoOptions &current, QWidget *owner) {
        ov::capture::OverlaySettings overlay = ov::capture::overlaySettingsFrom(current);
        // Tools 1 to 4 as such, every other one as the rectangle.
        overlay.shape = current.ScanTool >= 1 && current.ScanTool <= 4 ? ov::capture::ScanShape(current.ScanTool)
                                                                          : ov::capture::ScanShape::Rectangle;
        const int sound = current.SoundFileNr;
        ov::capture::TScanBTestBMForm test(overlay, current.ScanSound, [this, sound] {
            if (m_services.sound)
                m_services.sound->play(ov::platform::programFile(ov::capture::captureSoundFile(sound)));
        }, owner);
        test.ShowModal();
    };

    auto dialog = std::make_unique<TOptionDlgBMForm>(s, this);
    dialog->SetStartPage(startPage);
    dialog->FillFromOptions(m_options);
    const bool confirmed = dialog->ShowModal() == QDialog::Accepted;
    // The dialog's history lists and the options reach the store in one save, opened only now:
    // sub-dialogs that saved on their own while it was open have reported their own errors.
    ov::platform::Registry &reg = *m_services.registry;
    ov::platform::Registry::Batch batch(reg);
    bool restart = false, timeScan = false;
    if (confirmed) {
        // 1. Into the record and the store.
        dialog->StoreToOptions(m_options);
        m_options.CaptureSoundNr = -1; // the stored sound again
        SaveOptions(reg, m_options);
        restart = dialog->RestartRequested();
        timeScan = dialog->TimeScanRunning();
    } else if (dialog->Working().AttachDir != m_options.AttachDir) {
        // The attachment folder's button changed the disk at once; the switch follows it
        // even when the rest of the dialog is cancelled.
        m_options.AttachDir = dialog->Working().AttachDir;
        SaveOptions(reg, m_options);
    }
    dialog.reset(); // its history lists save themselves
    if (!batch.commit() && m_services.dialogs)
        m_services.dialogs->messageBox(this, {}, GetText(QStringLiteral("showmsg_write_error_registry")) + reg.lastError(),
                                       MsgIcon::Error, MsgButtons::Ok);
    if (confirmed)
        applyOptions(restart, timeScan);
}

void TMainForm::applyOptions(bool restart, bool timeScanRunning)
{
    // 2. A restart starts the program anew once this one has ended.
    if (restart) {
        m_restartRequested = true;
        QMetaObject::invokeMethod(this, [this] { closeProgram(); }, Qt::QueuedConnection);
    }
    // 3. The tray.
    if (m_tray)
        m_tray->setVisible(m_options.TnaUse);
    // 4, 7, 8. Switches, tray pictures, status bar, colours, language.
    if (m_hotkeyCommands) {
        if (m_options.SysKeys)
            m_hotkeyCommands->RegisterHotkeys();
        else
            m_hotkeyCommands->UnregisterHotkeys();
        m_hotkeyCommands->SetTimeScan(timeScanRunning);
    }
    // 6. The explorer windows follow the option.
    if (m_explorer) {
        const QAction *entry = nullptr;
        for (const CommandSet *set : m_commandSets)
            if ((entry = set->find(QStringLiteral("FileExMenuItem"))))
                break;
        const bool wanted = m_options.FileExp;
        if (!entry || entry->isChecked() != wanted || m_explorer->dirForm()->isVisible() != wanted)
            m_explorer->SetFileExplorerShown(wanted);
    }
    if (m_capture)
        m_capture->workingDelay = m_options.ScanDelay;
    ApplyTrayImages();
    ApplyBackgroundColor();
    setLanguage(m_options.Language);
    applyStatusBarSettings();
    switchesChanged();
    // 9. Snapping needs both explorer windows floating.
    if (m_options.MagneticFE && m_explorer) {
        if (m_explorer->bothFloating()) {
            m_explorer->SetMagnetic(true);
        } else {
            m_options.MagneticFE = false;
            m_explorer->SetMagnetic(false);
            if (m_services.dialogs)
                m_services.dialogs->messageBox(this, {}, GetText(QStringLiteral("showmsg_no_magnetic_windows")),
                                               MsgIcon::Information, MsgButtons::Ok);
        }
    }
    // 10. The explorer's "Attach" entry may have come or gone.
    if (m_explorer && m_explorer->SelectedNodeText() == QLatin1String("Attach"))
        m_explorer->SelectInternNode(0);
}

} // namespace ov::app
