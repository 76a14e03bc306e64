// The Options dialog's buttons: folder and file choices, sub-dialogs, the sound test, the
// scripts and the attachment folder.
#include "app/optiondlg/OptionDlgForm.h"

#include "app/dialogs/DialogService.h"
#include "app/dialogs/HelpTopics.h"
#include "app/dialogs/SharedHelpers.h"
#include "app/optiondlg/MinKindForm.h"
#include "app/optiondlg/WidgetOptionControls.h"
#include "app/options/AttachFolder.h"
#include "document/GifColOptForm.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace ov::app {

// Asks for a custom delay with an empty preset. Cancelling leaves everything unchanged. Whatever
// text comes back is written into the controls as it stands; a bad value is only reported later,
// when StoreToOptions returns false after the custom delay's message.
void TOptionDlgBMForm::ScanDelayButtonClick()
{
    if (!m_s.dialogs)
        return;
    const auto text = m_s.dialogs->inputText(this, Language().GetText(QStringLiteral("inputbox_own_delay_caption")),
                                             Language().GetText(QStringLiteral("inputbox_own_delay_prompt")), QString());
    if (text)
        setOwnScanDelay(*m_controls, *text); // checked when the options are stored
}

// Each click restarts the single-shot timer built in the constructor, so clicking again pushes the
// return to the opening sound back by another interval.
void TOptionDlgBMForm::SoundTestButtonClick()
{
    if (m_s.playCaptureSound)
        m_s.playCaptureSound();
    // Back to the sound of the opening after the test; the window stays usable meanwhile.
    m_soundBack->start();
}

