/*
 * Builds the twelve-page options dialog, wraps its widgets in a WidgetOptionControls, and routes
 * all reading and writing through that object by control name: fill, store, rules, validation and
 * standard values. Every checkbox, radio group, combo box and spin box reports its name to
 * onControlChanged. The m_filling flag mutes those reports while the dialog sets controls itself.
 * The caller fills the dialog with FillFromOptions and shows it. On OK, done runs CheckBeforeClose
 * before the dialog may close, and the caller then stores with StoreToOptions. Each page change
 * runs ValidatePages, and m_validating keeps a page switch made by the check from starting another
 * check.
 */
#include "app/optiondlg/OptionDlgForm.h"

#include "app/dialogs/DialogService.h"
#include "app/dialogs/HelpTopics.h"
#include "app/optiondlg/OptionPages.h"
#include "app/optiondlg/WidgetOptionControls.h"
#include "app/options/OptionBindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace ov::app {

namespace {

// Indexed by page number, in the same order as kPageIcons and the builders in buildPages.
const char *const kPageCaptions[OptionPageCount] = {"Dateien",  "Programm", "Scannen", "Grafikviewer",
                                                    "Hotkeys",  "Skript",   "Drucken", "TimeScan",
                                                    "AVI",      "Sichern",  "Sprache", "Sonstige"};

// One small picture per tab, from the desktop's icon set.
const QStyle::StandardPixmap kPageIcons[OptionPageCount] = {
    QStyle::SP_DriveHDIcon,        QStyle::SP_ComputerIcon,  QStyle::SP_DesktopIcon,
    QStyle::SP_DirOpenIcon,        QStyle::SP_CommandLink,   QStyle::SP_FileIcon,
    QStyle::SP_DialogSaveButton,   QStyle::SP_BrowserReload, QStyle::SP_MediaPlay,
    QStyle::SP_DialogSaveButton,   QStyle::SP_MessageBoxInformation, QStyle::SP_FileDialogDetailedView};

} // namespace

