/*
 * Provides the four batch conversion pages on top of TKonvPage: one file, a whole folder, a
 * hand-picked selection, and thumbnails. Each constructor creates named widgets, lays them out
 * together with the inherited m_frame, and wires its buttons. On start, a page checks its inputs,
 * builds a BatchRun of BatchJob entries, lets settleExistingTargets decide about files that
 * already exist, and passes the run to startRun along with its input widgets. The same Start
 * button calls Controller()->cancel() while a run is active. runEnded writes a ConversionLog
 * through saveLog from the run's outcomes, which are read by the same position as the jobs.
 */
#include "batch/KonvertPages.h"

#include "app/dialogs/DialogService.h"
#include "batch/ConversionLog.h"
#include "batch/FolderChecks.h"
#include "batch/PageRuns.h"
#include "batch/TargetTypes.h"
#include "document/HistoryCombo.h"
#include "formats/Conversion.h"
#include "platform/Registry.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ov::batch {

namespace {

// Registry key handed to every history combo made by historyCombo.
const char kRegistryPath[] = "Software\\Velantic\\Orvisto\\5.0";

// Open-dialog filters written as "label|patterns" pairs joined by "|". The last pair is always the
// all-readable entry.
const QString kSingleFilter = QStringLiteral(
    "Windows Bitmap (*.bmp)|*.bmp|JPEG-Grafik (*.jpg, *.jpeg)|*.jpg;*.jpeg|GIF-Grafik (*.gif)|*.gif|Windows Metafile "
    "(*.wmf)|*.wmf|Enhanced Windows Metafile (*.emf)|*.emf|Windows Icon (*.ico)|*.ico|Orvisto Bitmap (*.ovg)|*.ovg|"
    "Portable Network Graphics (*.png)|*.png|Alle lesbaren Dateien (*.bmp, *.jpg, *.jpeg, *.gif, *.wmf, *.emf, "
    "*.ico, *.ovg, *.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.wmf;*.emf;*.ico;*.ovg;*.png");
// The selection filter is the single-file list without GIF.
const QString kMultiFilter = QStringLiteral(
    "Windows Bitmap (*.bmp)|*.bmp|JPEG-Grafik (*.jpg, *.jpeg)|*.jpg;*.jpeg|Windows Metafile (*.wmf)|*.wmf|Enhanced "
    "Windows Metafile (*.emf)|*.emf|Windows Icon (*.ico)|*.ico|Orvisto Bitmap (*.ovg)|*.ovg|Portable Network "
    "Graphics (*.png)|*.png|Alle lesbaren Dateien (*.bmp, *.jpg, *.jpeg, *.wmf, *.emf, *.ico, *.ovg, *.png)|*.bmp;"
    "*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.ovg;*.png");
// The thumbnail page accepts only JPEG and bitmap sources.
const QString kThumbFilter = QStringLiteral(
    "JPEG-Grafikdatei (*.jpg)|*.jpg|Windows-Bitmap (*.bmp)|*.bmp|Alle lesbaren Dateien (*.jpg, *.bmp)|*.jpg;*.bmp");

// With no registry in the services, this returns one function-static Registry built from an empty
// string. Every page without a registry therefore shares that one object.
platform::Registry &registryOf(const BatchServices &s)
{
    static platform::Registry memoryOnly{QString()};
    return s.registry ? *s.registry : memoryOnly;
}

// Sets the object name and returns the same pointer with its own type, so creation, naming and
// assignment fit in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The buddy makes the label's "&" mnemonic move focus to that widget.
QLabel *label(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setBuddy(buddy);
    return l;
}

// The section name keeps each combo's history apart in the registry. The text starts empty instead
// of showing a stored entry.
document::THistoryCombo *historyCombo(const BatchServices &s, QWidget *parent, const char *name, const char *section)
{
    auto *combo = named(new document::THistoryCombo(registryOf(s), parent), name);
    combo->setRegistryPath(QLatin1String(kRegistryPath));
    combo->setIniSection(QLatin1String(section));
    combo->setCurrentText(QString());
    return combo;
}

QPushButton *folderButton(QWidget *parent, const char *name)
{
    auto *b = named(new QPushButton(QStringLiteral("..."), parent), name);
    b->setToolTip(QStringLiteral("Verzeichnis wählen"));
    b->setMaximumWidth(32);
    return b;
}

// Returns an empty list when no dialog service is set, and callers treat that the same as a
// cancelled dialog.
QStringList openPictures(app::IDialogService *dialogs, QWidget *parent, const QString &title, const QString &filter,
                         bool multiple, const QString &confirm)
{
    if (!dialogs)
        return {};
    app::FileDialogRequest r;
    r.title = title;
    r.filter = filter;
    // n pairs have 2n−1 bars, so (2n−1)/2+1 gives n, the last pair. For kThumbFilter that is 5
    // bars, 5/2+1 = 3, the all-readable entry.
    r.filterIndex = int(filter.count(QLatin1Char('|')) / 2 + 1);
    r.multiple = multiple;
    r.acceptLabel = confirm;
    return dialogs->openFiles(parent, r).files;
}

// Keeps at least one character, so "/" stays "/" while "D:/out//" becomes "D:/out".
QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

// ---- single file ---------------------------------------------------------------------------

TFileKonvertForm::TFileKonvertForm(const BatchServices &services, QWidget *parent)
    : TKonvPage(QStringLiteral("TFileKonvertForm"), LogPage::SingleFile, services, parent)
{
    // Needed so that dragEnterEvent and dropEvent below are delivered.
    setAcceptDrops(true);
    SourcePathEdit = named(new QLineEdit(this), "SourcePathEdit");
    DestPathEdit = named(new QLineEdit(this), "DestPathEdit");
    FTypComboBox = named(new QComboBox(this), "FTypComboBox");
    SPrevButton = named(new QPushButton(QStringLiteral("&Vorschau..."), this), "SPrevButton");
    ResViewButton = named(new QPushButton(QStringLiteral("&Ergebnis..."), this), "ResViewButton");
    // Turned on only in runEnded, once the result file exists.
    ResViewButton->setEnabled(false);
    SourcePathBitBtn = folderButton(this, "SourcePathBitBtn");
    SourcePathBitBtn->setToolTip(QStringLiteral("Quell-Grafik auswählen"));
    DestPathBitBtn = folderButton(this, "DestPathBitBtn");

    auto *grid = new QGridLayout;
    grid->addWidget(label(this, "SourceLabel", QStringLiteral("&Quell-Datei:"), SourcePathEdit), 0, 0);
    grid->addWidget(SourcePathEdit, 0, 1);
    grid->addWidget(SourcePathBitBtn, 0, 2);
    grid->addWidget(SPrevButton, 0, 3);
    grid->addWidget(label(this, "DestLabel", QStringLiteral("&Zielverzeichnis:"), DestPathEdit), 1, 0);
    grid->addWidget(DestPathEdit, 1, 1);
    grid->addWidget(DestPathBitBtn, 1, 2);
    grid->addWidget(ResViewButton, 1, 3);
    grid->addWidget(label(this, "FTypLabel", QStringLiteral("Ausgabe-&Typ:"), FTypComboBox), 2, 0);
    grid->addWidget(FTypComboBox, 2, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addStretch();
    outer->addWidget(m_frame);

    // Tab order follows this list.
    chainFocus({SourcePathEdit, SourcePathBitBtn, SPrevButton, DestPathEdit, DestPathBitBtn, ResViewButton, FTypComboBox});

    // A new source invalidates the old destination and target types, so both are reset here.
    connect(SourcePathBitBtn, &QPushButton::clicked, this, [this] {
        const QStringList files = openPictures(m_services.dialogs, this,
                                               text("opendlg_source_graphic", QStringLiteral("Quell-Grafik auswählen")),
                                               kSingleFilter, false, text("opendlg_choice_btn", QString()));
        if (!files.isEmpty()) {
            SourcePathEdit->setText(files.first());
            DestPathEdit->clear();
            FillTargetTypes();
        }
    });
    // The trailing "/" matters: StartButtonClick builds m_resultPath by appending the file name
    // directly to this text.
    connect(DestPathBitBtn, &QPushButton::clicked, this, [this] {
        const QString folder = chooseFolder("select_dir_dlg_destdir", QStringLiteral("Zielverzeichnis wählen"), true);
        if (!folder.isEmpty())
            DestPathEdit->setText(folder + QLatin1Char('/'));
    });
    // Picking a type cuts the field back to its folder part, which drops a result file name that
    // runEnded left there.
    connect(FTypComboBox, &QComboBox::activated, this, [this] { DestPathEdit->setText(folderPart(DestPathEdit->text())); });
    // Both buttons share one handler, and b tells them apart: the preview button shows the source
    // and the result button shows the destination field.
    for (QPushButton *b : {SPrevButton, ResViewButton}) {
        connect(b, &QPushButton::clicked, this, [this, b] {
            const QString file = b == SPrevButton ? SourcePathEdit->text() : DestPathEdit->text();
            if (QFileInfo(file).isFile() && m_services.preview)
                m_services.preview(file);
            else
                message("showmsg_please_corfile", QStringLiteral("Bitte geben Sie eine gültige Datei an."));
        });
    }
    // The Start button toggles: it cancels an active run, otherwise it starts one.
    connect(m_frame->StartButton, &QPushButton::clicked, this, [this] {
        if (RunActive())
            Controller()->cancel();
        else
            StartButtonClick();
    });
}

// Lets a caller preset the source from outside; the type list is rebuilt to match it.
void TFileKonvertForm::SetSource(const QString &file)
{
    SourcePathEdit->setText(file);
    FillTargetTypes();
}

void TFileKonvertForm::FillTargetTypes()
{
    FTypComboBox->clear();
    FTypComboBox->addItems(singleFileTargets(SourcePathEdit->text()));
    // Selects the first type, or none when the source gives no targets. StartButtonClick rejects
    // the second case.
    FTypComboBox->setCurrentIndex(FTypComboBox->count() > 0 ? 0 : -1);
}

void TFileKonvertForm::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts any drag that carries URLs, and dropEvent does the filtering.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFileKonvertForm::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is used, and it must be a local file URL.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString name = urls.first().toLocalFile().left(4096);
    // A dropped folder or missing path leaves the source text unchanged, but the destination is
    // still set to its folder part.
    if (QFileInfo(name).isFile())
        SourcePathEdit->setText(name);
    DestPathEdit->setText(folderPart(name));
    FillTargetTypes();
    event->acceptProposedAction();
}

// Checks run in this order: source file, destination folder, target type. The first failure shows
// a message and moves focus to the field involved.
void TFileKonvertForm::StartButtonClick()
{
    const QString source = SourcePathEdit->text();
    if (!QFileInfo(source).isFile()) {
        message("showmsg_please_corfile", QStringLiteral("Bitte geben Sie eine gültige Datei an."));
        SourcePathEdit->setFocus();
        return;
    }
    const QString folder = withoutTrailingSlash(DestPathEdit->text());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        message("showmsg_please_cordir", QStringLiteral("Bitte geben Sie ein gültiges Verzeichnis an."));
        DestPathEdit->setFocus();
        return;
    }
    if (FTypComboBox->currentIndex() < 0) {
        message("showmsg_please_desttype", QStringLiteral("Bitte wählen Sie einen Ausgabe-Typ."));
        return;
    }
    BatchJob job;
    job.source = source;
    // sourceExt keeps its original case and is lowered only when passed to conversionDestination.
    // destExt comes from the combo text in lower case, so "JPG" gives ".jpg".
    job.sourceExt = QLatin1Char('.') + QFileInfo(source).suffix();
    job.destExt = QLatin1Char('.') + FTypComboBox->currentText().toLower();
    job.destination = formats::conversionDestination(source, folder, job.sourceExt.toLower(), job.destExt);
    // Built from the raw field text, which relies on a trailing "/". For example, "D:/out/" + base
    // name + ".jpg".
    m_resultPath = DestPathEdit->text() + baseName(QFileInfo(source).fileName()) + job.destExt;
    auto run = std::make_unique<BatchRun>(std::vector<BatchJob>{job});
    // A false result aborts the click before any run starts.
    if (!settleExistingTargets(*run))
        return;
    startRun(std::move(run),
             {SourcePathEdit, DestPathEdit, FTypComboBox, SPrevButton, SourcePathBitBtn, DestPathBitBtn, ResViewButton});
}