// The answer is trimmed and parsed: " 42 " becomes 42, while "4x" shows the error with the raw
// answer and keeps the old value. The value goes straight into the working record, not into a
// control.
void TOptionDlgBMForm::HotkeyCursorButtonClick()
{
    if (!m_s.dialogs)
        return;
    const QString preset = QString::number(m_state.work.HotkeyCursor);
    const auto answer = m_s.dialogs->inputText(this, Language().GetText(QStringLiteral("inputbox_hotkeycursor_caption")),
                                               Language().GetText(QStringLiteral("inputbox_hotkeycursor_prompt")), preset);
    if (!answer)
        return;
    bool ok = false;
    const int value = answer->trimmed().toInt(&ok);
    if (!ok) {
        m_s.dialogs->messageBox(this, {}, Language().GetText(QStringLiteral("showmsg_not_an_integer")).arg(*answer),
                                MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    m_state.work.HotkeyCursor = value;
}

// The tag indexes the table below. connectRules passes 0 to 3 in the same order as the table:
// OutDir, ImgPath, TmpAviPath, AviCopyPath.
void TOptionDlgBMForm::FolderButtonClick(int tag)
{
    static const struct
    {
        const char *field;
        const char *captionKey;
    } folders[] = {{"OutDirComboBox", "select_outpath_automatic_filecreate"},
                   {"ImgPathComboBox", "select_graphicdir"},
                   {"TmpAviPathComboBox", "select_choice_tmp_avidir"},
                   {"AviCopyPathComboBox", "select_ choice_aftedt_path"}};
    // An out-of-range tag, or no dialog service, returns without any message.
    if (tag < 0 || tag > 3 || !m_s.dialogs)
        return;
    const QString field = QLatin1String(folders[tag].field);
    const QString chosen = ChooseFolder(*m_s.dialogs, this, Language().GetText(QLatin1String(folders[tag].captionKey)),
                                        m_controls->text(field));
    // Only an existing folder replaces the box's text. An empty answer fails folderExists and
    // leaves the box unchanged.
    if (folderExists(chosen))
        m_controls->setText(field, chosen);
}

void TOptionDlgBMForm::ExtProgButtonClick()
{
    if (!m_s.dialogs)
        return;
    FileDialogRequest request;
    request.title = Language().GetText(QStringLiteral("opendlg_extprog_title"));
    // The filter is given as "label|pattern" to the dialog service.
    request.filter = QStringLiteral("Programmdateien (*)|*");
    const FileDialogAnswer answer = m_s.dialogs->openFiles(this, request);
    // The program is not checked for existence here; it is stored as an absolute path.
    if (answer.accepted())
        m_controls->setText(QStringLiteral("ExtProgPathComboBox"), QFileInfo(answer.file()).absoluteFilePath());
}

void TOptionDlgBMForm::FontButtonClick()
{
    QFont current(m_controls->text(QStringLiteral("PrFontNameLabel")));
    // The size is clamped to 6..30 both ways: a label "4" or a non-number (toInt gives 0) becomes
    // 6, and a picked size of 36 is written back as 30.
    current.setPointSize(std::clamp(m_controls->text(QStringLiteral("PrFontSizeLabel")).toInt(), 6, 30));
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current, this, QString(), QFontDialog::ScalableFonts);
    if (!ok)
        return;
    m_controls->setText(QStringLiteral("PrFontNameLabel"), font.family());
    m_controls->setText(QStringLiteral("PrFontSizeLabel"), QString::number(std::clamp(font.pointSize(), 6, 30)));
}

void TOptionDlgBMForm::MinKindMenuItemClick()
{
    // Reads and writes the working record directly. The dialog's values are taken only when it is
    // accepted, and the count is narrowed to quint8.
    TMinKindBMForm form(m_state.work.AnimMin, m_state.work.AnimCount, this);
    if (form.ShowModal() == QDialog::Accepted) {
        m_state.work.AnimMin = form.Animated();
        m_state.work.AnimCount = quint8(form.Count());
    }
}

void TOptionDlgBMForm::GifColOptButtonClick()
{
    ov::document::TGifColOptBMForm form(m_state.work.GifColOpt, this);
    // Only an accepted dialog replaces GifColOpt, narrowed to quint8.
    if (form.ShowModal() == QDialog::Accepted)
        m_state.work.GifColOpt = quint8(form.choice());
}

void TOptionDlgBMForm::PreviewButtonClick()
{
    if (!m_s.scanTest)
        return;
    // The test area follows the controls, not the stored options.
    TOrvistoOptions current = m_state.work;
    // Only the copy receives the control values. Passing nullptr leaves m_timeScanRunning
    // untouched.
    ov::app::StoreToOptions(*m_controls, m_state, current, nullptr);
    m_s.scanTest(current, this);
}

void TOptionDlgBMForm::EditorChoiceClick()
{
    // Two paths: a chooser service when one is given, otherwise a file dialog.
    if (m_s.chooseEditor) {
        // The chooser sees the boxes as they stand and may switch them off.
        TOrvistoOptions choice = m_state.work;
        choice.ExtGrafikEditor = m_controls->checked(QStringLiteral("ExtGrafikEditorCheckBox"));
        choice.HotkeyOutputExtern = m_controls->checked(QStringLiteral("HotkeyOutputExternCheckBox"));
        m_s.chooseEditor(choice, this);
        m_state.work.ExtGrEdtPath = choice.ExtGrEdtPath;
        m_controls->setChecked(QStringLiteral("ExtGrafikEditorCheckBox"), choice.ExtGrafikEditor);
        m_controls->setChecked(QStringLiteral("HotkeyOutputExternCheckBox"), choice.HotkeyOutputExtern);
        return;
    }
    if (!m_s.dialogs)
        return;
    FileDialogRequest request;
    request.title = Language().GetText(QStringLiteral("opendlg_graphedt_title"));
    request.fileName = m_state.work.ExtGrEdtPath;
    request.filter = QStringLiteral("Programmdateien (*)|*");
    const FileDialogAnswer answer = m_s.dialogs->openFiles(this, request);
    if (!answer.accepted())
        return;
    // A file that is not an executable warns and keeps the previous path.
    if (!editorExists(answer.file())) {
        m_s.dialogs->messageBox(this, {}, Language().GetText(QStringLiteral("showmsg_no_graphedt_define")),
                                MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    m_state.work.ExtGrEdtPath = QFileInfo(answer.file()).absoluteFilePath();
}

// The caption follows AttachDir. It is refreshed after each language change, fill, show and attach
// toggle. It does nothing while there are no controls or no such button.
void TOptionDlgBMForm::updateAttachButton()
{
    if (!m_controls)
        return;
    if (auto *button = qobject_cast<QPushButton *>(m_controls->widget(QStringLiteral("AttachDirButton"))))
        button->setText(Language().GetText(m_state.work.AttachDir ? QStringLiteral("caption_destroy_dirlink")
                                                                   : QStringLiteral("caption_create_dirlink")));
}

void TOptionDlgBMForm::AttachDirButtonClick()
{
    AttachFolder attach({m_s.programFolder, m_s.moveToTrash});
    // The flag flips only when create or remove succeeds. On failure the error is shown, and
    // AttachDir and m_restart stay as they were.
    if (!m_state.work.AttachDir) {
        if (!attach.create()) {
            showMessage(QStringLiteral("showmsg_error_no_ini_entry"), int(MsgIcon::Error));
            return;
        }
        showMessage(QStringLiteral("showmsg_app_newstart"));
        m_state.work.AttachDir = true;
    } else {
        if (!attach.remove()) {
            showMessage(QStringLiteral("showmsg_error_no_ini_entry"), int(MsgIcon::Error));
            return;
        }
        m_state.work.AttachDir = false;
    }
    // Read by the caller through RestartRequested, after either a successful create or a
    // successful remove.
    m_restart = true;
    updateAttachButton();
}

void TOptionDlgBMForm::AttachClearButtonClick()
{
    // Empties the folder with no confirmation and changes no option.
    AttachFolder({m_s.programFolder, m_s.moveToTrash}).empty();
}

void TOptionDlgBMForm::HelpButtonClick()
{
    // The topic follows the active tab. The service is preferred, and ShowHelpTopic is used
    // without it.
    const QString topic = optionPageHelpTopic(ActivePage());
    if (m_s.showHelp)
        m_s.showHelp(topic);
    else
        ShowHelpTopic(topic);
}

void TOptionDlgBMForm::RefillScriptList()
{
    // The previous m_filling value is saved and restored so a caller that is already filling stays
    // muted. Meanwhile scriptItemChanged ignores the check states set here.
    const bool was = m_filling;
    m_filling = true;
    m_scripts->clear();
    const QDir folder(QDir(m_s.programFolder).filePath(QStringLiteral("Script")));
    // Hidden and system files are listed too, sorted by name. Only the entry equal to the working
    // Script is checked; if none matches, none is checked.
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        auto *item = new QListWidgetItem(file.fileName(), m_scripts);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(file.fileName() == m_state.work.Script ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = was;
}

void TOptionDlgBMForm::scriptItemChanged(QListWidgetItem *item)
{
    // Only an item becoming checked counts. Unchecking the checked script leaves Script as it was.
    if (m_filling || !item || item->checkState() != Qt::Checked)
        return;
    // At most one script is checked.
    m_filling = true;
    for (int i = 0; i < m_scripts->count(); ++i)
        if (m_scripts->item(i) != item)
            m_scripts->item(i)->setCheckState(Qt::Unchecked);
    m_filling = false;
    m_state.work.Script = item->text();
}

} // namespace ov::app