TOptionDlgBMForm::TOptionDlgBMForm(OptionDialogServices services, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TOptionDlgBMForm"), QStringLiteral("OptionDlgMultiLanguage"),
                     QStringLiteral("Set_OptionDlgForm_Title"), owner),
      m_s(std::move(services))
{
    setWindowTitle(QStringLiteral("Orvisto-Einstellungen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The pages and buttons must exist before m_controls is made and before anything below looks
    // up controls by name.
    buildPages();
    buildButtons();
    // At least 720 pixels wide, with the height taken from sizeHint.
    resize(std::max(minimumSizeHint().width(), 720), sizeHint().height());
    m_controls = std::make_unique<WidgetOptionControls>(this);

    // Creation: the AVI sizes the screen can show, PrintScan only with a printer, the
    // printers, the fonts (QFontComboBox lists them itself).
    auto *sizes = findChild<TRadioGroup *>(QStringLiteral("VdoPixValRadioGroup"));
    // The screen size, 1024x768 unless the services say otherwise, decides which of the first five
    // AVI size items stay enabled.
    const auto usable = aviSizesUsable(m_s.screen.width(), m_s.screen.height());
    for (int i = 0; i < 5; ++i)
        sizes->setItemEnabled(i, usable[static_cast<size_t>(i)]);
    m_controls->setItems(QStringLiteral("PrinterComboBox"), m_s.printers);
    // PrintScan can only be chosen when at least one printer was counted.
    m_controls->setEnabled(QStringLiteral("PrintScanCheckBox"), !m_s.printers.isEmpty());
    m_help->setEnabled(HelpAvailable());

    m_soundBack = new QTimer(this);
    m_soundBack->setSingleShot(true);
    // Two seconds after a sound test, this timer restores the capture sound and the combo box to
    // the entry stored when the dialog opened.
    m_soundBack->setInterval(2000);
    connect(m_soundBack, &QTimer::timeout, this, [this] {
        if (m_s.setCaptureSound)
            m_s.setCaptureSound(m_state.soundAtOpening);
        const bool was = m_filling;
        // Muted so that setting the combo box does not reach onControlChanged and set the capture
        // sound a second time.
        m_filling = true;
        m_controls->setIndex(QStringLiteral("SoundFileComboBox"), m_state.soundAtOpening);
        m_filling = was;
    });

    connectRules();
    // These two captions depend on state rather than being fixed, so they are set again each time
    // a language is applied.
    Language().AfterApply = [this] {
        updateAttachButton();
        updateSaveStateLabel();
    };
    // Registers every child for translation first, then translates once immediately.
    Language().components().addDescendants(this);
    TranslateNow();
}

TOptionDlgBMForm::~TOptionDlgBMForm() = default;

IOptionControls &TOptionDlgBMForm::Controls()
{
    return *m_controls;
}

void TOptionDlgBMForm::buildPages()
{
    auto *outer = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("OptionPageControl"));
    // Twelve tabs do not fit one row at a dialog's width: the bar scrolls (Ctrl+Tab pages too).
    m_pages->setUsesScrollButtons(true);
    m_pages->setElideMode(Qt::ElideNone);
    const OptionPageKit kit{*m_s.registry};
    // One builder per tab, in the same order as kPageCaptions and kPageIcons.
    QWidget *(*const builders[OptionPageCount])(const OptionPageKit &) = {
        BuildFilesPage,    BuildProgramPage, BuildScanPage, BuildViewerPage, BuildHotkeysPage, BuildScriptPage,
        BuildPrintPage,    BuildTimeScanPage, BuildAviPage, BuildSavePage,   BuildLanguagePage, BuildOtherPage};
    for (int i = 0; i < OptionPageCount; ++i) {
        QWidget *page = builders[i](kit);
        m_pages->addTab(page, style()->standardIcon(kPageIcons[i]), QString::fromUtf8(kPageCaptions[i]));
    }
    m_pages->setIconSize(QSize(14, 14));
    outer->addWidget(m_pages, 1);
    // Both widgets are looked up inside their pages by name. connectRules and the label and script
    // code rely on finding them.
    m_scripts = m_pages->widget(PageScript)->findChild<QListWidget *>(QStringLiteral("ScriptCheckListBox"));
    m_saveState = m_pages->widget(PageHotkeys)->findChild<QLabel *>(QStringLiteral("SaveStateLabel"));
}

void TOptionDlgBMForm::buildButtons()
{
    auto *row = new QHBoxLayout;
    row->addWidget(NewOptionCheck(this, "IntroCheckBox", QStringLiteral("&Intro anzeigen")));
    row->addStretch();
    m_ok = NewOptionButton(this, "OKBitBtn", QStringLiteral("&OK"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = NewOptionButton(this, "CancelBitBtn", QStringLiteral("&Abbrechen"));
    m_help = NewOptionButton(this, "HelpBitBtn", QStringLiteral("&Hilfe"));
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    row->addWidget(m_help);
    // layout() is the vertical layout made in buildPages, so buildButtons has to run after it.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    // OK and Cancel both pass through the done override, where OK is checked first.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, &TOptionDlgBMForm::HelpButtonClick);

    m_formMenu = new QMenu(this);
    m_formMenu->setObjectName(QStringLiteral("OptionPopupMenu"));
    QAction *all = m_formMenu->addAction(QStringLiteral("Orvisto Standard-Einstellungen"));
    all->setObjectName(QStringLiteral("StdSettingsMenuItem"));
    connect(all, &QAction::triggered, this, &TOptionDlgBMForm::ApplyAllStandardValues);
    m_pageMenu = new QMenu(this);
    m_pageMenu->setObjectName(QStringLiteral("PagePopupMenu"));
    // The page menu's two entries: contextMenuEvent shows the Minimierungsart entry only on the
    // Program page.
    m_standardAction = m_pageMenu->addAction(QStringLiteral("Standardwerte"));
    m_standardAction->setObjectName(QStringLiteral("StdValuesMenuItem"));
    m_minKindAction = m_pageMenu->addAction(QStringLiteral("Minimierungsart..."));
    m_minKindAction->setObjectName(QStringLiteral("MinKindMenuItem"));
}

void TOptionDlgBMForm::connectRules()
{
    // Every checkbox, radio group, combo box and spin box forwards its object name to
    // onControlChanged. Editable combo boxes report text edits, the others report index changes.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        connect(box, &QCheckBox::toggled, this, [this, box] { onControlChanged(box->objectName()); });
    for (TRadioGroup *group : findChildren<TRadioGroup *>())
        connect(group, &TRadioGroup::itemIndexChanged, this, [this, group] { onControlChanged(group->objectName()); });
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, [this, combo] { onControlChanged(combo->objectName()); });
        else
            connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { onControlChanged(combo->objectName()); });
    }
    for (QSpinBox *number : findChildren<QSpinBox *>())
        connect(number, &QSpinBox::valueChanged, this, [this, number] { onControlChanged(number->objectName()); });
    auto *tools = findChild<QListWidget *>(QStringLiteral("ScanToolListBox"));
    connect(tools, &QListWidget::currentRowChanged, this, [this] { onControlChanged(QStringLiteral("ScanToolListBox")); });
    // The filters installed here feed eventFilter: tooltips for the tool list, clicks on the
    // save-state label, Space in the script list, and presses on the hotkey lists.
    tools->viewport()->installEventFilter(this);
    m_saveState->installEventFilter(this);
    m_scripts->installEventFilter(this);
    // The six hotkey lists are watched so that eventFilter can remember each one's entry, found by
    // its "tag" property, before it changes.
    for (int tag = 1; tag <= 6; ++tag)
        m_controls->widget(QStringLiteral("HK%1ComboBox").arg(tag))->installEventFilter(this);
    connect(m_pages, &QTabWidget::currentChanged, this, &TOptionDlgBMForm::onPageChanged);
    connect(m_scripts, &QListWidget::itemChanged, this, &TOptionDlgBMForm::scriptItemChanged);
    connect(m_scripts, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item && m_s.openFile)
            m_s.openFile(QDir(m_s.programFolder).filePath(QStringLiteral("Script/") + item->text()));
    });

    // Looks up a button by name and connects its click to the handler.
    const auto click = [this](const char *name, auto handler) {
        connect(static_cast<QPushButton *>(m_controls->widget(QLatin1String(name))), &QPushButton::clicked, this, handler);
    };
    // Tags 0..3 match the order of the folder table in FolderButtonClick.
    click("OutDirButton", [this] { FolderButtonClick(0); });
    click("ImgPathButton", [this] { FolderButtonClick(1); });
    click("TmpAviPathButton", [this] { FolderButtonClick(2); });
    click("AviCopyPathButton", [this] { FolderButtonClick(3); });
    click("ExtProgPathButton", [this] { ExtProgButtonClick(); });
    click("ScanDelayButton", [this] { ScanDelayButtonClick(); });
    click("SoundTestButton", [this] { SoundTestButtonClick(); });
    click("HotkeyCursorButton", [this] { HotkeyCursorButtonClick(); });
    click("FontButton", [this] { FontButtonClick(); });
    click("AttachDirButton", [this] { AttachDirButtonClick(); });
    click("AttachClearButton", [this] { AttachClearButtonClick(); });
    click("ExtGrEdtButton", [this] { EditorChoiceClick(); });
    click("HKExtGrEdtButton", [this] { EditorChoiceClick(); });
    click("GifColOptButton", [this] { GifColOptButtonClick(); });
    // These three sub-dialogs edit the working record directly. Without a service, the button does
    // nothing.
    click("ShellExtButton", [this] {
        if (m_s.shellDialog)
            m_s.shellDialog(m_state.work, this);
    });
    click("MapiConfigButton", [this] {
        if (m_s.mapiDialog)
            m_s.mapiDialog(m_state.work, this);
    });
    click("SmtpConfigButton", [this] {
        if (m_s.smtpDialog)
            m_s.smtpDialog(m_state.work, this);
    });
    click("PreviewButton", [this] { PreviewButtonClick(); });

    // The editor boxes' pop-up menus hold the editor choice too.
    for (const char *n : {"ExtGrafikEditorCheckBox", "HotkeyOutputExternCheckBox"}) {
        QWidget *box = m_controls->widget(QLatin1String(n));
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &at) {
            QMenu menu(this);
            QAction *choose = menu.addAction(Language().GetText(QStringLiteral("caption_choose_graphedt")));
            choose->setObjectName(QStringLiteral("ChooseEditorMenuItem"));
            if (menu.exec(box->mapToGlobal(at)) == choose)
                EditorChoiceClick();
        });
    }
}