void TFileKonvertForm::runEnded()
{
    const BatchRun *run = Controller()->run();
    // Success means a run exists, it has an outcome, and the first outcome is ok. A missing run
    // counts as failure.
    const bool ok = run && !run->outcomes().empty() && run->outcomes().front().ok();
    const QString source = SourcePathEdit->text();
    const QString ext = QLatin1Char('.') + QFileInfo(source).suffix();
    const QString type = FTypComboBox->currentText();
    ConversionLog log(singleFileHeader(ok), singleFileAction(ok, ext, type));
    log.addFileLine(singleFileLine(QFileInfo(source).fileName(), QFileInfo(m_resultPath).fileName(), ok));
    log.end();
    saveLog(log, false);
    // A failed job's error text is shown only when it is not empty.
    if (!ok && run && !run->outcomes().empty() && !run->outcomes().front().error.isEmpty())
        message(run->outcomes().front().error);
    // The result button depends on the file actually existing, not on ok. DestPathEdit then shows
    // that path so the button previews it.
    ResViewButton->setEnabled(QFileInfo(m_resultPath).isFile());
    DestPathEdit->setText(m_resultPath);
}

// ---- folder --------------------------------------------------------------------------------

TDirKonvertForm::TDirKonvertForm(const BatchServices &services, QWidget *parent)
    : TKonvPage(QStringLiteral("TDirKonvertForm"), LogPage::Folder, services, parent)
{
    // Separate sections give the source and target combos their own histories.
    VonHistoryCombo = historyCombo(services, this, "VonHistoryCombo", "DKv");
    NachHistoryCombo = historyCombo(services, this, "NachHistoryCombo", "DKn");
    TypVonComboBox = named(new QComboBox(this), "TypVonComboBox");
    for (const QString &t : pageTypes())
        TypVonComboBox->addItem(t.toUpper());
    // No source type is selected at first, so the target list stays empty until the user picks
    // one.
    TypVonComboBox->setCurrentIndex(-1);
    TypNachComboBox = named(new QComboBox(this), "TypNachComboBox");
    VonBitBtn = folderButton(this, "VonBitBtn");
    NachBitBtn = folderButton(this, "NachBitBtn");
    LogListBox = named(new QListWidget(this), "LogListBox");

    auto *grid = new QGridLayout;
    grid->addWidget(label(this, "VonLabel", QStringLiteral("&Quellverzeichnis:"), VonHistoryCombo), 0, 0);
    grid->addWidget(VonHistoryCombo, 0, 1);
    grid->addWidget(VonBitBtn, 0, 2);
    grid->addWidget(label(this, "TypVonLabel", QStringLiteral("Quell-T&yp:"), TypVonComboBox), 0, 3);
    grid->addWidget(TypVonComboBox, 0, 4);
    grid->addWidget(label(this, "NachLabel", QStringLiteral("&Zielverzeichnis:"), NachHistoryCombo), 1, 0);
    grid->addWidget(NachHistoryCombo, 1, 1);
    grid->addWidget(NachBitBtn, 1, 2);
    grid->addWidget(label(this, "TypNachLabel", QStringLiteral("Ziel-&Typ:"), TypNachComboBox), 1, 3);
    grid->addWidget(TypNachComboBox, 1, 4);
    grid->setColumnStretch(1, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(LogListBox, 1);
    outer->addWidget(m_frame);

    chainFocus({VonHistoryCombo, VonBitBtn, TypVonComboBox, NachHistoryCombo, NachBitBtn, TypNachComboBox, LogListBox});

    // Every change of source type rebuilds the target types and selects the first, or none.
    connect(TypVonComboBox, &QComboBox::currentIndexChanged, this, [this] {
        TypNachComboBox->clear();
        TypNachComboBox->addItems(folderTargets(TypVonComboBox->currentText()));
        TypNachComboBox->setCurrentIndex(TypNachComboBox->count() > 0 ? 0 : -1);
    });
    connect(VonBitBtn, &QPushButton::clicked, this, [this] {
        VonHistoryCombo->setCurrentText(chooseFolder("select_dir_dlg_source", QStringLiteral("Quellverzeichnis wählen"), false));
    });
    connect(NachBitBtn, &QPushButton::clicked, this, [this] {
        NachHistoryCombo->setCurrentText(chooseFolder("select_dir_dlg_dest", QStringLiteral("Zielverzeichnis wählen"), true));
    });
    connect(m_frame->StartButton, &QPushButton::clicked, this, [this] {
        if (RunActive())
            Controller()->cancel();
        else
            StartButtonClick();
    });
}

void TDirKonvertForm::StartButtonClick()
{
    // The previous run's lines are cleared before the inputs are checked.
    LogListBox->clear();
    FolderInputs in{VonHistoryCombo->currentText(), NachHistoryCombo->currentText(), TypVonComboBox->currentText(),
                    TypNachComboBox->currentText()};
    FolderProblem problem = firstFolderProblem(CheckFolderInputs(in));
    // When the first problem's flag is 8, the user is offered creation of the target folder. A
    // refusal ends the click, and after an acceptance the inputs must pass every check again.
    if (problem.flag == 8) {
        if (!askCreateFolder(in.targetFolder))
            return;
        problem = firstFolderProblem(CheckFolderInputs(in));
    }
    if (problem.flag != 0) {
        // The message key doubles as the fallback text.
        message(problem.messageKey, QString::fromLatin1(problem.messageKey));
        switch (problem.focus) {
        case FolderField::SourceFolder: VonHistoryCombo->setFocus(); break;
        case FolderField::TargetFolder: NachHistoryCombo->setFocus(); break;
        case FolderField::SourceType: TypVonComboBox->setFocus(); break;
        case FolderField::TargetType: TypNachComboBox->setFocus(); break;
        case FolderField::None: break;
        }
        return;
    }
    // Both folders enter their histories only after the inputs have passed the checks.
    VonHistoryCombo->addCurrentText();
    NachHistoryCombo->addCurrentText();
    m_found = folderMatches(in.sourceFolder, in.sourceType);
    // A folder with no matching files starts no run.
    if (m_found.isEmpty()) {
        message("showmsg_please_corfile", QStringLiteral("Bitte geben Sie eine gültige Datei an."));
        return;
    }
    m_sourceType = in.sourceType;
    m_targetType = in.targetType;
    // Resets the count of lines already shown, which fileFinished advances.
    m_shown = 0;
    auto run = std::make_unique<BatchRun>(folderJobs(in.sourceFolder, m_found, in.targetFolder, in.sourceType, in.targetType));
    if (!settleExistingTargets(*run))
        return;
    startRun(std::move(run), {VonHistoryCombo, NachHistoryCombo, TypVonComboBox, TypNachComboBox, VonBitBtn, NachBitBtn});
}

void TDirKonvertForm::fileFinished(int)
{
    // The list shows the lines in search order: each as soon as all before it are done.
    const BatchRun *run = Controller()->run();
    const QString dst = QLatin1Char('.') + m_targetType.toUpper();
    while (m_shown < m_found.size() && run->outcomes()[std::size_t(m_shown)].state != JobOutcome::State::NotRun) {
        // Numbers in the list start at one, as m_shown + 1.
        LogListBox->addItem(logSafe(folderFileLine(m_shown + 1, m_found[m_shown], dst, run->outcomes()[std::size_t(m_shown)].ok())));
        ++m_shown;
    }
    LogListBox->scrollToBottom();
}

void TDirKonvertForm::runEnded()
{
    // Flushes any lines still waiting before the closing "END".
    fileFinished(-1);
    LogListBox->addItem(QStringLiteral("END"));
    LogListBox->scrollToBottom();
    saveLog(folderLog(m_sourceType, m_targetType, m_found, Controller()->run()->outcomes()), true);
}

// ---- selection -----------------------------------------------------------------------------

TMultiKonvertForm::TMultiKonvertForm(const BatchServices &services, QWidget *parent)
    : TKonvPage(QStringLiteral("TMultiKonvertForm"), LogPage::Selection, services, parent)
{
    SourceListBox = named(new QListWidget(this), "SourceListBox");
    ListEmptyButton = named(new QPushButton(QStringLiteral("Liste &leeren"), this), "ListEmptyButton");
    ListEmptyButton->setEnabled(false);
    OpenBitBtn = named(new QPushButton(QStringLiteral("&Auswählen..."), this), "OpenBitBtn");
    PathHistoryCombo = historyCombo(services, this, "PathHistoryCombo", "MKn");
    TypComboBox = named(new QComboBox(this), "TypComboBox");
    PathBitBtn = folderButton(this, "PathBitBtn");
    // Start stays disabled until AddFiles receives files.
    m_frame->StartButton->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OpenBitBtn);
    buttons->addWidget(ListEmptyButton);
    buttons->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(label(this, "PathLabel", QStringLiteral("&Zielverzeichnis:"), PathHistoryCombo), 0, 0);
    grid->addWidget(PathHistoryCombo, 0, 1);
    grid->addWidget(PathBitBtn, 0, 2);
    grid->addWidget(label(this, "TypLabel", QStringLiteral("Ziel-&Typ:"), TypComboBox), 1, 0);
    grid->addWidget(TypComboBox, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(SourceListBox, 1);
    outer->addLayout(buttons);
    outer->addLayout(grid);
    outer->addWidget(m_frame);

    chainFocus({SourceListBox, OpenBitBtn, ListEmptyButton, PathHistoryCombo, PathBitBtn, TypComboBox});

    connect(OpenBitBtn, &QPushButton::clicked, this, [this] {
        AddFiles(openPictures(m_services.dialogs, this, text("opendlg_source_graphics", QStringLiteral("Quell-Grafiken auswählen")),
                              kMultiFilter, true, text("opendlg_choice_btn", QString())));
    });
    // Clearing the list also clears the target types, because they were derived from the listed
    // files.
    connect(ListEmptyButton, &QPushButton::clicked, this, [this] {
        SourceListBox->clear();
        TypComboBox->clear();
        ListEmptyButton->setEnabled(false);
        m_frame->StartButton->setEnabled(false);
    });
    connect(SourceListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (QFileInfo(item->text()).isFile() && m_services.preview)
            m_services.preview(item->text());
        else
            message("showmsg_mistake_graphic", QStringLiteral("Die Grafik kann nicht angezeigt werden."));
    });
    connect(PathBitBtn, &QPushButton::clicked, this, [this] {
        PathHistoryCombo->setCurrentText(chooseFolder("select_dir_dlg_dest", QStringLiteral("Zielverzeichnis wählen"), true));
    });
    connect(m_frame->StartButton, &QPushButton::clicked, this, [this] {
        if (RunActive())
            Controller()->cancel();
        else
            StartButtonClick();
    });
}

