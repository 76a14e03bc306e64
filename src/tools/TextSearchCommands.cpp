/*
 * Connects the text-search menu commands to one options dialog, one worker thread, a progress
 * window and a result pane, all sharing one output model. A menu click shows the options, builds a
 * request from them and calls startSearch, which clears or keeps the model, starts the worker and
 * opens the progress window. The worker's batches go into the model and update the hit count, and
 * its finished signal removes the progress window and the busy cursor. The windows are held
 * through QPointer, so a closed and deleted window reads as null.
 */
#include "tools/TextSearchCommands.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "i18n/TextSource.h"
#include "tools/TextOutputModel.h"
#include "tools/TextSearchForms.h"
#include "tools/TextSearchWorker.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>

namespace ov::tools {

using ov::app::MsgButtons;
using ov::app::MsgIcon;

TextSearchCommands::TextSearchCommands(Services services, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_commands(std::make_unique<ov::app::CommandSet>(m_s.parent)),
      m_model(new TextOutputModel(this)), m_worker(new TextSearchWorker(this))
{
    auto &c = *m_commands;
    // Both names get the same handler, so the menu entry and its tray twin behave alike.
    for (const char *name : {"ScanTxtMenuItem", "ScanTxt2MenuItem"})
        connect(c.add(name, QStringLiteral("Scannen nach Te&xt...")), &QAction::triggered, this,
                [this] { ScanTxtMenuItemClick(); });
    // The switch asks paneShown for its check state, so it follows the pane even when the pane is
    // closed by its own close button.
    connect(c.addSwitch("FileOutputMenuItem", QStringLiteral("Te&xtausgabe"), [this] { return paneShown(); }),
            &QAction::triggered, this, [this](bool on) { showPane(on); });

    connect(m_worker, &TextSearchWorker::recordsFound, this, [this](const QList<TextSearchRecord> &batch) {
        if (!m_pane)
            return; // the pane was closed: its records go with it
        m_model->appendBatch(batch);
        if (m_progress)
            m_progress->setHits(m_model->hitCount());
    });
    // This ends the busy cursor set in startSearch. The progress window ignores close requests, so
    // deleteLater here is the only step that removes it.
    connect(m_worker, &TextSearchWorker::finished, this, [this] {
        QGuiApplication::restoreOverrideCursor();
        if (m_progress)
            m_progress->deleteLater();
    });
}

TextSearchCommands::~TextSearchCommands()
{
    // Stopping and joining first means no batch or finished call is still queued from a live
    // thread. Pane and options have the main window as parent, not this object, so they are
    // deleted by hand; a QPointer that is already null makes the delete a no-op.
    m_worker->requestStop();
    m_worker->wait();
    delete m_pane.data();
    delete m_options.data();
}

QString TextSearchCommands::text(const char *key, const QString &fallback) const
{
    // With no text source, or with an empty translation, the German fallback is used.
    const QString t = m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
    return t.isEmpty() ? fallback : t;
}

bool TextSearchCommands::searching() const
{
    return m_worker->isRunning();
}

void TextSearchCommands::ScanTxtMenuItemClick()
{
    // The dialog is made once and kept, so its fields hold the last entries between searches.
    if (!m_options) {
        m_options = new TFindOptBMForm(m_s.registry, m_s.parent);
        connect(m_options, &TFindOptBMForm::placeButtonClicked, this, [this] { placeButtonClick(); });
    }
    if (m_options->ShowModal() != QDialog::Accepted)
        return;
    // An earlier search may still be running; the entries just accepted are then dropped.
    if (searching()) {
        m_s.dialogs->messageBox(m_s.parent, {},
                                text("showmsg_search_active", QStringLiteral("Es ist gerade ein Suchvorgang aktiv!")),
                                MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    TextSearchRequest request;
    request.text = m_options->FindTextEdit->text();
    request.caseSensitive = m_options->CaseSensCheckBox->isChecked();
    request.singleFile = m_options->OnlyFileCheckBox->isChecked();
    request.recurse = m_options->ChkSubDirsCheckBox->isChecked();
    request.place = m_options->FndPlcHistoryCombo->currentText().trimmed();
    m_options->rememberPlace();
    startSearch(request);
}

void TextSearchCommands::placeButtonClick()
{
    if (searching()) {
        m_s.dialogs->messageBox(m_options, {},
                                text("showmsg_search_active", QStringLiteral("Es ist gerade ein Suchvorgang aktiv!")),
                                MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    if (m_options->OnlyFileCheckBox->isChecked()) {
        ov::app::FileDialogRequest request;
        request.filter = QStringLiteral("Textdateien (.*txt, *.dat, *.ini, *.bat, *.*)|*.*");
        const auto answer = m_s.dialogs->openFiles(m_options, request);
        if (answer.accepted())
            m_options->FndPlcHistoryCombo->setCurrentText(answer.file());
    } else {
        const QString folder = m_s.dialogs->chooseFolder(
            m_options, text("select_search_folder", QStringLiteral("Suchpfad wählen:")),
            m_options->FndPlcHistoryCombo->currentText());
        m_options->FndPlcHistoryCombo->setCurrentText(folder);
    }
}

bool TextSearchCommands::startSearch(const TextSearchRequest &request)
{
    // An empty search text is refused here as well, because startSearch is public and does not go
    // through the dialog's disabled OK button.
    if (searching() || request.text.isEmpty())
        return false;
    showPane(true);
    // Results are kept only when the option exists and is set; with no option every search starts
    // on an empty list.
    if (!(m_s.appendResults && *m_s.appendResults))
        m_model->clear();
    if (!m_worker->start(request))
        return false;
    m_progress = new TFindProcessForm(request.text, request.place, m_s.parent);
    connect(m_progress, &TFindProcessForm::stopRequested, m_worker, &TextSearchWorker::requestStop);
    m_progress->setHits(m_model->hitCount());
    m_progress->show();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    return true;
}

void TextSearchCommands::showPane(bool show)
{
    if (show && !m_pane) {
        // The pane is built anew each time it is shown; its Append toggle writes straight through
        // to the shared option.
        m_pane = new TFileOutputBDForm(m_model, m_s.parent);
        m_pane->AppendAction->setChecked(false);
        connect(m_pane->AppendAction, &QAction::toggled, this, [this](bool on) {
            if (m_s.appendResults)
                *m_s.appendResults = on;
        });
        connect(m_pane, &TFileOutputBDForm::openRequested, this, &TextSearchCommands::openRow);
        // Clearing the pointer at once makes paneShown false before deleteLater runs, so the
        // switch shows unchecked.
        connect(m_pane, &TFileOutputBDForm::closed, this, [this] {
            if (m_pane)
                m_pane->deleteLater();
            m_pane = nullptr;
            m_commands->syncChecks();
        });
        if (m_s.dockPane)
            m_s.dockPane(m_pane);
        m_pane->show();
    } else if (!show && m_pane) {
        m_pane->close();
    }
    m_commands->syncChecks();
}

void TextSearchCommands::openRow(int row)
{
    // recordAt gives null for a row outside the model, and the double-click is then ignored.
    const TextSearchRecord *record = m_model->recordAt(row);
    if (!record)
        return;
    // The stored bytes, not a decoded name: a name that is not UTF-8 would not survive.
    const QString path = QFile::decodeName(record->path);
    // A missing opener counts as a failed open and shows the same warning.
    if (!m_s.openFile || !m_s.openFile(record->path))
        m_s.dialogs->messageBox(m_s.parent, {},
                                text("showmsg_open_result_failed", QStringLiteral("Die Datei kann nicht geöffnet werden: "))
                                    + path,
                                MsgIcon::Warning, MsgButtons::Ok);
}

} // namespace ov::tools

namespace ov::tools {

bool TextSearchCommands::paneShown() const
{
    return !m_pane.isNull();
}

} // namespace ov::tools
