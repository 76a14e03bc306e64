// What a click on a status panel does.
#include "app/MainForm.h"

#include "app/StatusBar.h"
#include "app/dialogs/DialogService.h"
#include "document/Document.h"
#include "document/DocumentRules.h"
#include "document/FileCommands.h"
#include "document/ViewCommands.h"
#include "tools/ExeToolCommands.h"

#include <QFileInfo>
#include <QLocale>

namespace ov::app {

void TMainForm::StatusPanelAction(int panel)
{
    auto ask = [this](const char *key) {
        return message(QString(), GetText(QLatin1String(key)), MsgIcon::Confirmation, MsgButtons::YesNo) == MsgResult::Yes;
    };
    auto info = [this](const char *key) {
        message(QString(), GetText(QLatin1String(key)), MsgIcon::Information, MsgButtons::Ok);
    };
    switch (panel) {
    case 2:
        if (!m_view->colourPicker()) {
            if (ask("msgdlg_colview"))
                setColourPicker(true);
        } else if (ask("msgdlg_colview2")) {
            setColourPicker(false);
        }
        break;
    case 4:
        if (m_document->hasPicture())
            m_statusBar->setPanelText(4, GetText(QStringLiteral("statbar_TmpBmpStr")) + QStringLiteral(" %1 x %2")
                                             .arg(m_document->graphic()->width())
                                             .arg(m_document->graphic()->height()));
        break;
    case 6: {
        using ov::document::LabelAction;
        const QString label = m_document->formatLabel();
        switch (ov::document::formatLabelAction(label)) {
        case LabelAction::NoDocument:
            info("showmsg_nofileload");
            break;
        case LabelAction::OfferSave:
            if (ask("msgdlg_tmp_file_save")) {
                m_files->SaveAsClick(false);
                // A cancelled dialog resets the label; a file-backed bitmap keeps its own.
                if (m_document->formatLabel() == ov::document::kTempBitmapLabel && label != ov::document::kTempBitmapLabel)
                    m_document->setFormatLabel(label);
            }
            break;
        case LabelAction::Nothing:
            break;
        case LabelAction::OfferConvert:
            if (ask("msgdlg_file_convert")) {
                m_document->setBitmap(m_document->image());
                m_document->setFormatLabel(ov::document::kBitmapOfPrefix + label);
            }
            break;
        }
        break;
    }
    case 8:
        if (m_options.MinAScan ? ask("msgdlg_after_scan_min_dea") : ask("msgdlg_after_scan_min_act"))
            m_options.MinAScan = !m_options.MinAScan;
        applyStatusBarSettings();
        break;
    case 9:
        if (m_options.PersSave) {
            if (ask("msgdlg_autocreate_dea"))
                m_options.PersSave = false;
        } else if (ask("msgdlg_autocreate_act")) {
            if (OutputFolderReady(m_options))
                m_options.PersSave = true;
            else
                info("showmsg_autofilecreate_mistake");
        }
        applyStatusBarSettings();
        ApplyTrayImages();
        break;
    case 10:
        if (m_document->DocHasFile) {
            // The note on temporary bitmap views shows while the document is held as a bitmap.
            const QString label = m_document->formatLabel();
            m_exeTools->ShowFileInfo(m_document->DocFileName, label == ov::document::kTempBitmapLabel
                                                                   || label.startsWith(ov::document::kBitmapOfPrefix));
        } else if (m_document->hasPicture()) {
            if (ask("msgdlg_file_not_saved"))
                m_files->SaveAsClick(false);
        } else {
            info("showmsg_nofileload");
        }
        break;
    case 11:
        showInfo();
        break;
    case 100:
        m_view->showJpgScale();
        break;
    default:
        break;
    }
}

} // namespace ov::app