void TOptionDlgBMForm::onControlChanged(const QString &name)
{
    // Fill, restore and validation code set m_filling so that their own changes trigger no rules,
    // sounds or hotkey checks.
    if (m_filling)
        return;
    if (name == QLatin1String("SoundFileComboBox")) {
        const int entry = m_controls->index(name);
        // Choosing a sound applies it at once. An index below 0, meaning no selection, is ignored.
        if (entry >= 0 && m_s.setCaptureSound)
            m_s.setCaptureSound(entry);
        return;
    }
    if (name.startsWith(QLatin1String("HK")) && name.endsWith(QLatin1String("ComboBox"))) {
        // The tag is the single character after "HK": "HK3ComboBox" gives "3" and so tag 3.
        HotkeyListChanged(name.mid(2, 1).toInt());
        return;
    }
    // PersSaveCheckBox refreshes the label and the TimeScan page, then still goes through
    // ApplyRule below.
    if (name == QLatin1String("PersSaveCheckBox")) {
        updateSaveStateLabel();
        updateTimeScanPage();
    }
    // The rule returns an optional message key and the name of the control to focus after the
    // message.
    const RuleOutcome outcome = ApplyRule(name, *m_controls, ruleContext());
    if (!outcome.messageKey.isEmpty()) {
        showMessage(outcome.messageKey);
        focusControl(outcome.focus);
    }
    // The preview needs the test area.
    if (name == QLatin1String("ScanToolListBox") && !m_s.scanTest)
        m_controls->setEnabled(QStringLiteral("PreviewButton"), false);
}