// New files go in front of the current entries, and duplicates are kept. Adding [a, b] to [c]
// gives [a, b, c].
void TMultiKonvertForm::AddFiles(const QStringList &files)
{
    QStringList all = files;
    for (int i = 0; i < SourceListBox->count(); ++i)
        all << SourceListBox->item(i)->text();
    // An empty result, such as a cancelled dialog, leaves the list and buttons as they were. The
    // type list below is still rebuilt from all entries.
    if (!files.isEmpty()) {
        SourceListBox->clear();
        SourceListBox->addItems(all);
        ListEmptyButton->setEnabled(true);
        m_frame->StartButton->setEnabled(true);
    }
    TypComboBox->clear();
    TypComboBox->addItems(selectionTargets(all));
}

void TMultiKonvertForm::StartButtonClick()
{
    const QString folder = PathHistoryCombo->currentText();
    if (folder.isEmpty()) {
        message("showmsg_please_cordir", QStringLiteral("Bitte geben Sie ein gültiges Verzeichnis an."));
        PathHistoryCombo->setFocus();
        return;
    }
    // A false result from askCreateFolder ends the click. The folder is checked before the type.
    if (!askCreateFolder(folder))
        return;
    if (TypComboBox->currentIndex() < 0) {
        message("showmsg_please_corouttype", QStringLiteral("Bitte wählen Sie einen Ausgabe-Typ."));
        TypComboBox->setFocus();
        return;
    }
    PathHistoryCombo->addCurrentText();
    m_type = TypComboBox->currentText().toLower();
    // m_entries holds the list in order, so runEnded can read outcomes by the same position.
    m_entries.clear();
    std::vector<BatchJob> jobs;
    for (int i = 0; i < SourceListBox->count(); ++i) {
        const QString entry = SourceListBox->item(i)->text();
        m_entries << entry;
        BatchJob job;
        job.source = entry;
        job.sourceExt = QLatin1Char('.') + QFileInfo(entry).suffix();
        job.destExt = QLatin1Char('.') + m_type;
        job.destination = formats::conversionDestination(entry, folder, job.sourceExt.toLower(), job.destExt);
        jobs.push_back(job);
    }
    auto run = std::make_unique<BatchRun>(std::move(jobs));
    if (!settleExistingTargets(*run))
        return;
    startRun(std::move(run), {SourceListBox, ListEmptyButton, OpenBitBtn, PathHistoryCombo, TypComboBox, PathBitBtn});
}

