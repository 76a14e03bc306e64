#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "app/options/OptionRules.h"
#include "app/options/Options.h"

#include <QHash>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

namespace ov::platform {
class Registry;
}

namespace ov::app {

class IDialogService;
class WidgetOptionControls;

// What the Options dialog needs from the program.
struct OptionDialogServices
{
    ov::platform::Registry *registry = nullptr;
    IDialogService *dialogs = nullptr;
    QStringList printers;                 // the printers counted at start
    QSize screen{1024, 768};              // for the AVI grabber sizes
    QString programFolder;                // holds Script/, Pictures/, AviPics/, OV5.ini
    QString footerText;                   // the print standard values' footer
    std::function<void(int)> setCaptureSound;              // the capture sound for this run, by entry
    std::function<void()> playCaptureSound;
    std::function<bool(const QString &)> openFile;         // a script, with the desktop
    std::function<bool(const QString &)> moveToTrash;
    std::function<bool(int)> languageEnabled;              // 2..4: as the main menu's entries
    std::function<bool(const QString &)> showHelp;         // a page's topic
    // Sub-dialogs of other parts of the program; each edits the working record and answers
    // whether it was confirmed. Missing ones leave their button disabled.
    std::function<bool(TOrvistoOptions &, QWidget *)> chooseEditor;
    std::function<bool(TOrvistoOptions &, QWidget *)> mapiDialog;
    std::function<bool(TOrvistoOptions &, QWidget *)> smtpDialog;
    std::function<bool(TOrvistoOptions &, QWidget *)> shellDialog;
    // The test area, given the current capture settings of the dialog.
    std::function<void(const TOrvistoOptions &, QWidget *)> scanTest;
};

// "Orvisto-Einstellungen": the twelve pages over the options record. The main window fills it
// from its record, shows it and, after "&OK", lets it store into the record.
class TOptionDlgBMForm : public TBaseModalForm
{
    Q_OBJECT
public:
    TOptionDlgBMForm(OptionDialogServices services, QWidget *owner = nullptr);
    ~TOptionDlgBMForm() override;

    void FillFromOptions(const TOrvistoOptions &options);
    // Writes every control and working copy into the record; false after the custom delay's
    // message (the rest is written anyway).
    bool StoreToOptions(TOrvistoOptions &options);
    // The TimeScan box at the last StoreToOptions.
    bool TimeScanRunning() const { return m_timeScanRunning; }

    void SetStartPage(int page) { m_startPage = page; }
    bool RestartRequested() const { return m_restart; }

    bool CheckBeforeClose();
    void ValidatePages();

    // The context-menu key's and the form menu's "Orvisto Standard-Einstellungen".
    void ApplyAllStandardValues();
    void ApplyPageStandardValues(int page);

    IOptionControls &Controls();
    QTabWidget *Pages() const { return m_pages; }
    int ActivePage() const;
    void SetActivePage(int page);

    // Buttons and lists the tests press.
    void ScanDelayButtonClick();
    void SoundTestButtonClick();
    void HotkeyCursorButtonClick();
    void FolderButtonClick(int tag);
    void ExtProgButtonClick();
    void FontButtonClick();
    void MinKindMenuItemClick();
    void AttachDirButtonClick();
    void AttachClearButtonClick();
    void HelpButtonClick();
    void EditorChoiceClick();
    void GifColOptButtonClick();
    void PreviewButtonClick();
    void HotkeyListChanged(int tag);
    void RefillScriptList();
    QListWidget *ScriptList() const { return m_scripts; }

    const TOrvistoOptions &Working() const { return m_state.work; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPages();
    void buildButtons();
    void connectRules();
    void onControlChanged(const QString &name);
    void onPageChanged(int page);
    void showMessage(const QString &key, int icon = 0);
    void followValidation(const ValidationOutcome &outcome);
    void updateSaveStateLabel();
    void updateAttachButton();
    void updateTimeScanPage();
    void scriptItemChanged(QListWidgetItem *item);
    void addPageMenu(QWidget *on, int page);
    bool folderExists(const QString &path) const;
    bool editorExists(const QString &path) const;
    StandardContext standardContext() const;
    RuleContext ruleContext() const;
    void focusControl(const QString &name);

    OptionDialogServices m_s;
    OptionDialogState m_state;
    std::unique_ptr<WidgetOptionControls> m_controls;
    QTabWidget *m_pages = nullptr;
    QListWidget *m_scripts = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QLabel *m_saveState = nullptr;
    QMenu *m_formMenu = nullptr;
    QMenu *m_pageMenu = nullptr;
    QAction *m_standardAction = nullptr;
    QAction *m_minKindAction = nullptr;
    QTimer *m_soundBack = nullptr;
    QHash<int, int> m_hotkeyBefore; // the list's entry when it dropped down, by tag
    int m_startPage = -1;
    bool m_confirmed = false;
    bool m_restart = false;
    bool m_filling = false;
    bool m_validating = false;
    bool m_timeScanRunning = false;
};

} // namespace ov::app