void TOptionDlgBMForm::HotkeyListChanged(int tag)
{
    const QString list = QStringLiteral("HK%1ComboBox").arg(tag);
    // On a clash the list goes back to its remembered entry, or -1 if none was remembered, under
    // m_filling so that the reset is not checked again. Otherwise the new entry becomes the
    // baseline.
    if (hotkeyClashes(*m_controls, tag)) {
        showMessage(QStringLiteral("showmsg_hotkey_must_validvalue"));
        m_filling = true;
        m_controls->setIndex(list, m_hotkeyBefore.value(tag, -1));
        m_filling = false;
        return;
    }
    m_hotkeyBefore[tag] = m_controls->index(list);
    showMessage(QStringLiteral("showmsg_new_hotkey_make_valid"));
}

RuleContext TOptionDlgBMForm::ruleContext() const
{
    // Gives the rules the active page and this dialog's folder check.
    return {ActivePage(), [this](const QString &p) { return folderExists(p); }};
}

bool TOptionDlgBMForm::folderExists(const QString &path) const
{
    // An empty path, or a path naming a file rather than a folder, does not count.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool TOptionDlgBMForm::editorExists(const QString &path) const
{
    // The editor is started as a program: it has to be one.
    const QFileInfo info(path);
    // Both a file and executable are required: a folder or a plain document is rejected.
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

void TOptionDlgBMForm::FillFromOptions(const TOrvistoOptions &options)
{
    // The whole fill runs muted, so no rule, sound change or hotkey check fires while controls are
    // set. Enabling is applied in one pass afterwards.
    m_filling = true;
    ov::app::FillFromOptions(options, *m_controls, m_state);
    ApplyAllEnabling(*m_controls);
    if (!m_s.scanTest)
        m_controls->setEnabled(QStringLiteral("PreviewButton"), false);
    // Takes the filled entries as the starting baselines for the clash check.
    for (int tag = 1; tag <= 6; ++tag)
        m_hotkeyBefore[tag] = m_controls->index(QStringLiteral("HK%1ComboBox").arg(tag));
    // Languages without a section in the script stay off, as in the main menu.
    auto *languages = findChild<TRadioGroup *>(QStringLiteral("LanguageRadioGroup"));
    for (int i = 2; i < 5; ++i)
        languages->setItemEnabled(i, m_s.languageEnabled && m_s.languageEnabled(i));
    m_filling = false;
    // These run after unmuting, because they read the filled state.
    updateSaveStateLabel();
    updateTimeScanPage();
    updateAttachButton();
}

bool TOptionDlgBMForm::StoreToOptions(TOrvistoOptions &options)
{
    // An empty message means success. The tenth argument also records the TimeScan box for
    // TimeScanRunning.
    const QString message = ov::app::StoreToOptions(*m_controls, m_state, options, &m_timeScanRunning);
    if (!message.isEmpty())
        showMessage(message, int(MsgIcon::Error));
    return message.isEmpty();
}

int TOptionDlgBMForm::ActivePage() const
{
    return m_pages->currentIndex();
}

void TOptionDlgBMForm::SetActivePage(int page)
{
    m_pages->setCurrentIndex(page);
}

void TOptionDlgBMForm::showMessage(const QString &key, int icon)
{
    // An icon of 0 means Information. With no dialog service, nothing is shown.
    if (m_s.dialogs)
        m_s.dialogs->messageBox(this, {}, Language().GetText(key), icon ? MsgIcon(icon) : MsgIcon::Information,
                                MsgButtons::Ok);
}

void TOptionDlgBMForm::focusControl(const QString &name)
{
    if (QWidget *w = m_controls->widget(name))
        w->setFocus();
}

void TOptionDlgBMForm::onPageChanged(int page)
{
    // Every page switch re-evaluates help, runs validation, then refreshes the page being entered.
    m_help->setEnabled(HelpAvailable());
    ValidatePages();
    if (page == PageHotkeys)
        updateSaveStateLabel();
    else if (page == PageScript)
        RefillScriptList();
    else if (page == PageTimeScan)
        updateTimeScanPage();
}

void TOptionDlgBMForm::ValidatePages()
{
    // A page change inside the check must not check again.
    if (m_validating)
        return;
    m_validating = true;
    // The third argument is false only while the Files page is active and OK has not yet been
    // pressed.
    const ValidationOutcome outcome =
        ov::app::ValidatePages(*m_controls, m_state.work.ExtGrEdtPath, ActivePage() != PageFiles || m_confirmed,
                               [this](const QString &p) { return folderExists(p); },
                               [this](const QString &p) { return editorExists(p); });
    // followValidation may switch pages, which calls back into ValidatePages; that nested call
    // returns at once because m_validating is set.
    followValidation(outcome);
    m_validating = false;
}

void TOptionDlgBMForm::followValidation(const ValidationOutcome &outcome)
{
    if (outcome.messageKey.isEmpty())
        return;
    showMessage(outcome.messageKey, int(MsgIcon::Warning));
    // A negative page keeps the current tab. Focus is still attempted, and the editor choice opens
    // when the outcome asks for it.
    if (outcome.page >= 0)
        SetActivePage(outcome.page);
    focusControl(outcome.focus);
    if (outcome.chooseEditor)
        EditorChoiceClick();
}

bool TOptionDlgBMForm::CheckBeforeClose()
{
    return ov::app::CheckBeforeClose(
        *m_controls, m_state.work.ExtGrEdtPath, [this](const QString &p) { return folderExists(p); },
        [this] {
            EditorChoiceClick();
            return editorExists(m_state.work.ExtGrEdtPath);
        });
}

void TOptionDlgBMForm::done(int result)
{
    if (result == QDialog::Accepted) {
        m_confirmed = true;
        // A failed check keeps the dialog open and runs validation so the problem is shown and
        // focused. Cancel and close skip every check.
        if (!CheckBeforeClose()) {
            ValidatePages();
            return;
        }
    } else {
        m_confirmed = false;
    }
    // A pending sound reset is dropped so it cannot fire after the dialog has closed.
    m_soundBack->stop();
    TBaseModalForm::done(result);
}

void TOptionDlgBMForm::updateSaveStateLabel()
{
    // Guarded because language changes and fills can call this before the label or controls exist.
    if (!m_saveState || !m_controls)
        return;
    const bool saving = m_controls->checked(QStringLiteral("PersSaveCheckBox"));
    m_saveState->setText(Language().GetText(saving ? QStringLiteral("caption_hotkey_save")
                                                   : QStringLiteral("caption_hotkey_notsave")));
    // Blue when hotkey state is saved, red when it is not.
    m_saveState->setStyleSheet(saving ? QStringLiteral("color: blue") : QStringLiteral("color: red"));
}

void TOptionDlgBMForm::updateTimeScanPage()
{
    if (!m_controls)
        return;
    const bool saving = m_controls->checked(QStringLiteral("PersSaveCheckBox"));
    // The six TimeScan controls are enabled only while PersSaveCheckBox is checked.
    for (const char *n : {"TimeScanCheckBox", "ScanDestRadioGroup", "ScanPerSecSpinBox", "TimeScanCountSpinBox",
                          "ScanPerSecLabel", "TimeScanCountLabel"})
        m_controls->setEnabled(QLatin1String(n), saving);
}

StandardContext TOptionDlgBMForm::standardContext() const
{
    StandardContext ctx;
    ctx.programFolder = m_s.programFolder;
    ctx.footerText = m_s.footerText;
    ctx.folderExists = [this](const QString &p) { return folderExists(p); };
    // mkpath creates any missing parent folders along the way.
    ctx.makeFolder = [](const QString &p) { return QDir().mkpath(p); };
    return ctx;
}

void TOptionDlgBMForm::ApplyPageStandardValues(int page)
{
    const QString key = ApplyPageStandards(page, *m_controls, m_state, standardContext());
    if (!key.isEmpty())
        showMessage(key);
}

void TOptionDlgBMForm::ApplyAllStandardValues()
{
    const QString key = ApplyAllStandards(*m_controls, m_state, standardContext());
    // Only this one key is shown as an error; every other result is shown as information.
    if (key == QLatin1String("showmsg_std_settings_not_set"))
        showMessage(key, int(MsgIcon::Error));
    else
        showMessage(key);
}

void TOptionDlgBMForm::contextMenuEvent(QContextMenuEvent *event)
{
    QWidget *at = childAt(event->pos());
    const int page = ActivePage();
    // A click counts as on a page only when the widget under it belongs to the current tab.
    const bool onPage = at && m_pages->currentWidget()->isAncestorOf(at);
    // Pages without standard values fall back to the dialog's own menu.
    if (!onPage || page == PageScript || page == PageLanguage || page == PageOther) {
        m_formMenu->exec(event->globalPos());
        return;
    }
    int target = page;
    if (page == PageSave) {
        // On the Save page the click is walked up through its parents, and the first Gif, Jpg or
        // Bmp group box found sets the target. A right-click on a field inside JpgGroupBox gives
        // 91. A click outside all three groups falls back to the form menu.
        for (QWidget *w = at; w; w = w->parentWidget()) {
            if (w->objectName() == QLatin1String("GifGroupBox"))
                target = 90;
            else if (w->objectName() == QLatin1String("JpgGroupBox"))
                target = 91;
            else if (w->objectName() == QLatin1String("BmpGroupBox"))
                target = 92;
            if (target != page)
                break;
        }
        if (target == page) {
            m_formMenu->exec(event->globalPos());
            return;
        }
    }
    m_minKindAction->setVisible(page == PageProgram);
    QAction *chosen = m_pageMenu->exec(event->globalPos());
    // The Standardwerte entry applies standard values for the target: the page itself, or the
    // group box found on the Save page.
    if (chosen == m_standardAction)
        ApplyPageStandardValues(target);
    else if (chosen && chosen == m_minKindAction)
        MinKindMenuItemClick();
}

void TOptionDlgBMForm::keyPressEvent(QKeyEvent *event)
{
    // The menu key applies all standard values directly, without opening a menu.
    if (event->key() == Qt::Key_Menu) {
        ApplyAllStandardValues();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        // F1 works only while the help button is enabled. Every other key goes to the base form.
        if (m_help->isEnabled())
            HelpButtonClick();
        return;
    }
    TBaseModalForm::keyPressEvent(event);
}

bool TOptionDlgBMForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *tools = findChild<QListWidget *>(QStringLiteral("ScanToolListBox"));
    if (watched == tools->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const int row = tools->row(tools->itemAt(at));
        // The tooltip follows the row under the mouse. It is cleared when the mouse is over no
        // row.
        tools->setToolTip(row >= 0 ? Language().GetText(scanToolHintKey(row)) : QString());
    } else if (watched == m_saveState && event->type() == QEvent::MouseButtonRelease) {
        // Clicking the save-state label asks for confirmation, and on Yes switches to the Files
        // page.
        if (m_s.dialogs && m_s.dialogs->messageBox(this, {}, Language().GetText(QStringLiteral("msgdlg_change_save_state")),
                                                   MsgIcon::Confirmation, MsgButtons::YesNo) == MsgResult::Yes)
            SetActivePage(PageFiles);
    } else if (watched == m_scripts && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        if (QListWidgetItem *item = m_scripts->currentItem(); item && m_s.openFile)
            m_s.openFile(QDir(m_s.programFolder).filePath(QStringLiteral("Script/") + item->text()));
        // Space opens the current script with the desktop and is consumed here, so the list itself
        // never receives it.
        return true;
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
        // A hotkey list about to change: remember its entry.
        if (const int tag = watched->property("tag").toInt(); tag >= 1 && tag <= 6)
            m_hotkeyBefore[tag] = static_cast<QComboBox *>(watched)->currentIndex();
    }
    return TBaseModalForm::eventFilter(watched, event);
}

void TOptionDlgBMForm::showEvent(QShowEvent *event)
{
    TBaseModalForm::showEvent(event);
    // Without OV5.ini there is no remote program: its tool goes.
    if (!QFileInfo(QDir(m_s.programFolder).filePath(QStringLiteral("OV5.ini"))).isFile()) {
        auto *tools = findChild<QListWidget *>(QStringLiteral("ScanToolListBox"));
        // The count test removes the last tool (index 12) only while all 13 are present, so
        // showing the dialog again removes nothing more.
        if (tools->count() == 13)
            delete tools->takeItem(12);
    }
    updateAttachButton();
    if (m_startPage >= 0) {
        SetActivePage(m_startPage);
        // For these two pages the editor choice opens through a zero-delay timer, after the show
        // event has finished.
        if (m_startPage == PageProgram || m_startPage == PageHotkeys)
            QTimer::singleShot(0, this, &TOptionDlgBMForm::EditorChoiceClick);
    }
}

} // namespace ov::app