void TMultiKonvertForm::runEnded()
{
    const auto &outcomes = Controller()->run()->outcomes();
    ConversionLog log(selectionHeader(), selectionAction(m_type));
    // Entries whose outcome stayed NotRun, such as those left after a cancel, are left out of the
    // log.
    for (int i = 0; i < m_entries.size(); ++i)
        if (outcomes[std::size_t(i)].state != JobOutcome::State::NotRun)
            log.addFileLine(selectionFileLine(i, QFileInfo(m_entries[i]).fileName(), m_type, outcomes[std::size_t(i)].ok()));
    log.end();
    saveLog(log, false);
}

// ---- thumbnails ----------------------------------------------------------------------------

TThumbBMForm::TThumbBMForm(const BatchServices &services, QWidget *parent)
    : TKonvPage(QStringLiteral("TThumbBMForm"), LogPage::Thumbnails, services, parent)
{
    SourceListBox = named(new QListWidget(this), "SourceListBox");
    ClearListButton = named(new QPushButton(QStringLiteral("Liste &leeren"), this), "ClearListButton");
    PrevSource1Button = named(new QPushButton(QStringLiteral("&Original"), this), "PrevSource1Button");
    PrevDestButton = named(new QPushButton(QStringLiteral("&Thumbnail"), this), "PrevDestButton");
    OpenBitBtn = named(new QPushButton(QStringLiteral("&Auswählen..."), this), "OpenBitBtn");
    for (QPushButton *b : {ClearListButton, PrevSource1Button, PrevDestButton})
        b->setEnabled(false);
    m_frame->StartButton->setEnabled(false);
    WidthEdit = named(new QSpinBox(this), "WidthEdit");
    // Both sizes are kept between 1 and 1000 and start at 120 by 150.
    WidthEdit->setRange(1, 1000);
    WidthEdit->setValue(120);
    HeightEdit = named(new QSpinBox(this), "HeightEdit");
    HeightEdit->setRange(1, 1000);
    HeightEdit->setValue(150);
    FillColrShape = named(new QFrame(this), "FillColrShape");
    FillColrShape->setFixedSize(40, 20);
    FillColrShape->setFrameShape(QFrame::Box);
    ColrButton = named(new QPushButton(QStringLiteral("..."), this), "ColrButton");
    ColrButton->setToolTip(QStringLiteral("Füllfarbe wählen"));
    ColrButton->setMaximumWidth(32);
    PrfxEdit = named(new QLineEdit(this), "PrfxEdit");
    PathHistoryCombo = historyCombo(services, this, "PathHistoryCombo", "ThumbOutput");
    PathBitBtn = folderButton(this, "PathBitBtn");
    // The fill starts as white, and the swatch is set up before the first run.
    SetFillColour(0xffffffff);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {OpenBitBtn, ClearListButton, PrevSource1Button, PrevDestButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(label(this, "WidthLabel", QStringLiteral("&Breite:"), WidthEdit), 0, 0);
    grid->addWidget(WidthEdit, 0, 1);
    grid->addWidget(label(this, "HeightLabel", QStringLiteral("&Höhe:"), HeightEdit), 0, 2);
    grid->addWidget(HeightEdit, 0, 3);
    grid->addWidget(label(this, "FillLabel", QStringLiteral("&Füllfarbe:"), ColrButton), 0, 4);
    grid->addWidget(FillColrShape, 0, 5);
    grid->addWidget(ColrButton, 0, 6);
    grid->addWidget(label(this, "PrfxLabel", QStringLiteral("&Präfix:"), PrfxEdit), 1, 0);
    grid->addWidget(PrfxEdit, 1, 1, 1, 2);
    grid->addWidget(label(this, "ThumbPathLabel", QStringLiteral("A&usgabeverzeichnis:"), PathHistoryCombo), 2, 0);
    grid->addWidget(PathHistoryCombo, 2, 1, 1, 5);
    grid->addWidget(PathBitBtn, 2, 6);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(SourceListBox, 1);
    outer->addLayout(buttons);
    outer->addLayout(grid);
    outer->addWidget(m_frame);

    chainFocus({SourceListBox, OpenBitBtn, ClearListButton, PrevSource1Button, PrevDestButton, WidthEdit, HeightEdit,
                ColrButton, PrfxEdit, PathHistoryCombo, PathBitBtn});

    connect(OpenBitBtn, &QPushButton::clicked, this, [this] {
        AddFiles(openPictures(m_services.dialogs, this, text("opendlg_source_graphics", QStringLiteral("Quell-Grafiken auswählen")),
                              kThumbFilter, true, text("opendlg_choice_btn", QString())));
    });
    connect(ClearListButton, &QPushButton::clicked, this, [this] {
        SourceListBox->clear();
        for (QPushButton *b : {ClearListButton, PrevSource1Button, m_frame->StartButton})
            b->setEnabled(false);
    });
    connect(ColrButton, &QPushButton::clicked, this, [this] {
        // The dialog opens on the current fill colour, and a cancelled dialog leaves the fill
        // unchanged.
        const QColor c = QColorDialog::getColor(QColor::fromRgb(m_fill), this);
        if (c.isValid())
            SetFillColour(c.rgb());
    });
    connect(PathBitBtn, &QPushButton::clicked, this, [this] {
        PathHistoryCombo->setCurrentText(chooseFolder("select_output_thumbs", QStringLiteral("Ausgabeverzeichnis wählen"), true));
    });
    connect(PrevSource1Button, &QPushButton::clicked, this, [this] { preview(false); });
    connect(SourceListBox, &QListWidget::itemDoubleClicked, this, [this] { preview(false); });
    connect(PrevDestButton, &QPushButton::clicked, this, [this] { preview(true); });
    connect(m_frame->StartButton, &QPushButton::clicked, this, [this] {
        if (RunActive())
            Controller()->cancel();
        else
            CreateTnButtonClick();
    });
}

// An empty selection returns at once. Otherwise new files go in front of the existing ones, and
// the list, preview and start buttons are enabled.
void TThumbBMForm::AddFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    QStringList all = files;
    for (int i = 0; i < SourceListBox->count(); ++i)
        all << SourceListBox->item(i)->text();
    SourceListBox->clear();
    SourceListBox->addItems(all);
    for (QPushButton *b : {ClearListButton, PrevSource1Button, m_frame->StartButton})
        b->setEnabled(true);
}

