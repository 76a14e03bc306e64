#pragma once

#include "batch/BatchRun.h"
#include "batch/LogSettings.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class QCheckBox;
class QPushButton;

namespace ov::app {
class IDialogService;
class ProgressRef;
} // namespace ov::app
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class Registry;
}

namespace ov::batch {

// What the batch windows need from the program.
struct BatchServices
{
    app::IDialogService *dialogs = nullptr;
    const i18n::ITextSource *texts = nullptr;
    platform::Registry *registry = nullptr;
    QString programFolder;
    // Shows one picture in the preview window; opens a file with the desktop's program.
    std::function<void(const QString &)> preview;
    std::function<bool(const QString &)> openFile;
};

// Ends a progress window that a cancelled run left short of its total.
void endProgress(app::ProgressRef *progress);

// A run on a worker thread. finished(index) and ended() arrive on the window's thread, as
// queued calls that carry the index only.
class RunController : public QObject
{
    Q_OBJECT
public:
    explicit RunController(QObject *parent = nullptr);
    ~RunController() override;

    void start(std::unique_ptr<BatchRun> run);
    bool active() const { return m_active; }
    void cancel();
    BatchRun *run() const { return m_run.get(); }

signals:
    void fileFinished(int index);
    void ended();

private:
    std::unique_ptr<BatchRun> m_run;
    std::thread m_thread;
    bool m_active = false;
};

// The strip along the bottom of every page: start, the log switch and the log folder button.
class TKonvControlFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TKonvControlFrame(QWidget *parent = nullptr);
    QPushButton *StartButton;
    QCheckBox *LOutPutCheckBox;
    QPushButton *LogFileButton;
};

// What every conversion page shares: its log settings, its control strip and a run with
// cancel, the overwrite question and the progress window.
class TKonvPage : public QWidget
{
    Q_OBJECT
public:
    TKonvPage(const QString &className, LogPage page, const BatchServices &services, QWidget *parent);
    ~TKonvPage() override;

    bool RunActive() const { return m_controller->active(); }
    TKonvControlFrame *ControlFrame() const { return m_frame; }
    const LogFile &Log() const { return m_log; }
    RunController *Controller() const { return m_controller; }
    // Puts the focus into the page's first field (when the page comes to the front).
    virtual void FocusFirst() {}
    // Stores the log settings (the page's close handler).
    void StoreLogSettings();

protected:
    // The tab order: the page's fields, then the control strip.
    void chainFocus(const QList<QWidget *> &fields);
    QString text(const char *key, const QString &fallback) const;
    void message(const char *key, const QString &fallback);
    void message(const QString &text);
    // The folder chooser: with the version rule the new-style chooser's fixed title is used.
    QString chooseFolder(const char *titleKey, const QString &fallback, bool versionRule);
    // Asks whether a missing folder is created; true when it exists afterwards.
    bool askCreateFolder(const QString &folder);
    // Asks once about existing targets (replace / skip / cancel); false when cancelled.
    bool settleExistingTargets(BatchRun &run);
    // Starts the run: the controls given are disabled, the start button reads "&Abbrechen".
    void startRun(std::unique_ptr<BatchRun> run, const QList<QWidget *> &disable);
    virtual void fileFinished(int index) { (void)index; }
    virtual void runEnded() {}
    void saveLog(const class ConversionLog &log, bool showFailure);

    BatchServices m_services;
    LogPage m_page;
    LogFile m_log;
    TKonvControlFrame *m_frame;

private:
    void finishRun();

    RunController *m_controller;
    std::unique_ptr<app::ProgressRef> m_progress;
    QList<QPointer<QWidget>> m_disabled;
    QString m_startCaption;
};

} // namespace ov::batch
