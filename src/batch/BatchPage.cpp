/*
 * Holds the machinery that all conversion pages share: a RunController that runs a BatchRun on one
 * std::thread and forwards its progress as queued signals, the control strip along the bottom of
 * each page, and TKonvPage, the base class that keeps the log settings, asks about folders and
 * existing targets and drives a run. A page first calls settleExistingTargets and then startRun.
 * Each fileFinished signal from the controller steps the progress window and then calls the page's
 * fileFinished hook. The ended signal leads to finishRun, which restores the controls and calls
 * runEnded.
 */
#include "batch/BatchPage.h"

#include "app/dialogs/DialogService.h"
#include "app/dialogs/ProgressForm.h"
#include "app/dialogs/SharedHelpers.h"
#include "batch/ConversionLog.h"
#include "i18n/TextSource.h"

#include <QApplication>

#include <algorithm>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>

namespace ov::batch {

using app::MsgButtons;
using app::MsgIcon;
using app::MsgResult;

void endProgress(app::ProgressRef *progress)
{
    if (!progress)
        return;
    // Steps in chunks of at most 255 until the total is reached or the progress stops running; for
    // example Position 3 of Total 600 takes steps of 255, 255 and 87.
    if (app::TProgressForm *form = progress->Form())
        while (form->Position() < form->Total() && progress->Running())
            progress->Step(std::min(255, form->Total() - form->Position()));
}

RunController::RunController(QObject *parent) : QObject(parent) {}

RunController::~RunController()
{
    // The run is told to stop before the join, so the join waits only for the work already
    // underway and not for every remaining job.
    if (m_run)
        m_run->cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void RunController::start(std::unique_ptr<BatchRun> run)
{
    // A finished thread whose queued ended call has not arrived yet is still joinable; it must be
    // joined before m_thread is reassigned, because assigning to a joinable std::thread calls
    // std::terminate.
    if (m_thread.joinable())
        m_thread.join();
    // Replacing m_run destroys the previous run, which is only done after the join above, when no
    // worker uses it any more.
    m_run = std::move(run);
    m_active = true;
    BatchRun *r = m_run.get();
    // The thread gets a raw pointer while m_run keeps ownership; the run outlives the thread
    // because both the destructor and the next start join first.
    m_thread = std::thread([this, r] {
        r->run([this](int index) {
            // The callback runs on worker threads, so the signal is emitted through a queued call
            // on this object's thread that carries only the index.
            QMetaObject::invokeMethod(this, [this, index] { emit fileFinished(index); }, Qt::QueuedConnection);
        });
        // Posted after run has returned, and run joins all its workers first, so every
        // fileFinished call of this run has already been posted; the join here waits only for the
        // thread's own return.
        QMetaObject::invokeMethod(this, [this] {
            m_active = false;
            if (m_thread.joinable())
                m_thread.join();
            emit ended();
        }, Qt::QueuedConnection);
    });
}

void RunController::cancel()
{
    if (m_run)
        m_run->cancel();
}

TKonvControlFrame::TKonvControlFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KonvControlFrame"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    StartButton = new QPushButton(QStringLiteral("Start"), this);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    LOutPutCheckBox = new QCheckBox(QStringLiteral("&Log-Datei ausgeben"), this);
    LOutPutCheckBox->setObjectName(QStringLiteral("LOutPutCheckBox"));
    LogFileButton = new QPushButton(QStringLiteral("..."), this);
    LogFileButton->setObjectName(QStringLiteral("LogFileButton"));
    LogFileButton->setToolTip(QStringLiteral("Verzeichnis der Log-Datei wählen"));
    LogFileButton->setMaximumWidth(32);
    row->addWidget(LOutPutCheckBox);
    row->addWidget(LogFileButton);
    row->addStretch();
    row->addWidget(StartButton);
}

TKonvPage::TKonvPage(const QString &className, LogPage page, const BatchServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_page(page), m_frame(new TKonvControlFrame(this)),
      m_controller(new RunController(this))
{
    setObjectName(className);
    // Without a registry the page keeps the default LogFile values.
    if (m_services.registry)
        m_log = ReadLogSettings(*m_services.registry, page, m_services.programFolder);
    m_frame->LOutPutCheckBox->setChecked(m_log.logFile);
    // Toggling changes only m_log; the registry is written in StoreLogSettings, which the
    // destructor calls.
    connect(m_frame->LOutPutCheckBox, &QCheckBox::toggled, this, [this](bool on) { m_log.logFile = on; });
    connect(m_frame->LogFileButton, &QPushButton::clicked, this, [this] {
        m_log.logFilePath = chosenLogFolder(m_log.logFilePath,
                                            chooseFolder("select_logpath", QStringLiteral("Log-Verzeichnis wählen"), true));
    });
    // The progress window advances by one per file before the page's own hook runs.
    connect(m_controller, &RunController::fileFinished, this, [this](int index) {
        if (m_progress)
            m_progress->Step(1);
        fileFinished(index);
    });
    connect(m_controller, &RunController::ended, this, [this] { finishRun(); });
}

TKonvPage::~TKonvPage()
{
    StoreLogSettings();
}

void TKonvPage::chainFocus(const QList<QWidget *> &fields)
{
    // The chain is the page's fields, then the check box, the log button and the start button;
    // consecutive pairs are linked, so two fields give five widgets and four links.
    QList<QWidget *> chain = fields;
    chain << m_frame->LOutPutCheckBox << m_frame->LogFileButton << m_frame->StartButton;
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TKonvPage::StoreLogSettings()
{
    if (m_services.registry)
        WriteLogSettings(*m_services.registry, m_page, m_log);
}

QString TKonvPage::text(const char *key, const QString &fallback) const
{
    const QString t = m_services.texts ? m_services.texts->GetText(QLatin1String(key)) : QString();
    // The fallback is used both when there is no text source and when the lookup returns an empty
    // string.
    return t.isEmpty() ? fallback : t;
}

void TKonvPage::message(const char *key, const QString &fallback)
{
    message(text(key, fallback));
}

void TKonvPage::message(const QString &text)
{
    if (m_services.dialogs)
        m_services.dialogs->messageBox(this, {}, text, MsgIcon::Information, MsgButtons::Ok);
}

QString TKonvPage::chooseFolder(const char *titleKey, const QString &fallback, bool versionRule)
{
    if (!m_services.dialogs)
        return {};
    const QString os = app::OsName();
    // The new-style title is used only with the version rule and when OsName is neither "Windows
    // XP" nor "Unbekannt"; in that case titleKey and fallback are ignored.
    const bool newStyle = versionRule && os != QLatin1String("Windows XP") && os != QLatin1String("Unbekannt");
    const QString caption = newStyle ? text("select_dir_new_style", QStringLiteral("Verzeichnis wählen..."))
                                     : text(titleKey, fallback);
    return QDir::fromNativeSeparators(app::ChooseFolder(*m_services.dialogs, this, caption));
}

bool TKonvPage::askCreateFolder(const QString &folder)
{
    // An existing folder is accepted without asking; with no dialog service a missing folder
    // counts as a "No".
    if (QFileInfo(folder).isDir())
        return true;
    if (!m_services.dialogs
        || m_services.dialogs->messageBox(this, {},
                                          text("err_msg_no_dest_dir_new_create",
                                               QStringLiteral("Das Zielverzeichnis existiert nicht. Soll es erstellt werden?")),
                                          MsgIcon::Confirmation, MsgButtons::YesNo)
               != MsgResult::Yes)
        return false;
    // mkpath also creates missing parent folders; the result is whether the creation succeeded.
    return QDir().mkpath(folder);
}

bool TKonvPage::settleExistingTargets(BatchRun &run)
{
    // Each existing destination and each existing copy counts separately, so one job can add two
    // to the number shown.
    const int existing = run.existingTargets();
    if (existing == 0)
        return true;
    const QString question = text("msgdlg_batch_replace_existing",
                                  QStringLiteral("%1 Zieldatei(en) gibt es schon. Ersetzen?\n(Nein: diese Dateien "
                                                 "überspringen)"))
                                 .arg(existing);
    // Without a dialog service the answer is Cancel; Cancel and any answer other than Yes or No
    // return false, and the run is not started.
    switch (m_services.dialogs ? m_services.dialogs->messageBox(this, {}, question, MsgIcon::Confirmation,
                                                                MsgButtons::YesNoCancel)
                               : MsgResult::Cancel) {
    case MsgResult::Yes:
        run.setExistingTargets(ExistingTargets::Replace);
        return true;
    case MsgResult::No:
        run.setExistingTargets(ExistingTargets::Skip);
        return true;
    default:
        return false;
    }
}

void TKonvPage::startRun(std::unique_ptr<BatchRun> run, const QList<QWidget *> &disable)
{
    // Only widgets that were enabled are disabled and remembered, so finishRun does not enable a
    // widget that was already disabled before the run.
    m_disabled.clear();
    for (QWidget *w : disable) {
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            m_disabled << w;
        }
    }
    m_frame->LOutPutCheckBox->setEnabled(false);
    m_frame->LogFileButton->setEnabled(false);
    m_startCaption = m_frame->StartButton->text();
    m_frame->StartButton->setText(text("caption_batch_cancel", QStringLiteral("&Abbrechen")));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The total is the number of all jobs, refused ones included, because each job reports
    // fileFinished; the run is moved only after this, since jobs() is read from it here.
    m_progress = std::make_unique<app::ProgressRef>(app::ProgressRef::Start(window(), int(run->jobs().size())));
    m_controller->start(std::move(run));
}

void TKonvPage::finishRun()
{
    QApplication::restoreOverrideCursor();
    // A cancelled run has stepped fewer times than the total, so the bar is filled before the
    // window is dropped.
    endProgress(m_progress.get());
    m_progress.reset();
    // A QPointer becomes null if its widget was destroyed during the run, so such widgets are
    // skipped.
    for (const QPointer<QWidget> &w : m_disabled)
        if (w)
            w->setEnabled(true);
    m_disabled.clear();
    m_frame->LOutPutCheckBox->setEnabled(true);
    m_frame->LogFileButton->setEnabled(true);
    m_frame->StartButton->setText(m_startCaption);
    // The page's hook runs only after every control is usable again.
    runEnded();
}

void TKonvPage::saveLog(const ConversionLog &log, bool showFailure)
{
    if (!m_log.logFile)
        return;
    QString error;
    if (!log.save(m_log.logFilePath, logNames(m_page).fileName, &error))
        message(showFailure ? QStringLiteral("Log-Datei konnte nicht erzeugt werden!") + QStringLiteral("\n") + error : error);
}

} // namespace ov::batch