void TThumbBMForm::SetFillColour(QRgb colour)
{
    // Alpha is forced to 0xff, so the fill is always opaque. QColor::name then gives "#rrggbb" for
    // the swatch.
    m_fill = colour | 0xff000000u;
    FillColrShape->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray; border-radius: 4px;").arg(QColor(m_fill).name()));
}

void TThumbBMForm::preview(bool thumbnail)
{
    // With no current row, the first row is chosen so there is something to preview.
    if (SourceListBox->count() > 0 && !SourceListBox->currentItem())
        SourceListBox->setCurrentRow(0);
    QListWidgetItem *item = SourceListBox->currentItem();
    QString file = item ? item->text() : QString();
    // The thumbnail path comes from the output folder, the prefix and the source, and is computed
    // only when the source file exists. It must then exist itself, or the select-a-file message is
    // shown.
    if (thumbnail && item && QFileInfo(file).isFile())
        file = thumbnailTarget(PathHistoryCombo->currentText(), PrfxEdit->text(), file);
    if (item && QFileInfo(file).isFile() && m_services.preview)
        m_services.preview(file);
    else
        message("showmsg_please_select_file", QStringLiteral("Bitte wählen Sie eine Datei aus."));
}

void TThumbBMForm::CreateTnButtonClick()
{
    const QString folder = PathHistoryCombo->currentText();
    if (folder.isEmpty()) {
        message("showmsg_please_cordir", QStringLiteral("Bitte geben Sie ein gültiges Verzeichnis an."));
        PathHistoryCombo->setFocus();
        return;
    }
    if (!askCreateFolder(folder))
        return;
    PathHistoryCombo->addCurrentText();
    m_entries.clear();
    // The list is kept in order so runEnded can pair each entry with the run's jobs and outcomes.
    for (int i = 0; i < SourceListBox->count(); ++i)
        m_entries << SourceListBox->item(i)->text();
    auto run = std::make_unique<BatchRun>(
        thumbnailJobs(m_entries, folder, PrfxEdit->text(), WidthEdit->value(), HeightEdit->value(), m_fill));
    if (!settleExistingTargets(*run))
        return;
    startRun(std::move(run), {SourceListBox, ClearListButton, PrevSource1Button, PrevDestButton, OpenBitBtn, WidthEdit,
                              HeightEdit, ColrButton, PrfxEdit, PathHistoryCombo, PathBitBtn});
}

void TThumbBMForm::runEnded()
{
    const BatchRun *run = Controller()->run();
    saveLog(thumbnailLog(m_entries, run->jobs(), run->outcomes()), false);
    // The thumbnail preview button is enabled only once a run has ended.
    PrevDestButton->setEnabled(true);
}

// Each page focuses its first input field.
void TFileKonvertForm::FocusFirst()
{
    SourcePathEdit->setFocus();
}

void TDirKonvertForm::FocusFirst()
{
    VonHistoryCombo->setFocus();
}

void TMultiKonvertForm::FocusFirst()
{
    OpenBitBtn->setFocus();
}

void TThumbBMForm::FocusFirst()
{
    OpenBitBtn->setFocus();
}

} // namespace ov::batch
